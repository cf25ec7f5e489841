#include "core/run_events.h"

#include <algorithm>
#include <numeric>

namespace tabrinth {

namespace {

// "12,345"
std::string Grouped(std::uintmax_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// The time of day of a stamp as the game writes it ("Wed Apr 24 20:14:03 2002").
std::string TimeOfDay(std::string_view time) {
    return time.size() >= 19 ? std::string(time.substr(11, 8)) : std::string(8, ' ');
}

std::string Signed(long value) { return (value > 0 ? "+" : "") + std::to_string(value); }

} // namespace

std::string EventText(const RunEvent& e) {
    std::string what;
    const std::string name(e.name);
    switch (e.kind) {
    case RunEvent::Kind::SkillUp:
        what = name + " " + std::to_string(e.from) + " -> " + std::to_string(e.to);
        break;
    // From a level no line had shown yet (0), nothing is said of where from.
    case RunEvent::Kind::LevelGained:
        what = "Level " + std::to_string(e.to) +
               (e.from == kLevelNotKnown ? std::string(" (up)") : " (up from " + std::to_string(e.from) + ")");
        break;
    case RunEvent::Kind::LevelLost:
        what = "Level " + std::to_string(e.to) +
               (e.from == kLevelNotKnown ? std::string(" (down)") : " (down from " + std::to_string(e.from) + ")");
        break;
    case RunEvent::Kind::LevelShown:
        what = "Level " + std::to_string(e.to) + " (shown by /who)";
        break;
    case RunEvent::Kind::ZoneEntered:
        what = "Entered " + name;
        break;
    case RunEvent::Kind::Kill:
        what = "Killed " + name;
        break;
    case RunEvent::Kind::Death:
        what = "Died: " + name;
        break;
    case RunEvent::Kind::Faction:
        what = "Faction " + name + " " + Signed(e.to);
        break;
    case RunEvent::Kind::Catch:
        what = "Caught " + name;
        break;
    case RunEvent::Kind::Experience:
        what = std::string(e.from == 0 ? "Experience" : e.from == 1 ? "Party experience" : "Raid experience") +
               (e.to >= 0 ? " +" + ShareText(e.to) + "%" : "");
        break;
    }
    return TimeOfDay(e.time) + "  " + what;
}

void EventTally::Add(const RunEvent& event) {
    ++counts_[static_cast<std::size_t>(event.kind)];
    if (event.kind == RunEvent::Kind::LevelGained) {
        if (firstLevel_ == 0)
            firstLevel_ = event.to;
        lastLevel_ = event.to;
    }
}

std::size_t EventTally::Count() const { return std::accumulate(counts_.begin(), counts_.end(), std::size_t{0}); }

std::string EventTally::Summary(std::uintmax_t lines, bool earlier) const {
    static constexpr std::array<std::pair<const char*, const char*>, 10> kWords{{
        {"skill-up", "skill-ups"},
        {"level gained", "levels gained"},
        {"level lost", "levels lost"},
        {"zone", "zones"},
        {"kill", "kills"},
        {"death", "deaths"},
        {"faction change", "faction changes"},
        {"catch", "catches"},
        {"experience gain", "experience gains"},
        {nullptr, nullptr}, // a level shown is no change worth a word
    }};
    std::string text = "Counted " + Grouped(lines) + (earlier ? " earlier line" : " line") + (lines == 1 ? "" : "s");
    const char* separator = ": ";
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        if (counts_[i] == 0 || !kWords[i].first)
            continue;
        text += separator + Grouped(counts_[i]) + " " + (counts_[i] == 1 ? kWords[i].first : kWords[i].second);
        if (earlier && i == static_cast<std::size_t>(RunEvent::Kind::LevelGained))
            text += counts_[i] == 1 || firstLevel_ == lastLevel_
                        ? " (level " + std::to_string(lastLevel_) + ")"
                        : " (levels " + std::to_string(firstLevel_) + " to " + std::to_string(lastLevel_) + ")";
        separator = ", ";
    }
    return text;
}

std::string ExperienceWindow::Text() const {
    std::string text = TimeOfDay(time) + "  ";
    if (figured > 0) {
        // To a tenth of a percent, rounded: the feed is for a glance.
        const std::int64_t tenths = (std::max<std::int64_t>(thousandths, 0) + 50) / 100;
        text += "+" + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "% ";
    } else {
        text += "Experience ";
    }
    return text + "in the last minute (" + std::to_string(gains) + (gains == 1 ? " gain)" : " gains)");
}

void RunFeed::Push(std::string time, std::string text) {
    ++linesAdded_;
    events_.push_back({std::move(time), std::move(text)});
    if (events_.size() > keep_)
        events_.pop_front();
}

void RunFeed::Note(const RunEvent& at, std::string_view text) {
    Push(std::string(at.time), TimeOfDay(at.time) + "  " + std::string(text));
}

void RunFeed::NoteAt(std::string_view time, std::string_view text) {
    if (!window_.Empty()) {
        Push(window_.time, window_.Text());
        window_ = {};
    }
    Push(std::string(time), TimeOfDay(time) + "  " + std::string(text));
}

void RunFeed::Add(const RunEvent& event) {
    tally_.Add(event);
    const std::string_view time = event.time;
    const bool experience = event.kind == RunEvent::Kind::Experience;
    const std::string minute =
        time.size() >= 19 ? std::string(time.substr(0, 16)) + std::string(time.substr(19)) : std::string(time);
    // The game is past the open minute of experience once it writes anything
    // of a later one: its line goes first, so that the feed keeps the game's
    // order even when the minute was left open by an earlier run.
    if (!window_.Empty() && window_.minute != minute && (experience || !time.empty())) {
        Push(window_.time, window_.Text());
        window_ = {};
    }
    if (!experience) {
        // An event inside the open minute stands before the minute's line,
        // which is therefore told at the minute's last event.
        if (!window_.Empty() && !time.empty())
            window_.time = time;
        Push(std::string(time), EventText(event));
        return;
    }
    // Gains come by the dozen in a group or a raid: a minute of them is one line.
    window_.minute = minute;
    window_.time = time;
    ++window_.gains;
    if (event.to >= 0) {
        ++window_.figured;
        window_.thousandths += event.to;
    }
}

std::vector<FeedLine> RunFeed::TimedLines(bool withOpenWindow) const {
    std::vector<FeedLine> lines(events_.begin(), events_.end());
    if (withOpenWindow && !window_.Empty())
        lines.push_back({window_.time, window_.Text()});
    return lines;
}

ExperienceWindow RunFeed::Carried(bool firstRun) const {
    if (firstRun && tally_.Count() > kBacklogLimit)
        return {};
    return window_;
}

std::vector<std::string> RunFeed::Lines(bool firstRun, bool withOpenWindow) const {
    // A first pass over an old log would bury the feed under events long
    // past: it is told in one line. After it, each event has its own.
    if (firstRun && tally_.Count() > kBacklogLimit)
        return {Summary()};
    std::vector<std::string> lines;
    for (FeedLine& line : TimedLines(withOpenWindow))
        lines.push_back(std::move(line.text));
    return lines;
}

std::vector<std::string> RunFeed::RunLines() const {
    const std::uintmax_t lines = CountedLines();
    if (tally_.Count() == 0)
        return {tally_.Summary(lines, false) + ": nothing changed"};
    if (tally_.Count() > kBacklogLimit)
        return {tally_.Summary(lines, false)};
    return Lines(false);
}

} // namespace tabrinth
