#pragma once

#include "frontend/character_follow.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// The day of the game's stamp "Wed Apr 24 20:14:03 2002": "Wed Apr 24 2002";
// empty for a line without a stamp.
std::string EventDate(std::string_view stamp);

// How the command line prints what a follow's runs tell, once each run has
// committed it. The first run counts what the log held when following
// started: it is summed up in one line (text) or one caught-up line (JSON),
// unless the follow replays it.
class FollowPrinter {
public:
    struct Style {
        bool json = false;    // JSON Lines
        bool several = false; // text lines and notes start with the character's name
        bool replay = false;  // the first run tells each event too
    };
    FollowPrinter(std::string name, std::string server, std::ostream& out, std::ostream& err, Style style);

    // last: no run follows, so the minute of experience still open is told.
    void Print(const FollowRunReport& report, bool last);
    // A minute of experience the follow closed after the log went quiet.
    void PrintMinute(const std::string& time, const std::string& text);
    // Following ends: the minute of experience still open is told.
    void Finish(const ExperienceWindow& open);
    // A note of the follow itself, as one line on standard error.
    void Note(const std::string& text);
    void Notices(const std::vector<std::string>& notices);

private:
    void WriteLines(const std::vector<FeedLine>& lines);

    std::string name_;
    std::string server_;
    std::ostream& out_;
    std::ostream& err_;
    Style style_;
    std::string shownDate_;
};

} // namespace tabrinth
