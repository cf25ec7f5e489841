#include "core/run_events.h"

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
    case RunEvent::Kind::LevelGained:
        what = "Level " + std::to_string(e.to) + " (up from " + std::to_string(e.from) + ")";
        break;
    case RunEvent::Kind::LevelLost:
        what = "Level " + std::to_string(e.to) + " (down from " + std::to_string(e.from) + ")";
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
    }
    return TimeOfDay(e.time) + "  " + what;
}

void EventTally::Add(const RunEvent& event) { ++counts_[static_cast<std::size_t>(event.kind)]; }

std::size_t EventTally::Count() const { return std::accumulate(counts_.begin(), counts_.end(), std::size_t{0}); }

std::string EventTally::Summary(std::uintmax_t lines) const {
    static constexpr std::array<std::pair<const char*, const char*>, 8> kWords{{
        {"skill-up", "skill-ups"},
        {"level gained", "levels gained"},
        {"level lost", "levels lost"},
        {"zone", "zones"},
        {"kill", "kills"},
        {"death", "deaths"},
        {"faction change", "faction changes"},
        {"catch", "catches"},
    }};
    std::string text = "Counted " + Grouped(lines) + " earlier line" + (lines == 1 ? "" : "s");
    const char* separator = ": ";
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        if (counts_[i] == 0)
            continue;
        text += separator + Grouped(counts_[i]) + " " + (counts_[i] == 1 ? kWords[i].first : kWords[i].second);
        separator = ", ";
    }
    return text;
}

void RunFeed::Add(const RunEvent& event) {
    tally_.Add(event);
    events_.push_back(EventText(event));
    if (events_.size() > keep_)
        events_.pop_front();
}

void RunFeed::Note(const RunEvent& at, std::string_view text) {
    events_.push_back(TimeOfDay(at.time) + "  " + std::string(text));
    if (events_.size() > keep_)
        events_.pop_front();
}

std::vector<std::string> RunFeed::Lines(bool firstRun) const {
    // A first pass over an old log would bury the feed under events long
    // past: it is told in one line. After it, each event has its own.
    if (firstRun && tally_.Count() > kBacklogLimit)
        return {tally_.Summary(progressReports_ > 0 ? progressReports_ - 1 : 0)};
    return {events_.begin(), events_.end()};
}

} // namespace tabrinth
