#pragma once

#include "core/run_state.h"

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace tabrinth {

// One line of a feed of events: the time of day from the game's stamp, two
// blanks, then the event ("20:14:03  Baking 122 -> 123").
std::string EventText(const RunEvent& event);

// More events than this in the first run of a follow are an old log read
// for the first time: they are told as one summary, not one by one.
inline constexpr std::size_t kBacklogLimit = 50;

// Counts events by kind, for a summary of a backlog.
class EventTally {
public:
    void Add(const RunEvent& event);
    std::size_t Count() const;
    std::size_t Of(RunEvent::Kind kind) const { return counts_[static_cast<std::size_t>(kind)]; }
    // "Counted 12,345 earlier lines: 40 skill-ups, 3 levels, ..."; without
    // earlier, for a run that counts the lines it was asked to, "Counted
    // 12,345 lines: ...".
    // The catch-up (earlier) names the levels reached: "1 level gained
    // (level 12)", "3 levels gained (levels 10 to 12)".
    std::string Summary(std::uintmax_t lines, bool earlier = true) const;

private:
    std::array<std::size_t, 10> counts_{};
    long firstLevel_ = 0; // the first and the last level gained
    long lastLevel_ = 0;
};

// The experience gained in one minute of game time, told as one line
// ("20:14:59  +3.4% in the last minute (12 gains)"), never a line a gain.
struct ExperienceWindow {
    std::string minute; // the game time without its seconds
    std::string time;   // of the last event of the minute the feed saw
    std::int64_t thousandths = 0;
    std::size_t gains = 0;
    std::size_t figured = 0;
    bool Empty() const { return gains == 0; }
    std::string Text() const;
};

// A line of a feed with the game's stamp it stands at ("Wed Apr 24 20:14:03
// 2002"; empty for a line without one).
struct FeedLine {
    std::string time;
    std::string text;
};

// What one run tells a feed: each event as a line, or, when the first run of
// a follow brings more than kBacklogLimit events, one summary of them. Fed
// from the run's observer; its texts are copied as they come, since an
// event's texts point into the line being read. The lines stand in the
// order of the game's time: a minute of experience is told before any event
// of a later minute.
class RunFeed {
public:
    // keep: how many of the newest event lines are kept. carried: the
    // minute of experience the last run of a follow left open.
    explicit RunFeed(std::size_t keep = std::numeric_limits<std::size_t>::max(), ExperienceWindow carried = {})
        : keep_(keep), window_(std::move(carried)) {}

    void Add(const RunEvent& event);
    // A line of the feed about an event that is not an event itself
    // ("Offense 65: capped for level 12"), stamped with the event's time.
    void Note(const RunEvent& at, std::string_view text);
    // How many lines the run counted (RunObserver::LinesCounted).
    void LinesCounted(std::uintmax_t lines) { linesCounted_ = lines; }
    // A line that is no event, at a game time ("Session: ..."); the minute
    // of experience still open is older, so it goes first.
    void NoteAt(std::string_view time, std::string_view text);

    // The feed lines, oldest first; the minute of experience still open
    // last, unless a follow carries it to its next run (withOpenWindow
    // false), which shows it once the minute is over.
    std::vector<std::string> Lines(bool firstRun, bool withOpenWindow = true) const;
    // What a run by hand tells: each event, or one summary of them when
    // there are more than kBacklogLimit ("Counted 12,345 lines: 3 skill-ups,
    // ...") or none ("Counted 40 lines: nothing changed").
    std::vector<std::string> RunLines() const;
    // Every event line with its stamp, oldest first (no summary).
    std::vector<FeedLine> TimedLines(bool withOpenWindow) const;
    // "Counted 12,345 earlier lines: ..." over every event of the run.
    std::string Summary() const { return tally_.Summary(CountedLines()); }
    const EventTally& Tally() const { return tally_; }
    std::uintmax_t CountedLines() const { return linesCounted_; }
    const ExperienceWindow& OpenWindow() const { return window_; }
    // The minute a follow carries to its next run: none after a first run
    // that was summed up, whose minute belongs to the summary and would be
    // told stale after it.
    ExperienceWindow Carried(bool firstRun) const;
    // How many lines the events gave so far (an experience gain gives one
    // only when its minute is over).
    std::size_t LinesAdded() const { return linesAdded_; }

private:
    void Push(std::string time, std::string text);

    std::size_t keep_;
    std::size_t linesAdded_ = 0;
    ExperienceWindow window_;
    std::deque<FeedLine> events_;
    EventTally tally_;
    std::uintmax_t linesCounted_ = 0;
};

} // namespace tabrinth
