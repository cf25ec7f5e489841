#pragma once

#include "core/generate_run.h"
#include "core/run_events.h"
#include "frontend/skills_report.h"

#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// The day of the game's stamp "Wed Apr 24 20:14:03 2002": "Wed Apr 24 2002";
// empty for a line without a stamp.
std::string EventDate(std::string_view stamp);

// Runs of a follow: each run's events are printed once it has committed them.
// The first run counts what the log held when following started: it is
// summed up in one line (text) or one caught-up line (JSON), unless the
// follow replays it. Several followed characters share the output streams,
// whose lines must not mix: each run prints under the lock.
class FollowRuns final : public RunObserver {
public:
    struct Style {
        bool json = false;    // JSON Lines
        bool several = false; // text lines and notes start with the character's name
        bool replay = false;  // the first run tells each event too
    };
    FollowRuns(RunInputs inputs, CapNotes capNotes, std::ostream& out, std::ostream& err, std::mutex& printing,
               Style style);

    const RunInputs& inputs() const { return inputs_; }

    // last: no run follows, so the minute of experience still open is told.
    void Run(bool last = false);

    void PrintRun(bool last);

    // Following ends: the minute of experience still open is told.
    void Finish();

    // A note of the follow itself, as one line on standard error.
    void Note(const std::string& text);

private:
    bool WantsEvents() const override { return true; }
    void RunCommitted() override { committed_ = true; }
    void Event(const RunEvent& event) override;
    void LinesCounted(std::uintmax_t lines) override { feed_.LinesCounted(lines); }
    void Notice(const std::string& text) override;
    void TellNotes();
    void WriteNotes();                                   // under the printing lock
    void WriteLines(const std::vector<FeedLine>& lines); // under the printing lock
    bool CatchingUp() const { return firstRun_ && !style_.replay; }

    RunInputs inputs_;
    CapNotes capNotes_;
    std::ostream& out_;
    std::ostream& err_;
    std::mutex& printing_;
    Style style_;
    RunFeed feed_;
    std::vector<std::string> json_; // the run's events, with --json
    EventTally caughtUp_;           // the first run's events, with --json
    std::string lastCaughtUp_;      // the stamp of the last of them
    std::vector<std::string> notes_;
    std::string shownDate_;
    bool firstRun_ = true;
    bool committed_ = false; // the current run's changes take effect
};

} // namespace tabrinth
