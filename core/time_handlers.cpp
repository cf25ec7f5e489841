#include "core/line_handlers.h"
#include "text/numbers.h"
#include "text/stamps.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tabrinth {
namespace {

using phrases::kEntered;
using phrases::kGained;
using phrases::kGainedSeveral;
using phrases::kLogin;
using phrases::kLost;
using phrases::kLostSeveral;
using phrases::kRaise;

// Today's game also says "You have entered ..." when the character steps into
// an area of a zone or a stance; those are no zone change.
constexpr std::array<std::string_view, 5> kAreaMessages{
    "an area where levitation effects do not function",
    "an Arena (PvP) area",
    "an area where Bind Affinity is allowed",
    "an area where Bind Affinity is not allowed",
    "the Drunken Monkey stance adequately",
};

// Adds seconds to the first row of the zone, or appends a row for it.
void BookZone(TimeRows& table, const std::string& zone, double seconds) {
    for (auto& row : table) {
        if (row.name == zone) {
            row.seconds = TrimText(ValOf(row.seconds) + seconds);
            return;
        }
    }
    table.push_back({zone, TrimText(seconds)});
}

// The seconds waiting since a level loss, taken once.
double TakeCarry(RunState& state) {
    if (!state.CarryPending)
        return 0;
    state.CarryPending = false;
    return ValOf(state.CarriedLevelTime);
}

// Ends the level interval at s: its seconds, with any carried from a loss.
double CloseLevelInterval(RunState& state, std::string_view s) {
    double seconds = SecondsBetween(state.LevelStart, s) + TakeCarry(state);
    state.LevelStart = s;
    return seconds;
}

// Books seconds to a level, merged into the last row when that row is for the
// same level; only the last row is looked at.
void BookLevelAtLastRow(TimeRows& table, int level, double seconds) {
    if (!table.empty() && ValOf(table.back().name) == level) {
        seconds += ValOf(table.back().seconds);
        table.pop_back();
    }
    table.push_back({TrimText(level), PlainText(seconds)});
}

std::int16_t LevelAfter(std::string_view line, std::size_t column, std::string_view phrase) {
    return ToInt16(ValOf(line.substr(column - 1 + phrase.size())));
}

std::size_t LeadingDigits(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    return n;
}

struct SeveralLevels {
    double count;
    double level;
};

// The message of several levels at once, "<phrase><count><middle><level>!"
// standing right after the stamp, exactly so: a count of 2 or more and a
// level, both in digits, and the closing "!".
std::optional<SeveralLevels> SeveralLevelsAt(std::string_view line, std::string_view phrase, std::string_view middle) {
    const std::size_t p = MessageAt(line, phrase);
    if (p == 0)
        return std::nullopt;
    std::string_view rest = line.substr(p - 1 + phrase.size());
    const std::size_t countDigits = LeadingDigits(rest);
    const double count = ValOf(rest.substr(0, countDigits));
    rest.remove_prefix(countDigits);
    if (countDigits == 0 || count < 2 || !rest.starts_with(middle))
        return std::nullopt;
    rest.remove_prefix(middle.size());
    const std::size_t levelDigits = LeadingDigits(rest);
    if (levelDigits == 0 || rest.substr(levelDigits) != "!")
        return std::nullopt;
    return SeveralLevels{count, ValOf(rest.substr(0, levelDigits))};
}

} // namespace

void CloseLoginTimes(RunState& state) {
    if (!state.ZoneStart.empty())
        BookZone(state.ZoneTimeTable, state.TimedZone, SecondsBetween(state.ZoneStart, state.LastStamp));
    double d = SecondsBetween(state.LevelStart, state.LastStamp);
    for (auto& row : state.LevelTimeTable) {
        if (ValOf(row.name) == state.Level) {
            row.seconds = TrimText(ValOf(row.seconds) + d);
            return;
        }
    }
    state.LevelTimeTable.push_back({TrimText(state.Level), TrimText(d)});
}

void OnStampStepBack(std::string_view stamp, RunState& state) {
    if (!state.ZoneStart.empty()) {
        BookZone(state.ZoneTimeTable, state.TimedZone, SecondsBetween(state.ZoneStart, state.LastStamp));
        state.ZoneStart = stamp;
    }
    // The level's time so far waits for the interval's end, as time carried
    // from a level lost does.
    if (!state.LevelStart.empty()) {
        const double before = state.CarryPending ? ValOf(state.CarriedLevelTime) : 0;
        state.CarriedLevelTime = PlainText(before + SecondsBetween(state.LevelStart, state.LastStamp));
        state.CarryPending = true;
        state.LevelStart = stamp;
    }
    state.LastStamp = stamp;
}

void OnLogin(std::string_view line, RunState& state) {
    if (!state.options.Counts() || MessageAt(line, kLogin) == 0)
        return;
    state.Sessions.Login(line, state.LastStamp);
    std::string_view s = StampColumns(line);
    // A login on the first stamped line, or in the same second as the line
    // before it, has nothing to close.
    if (state.LastStamp.empty() || state.LastStamp == s)
        return;
    CloseLoginTimes(state);
    state.LevelStart = s;
    state.ZoneStart = s;
}

void OnCamp(std::string_view line, RunState& state) {
    if (!state.options.Counts())
        return;
    if (MessageAt(line, phrases::kCamp) != 0)
        state.Sessions.Camp(line, state.LastStamp);
    else if (MessageAt(line, phrases::kCampAbandoned) != 0)
        state.Sessions.CampAbandoned(line);
}

void OnZoneEntered(std::string_view line, RunState& state) {
    std::size_t p = MessageAt(line, kEntered);
    if (p == 0)
        return;
    std::string_view zone = line.substr(p - 1 + kEntered.size());
    if (!zone.empty())
        zone.remove_suffix(1); // the full stop that ends the message
    if (std::find(kAreaMessages.begin(), kAreaMessages.end(), zone) != kAreaMessages.end())
        return;
    state.SheetZone = zone;
    QuotesToApostrophes(state.SheetZone);
    state.Tell(RunEvent::Kind::ZoneEntered, line, state.SheetZone);
    if (!state.options.Counts())
        return;
    state.Sessions.Zone(state.SheetZone);
    std::string_view s = StampColumns(line);
    if (!state.ZoneStart.empty()) {
        state.ZoneEnd = s;
        BookZone(state.ZoneTimeTable, state.TimedZone, SecondsBetween(state.ZoneStart, state.ZoneEnd));
    }
    state.TimedZone = state.SheetZone;
    state.ZoneStart = s;
    state.ZoneEnd.clear();
}

void OnLevelGained(std::string_view line, RunState& state) {
    // The older wording wins when it occurs anywhere on the line, even where
    // it does not count.
    std::string_view phrase = kRaise;
    std::size_t found = line.find(kRaise);
    if (found == std::string_view::npos) {
        phrase = kGained;
        found = line.find(kGained);
    }
    int levelLeft = 0;
    const long before = state.Level;
    if (found != std::string_view::npos && found + 1 > 20 && found + 1 < 30) {
        state.Level = LevelAfter(line, found + 1, phrase);
        levelLeft = state.Level - 1;
    } else if (auto several = SeveralLevelsAt(line, kGainedSeveral, " levels! Welcome to level ")) {
        if (several->count >= several->level)
            return; // no level of 1 or more was left: not the game's message
        state.Level = ToInt16(several->level);
        levelLeft = state.Level - static_cast<int>(several->count);
    } else {
        return;
    }
    OnLevelShown(state, levelLeft, state.Level);
    state.Tell(RunEvent::Kind::LevelGained, line, {}, before, state.Level);
    if (!state.options.Counts())
        return;
    state.Sessions.LevelsGained(state.Level - levelLeft);
    // Several levels at once are one change: the level left gets the time
    // up to this line, and the level reached starts here.
    BookLevelAtLastRow(state.LevelTimeTable, levelLeft, CloseLevelInterval(state, StampColumns(line)));
}

void OnLevelLost(std::string_view line, RunState& state) {
    const long before = state.Level;
    int levelLeft = 0;
    if (std::size_t p = MessageAt(line, kLost); p != 0) {
        state.Level = LevelAfter(line, p, kLost);
        levelLeft = state.Level + 1;
    } else if (auto several = SeveralLevelsAt(line, kLostSeveral, " levels! You are now level ")) {
        if (several->level < 1)
            return; // no level below 1: not the game's message
        state.Level = ToInt16(several->level);
        levelLeft = state.Level + static_cast<int>(several->count);
    } else {
        return;
    }
    OnLevelShown(state, levelLeft, state.Level);
    state.Tell(RunEvent::Kind::LevelLost, line, {}, before, state.Level);
    if (!state.options.Counts())
        return;
    state.Sessions.LevelsLost(levelLeft - state.Level);
    // Several levels lost at once are one loss, carried as a single one is.
    // Time still carried from an earlier loss, and the time on the level
    // now reached again, wait together for the next gain: none is dropped.
    double carried = CloseLevelInterval(state, StampColumns(line));
    auto& table = state.LevelTimeTable;
    if (!table.empty()) {
        carried += ValOf(table.back().seconds);
        table.pop_back();
    }
    state.CarriedLevelTime = PlainText(carried);
    state.CarryPending = true;
}

void CloseZoneAtEnd(RunState& state) {
    if (!state.options.Counts() || state.ZoneStart.empty())
        return;
    state.ZoneEnd = state.LastStamp;
    BookZone(state.ZoneTimeTable, state.TimedZone, SecondsBetween(state.ZoneStart, state.LastStamp));
}

void CloseLevelAtEnd(RunState& state) {
    if (!state.options.Counts())
        return;
    BookLevelAtLastRow(state.LevelTimeTable, state.Level, CloseLevelInterval(state, state.LastStamp));
}

} // namespace tabrinth
