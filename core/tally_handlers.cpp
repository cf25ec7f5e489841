#include "core/line_handlers.h"
#include "text/numbers.h"
#include "text/stamps.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace tabrinth {
namespace {

// The largest count a cell holds in plain digits. A count that would pass it
// stays where it is rather than turn into an exponent, and one a hand edit
// put past it is left alone.
constexpr double kLargestCount = 999999999999999;

// A cell of plain digits ("41", "-3", no leading zero), short enough that a
// step of one keeps it below kLargestCount; nothing for any other text.
std::optional<long long> PlainWhole(std::string_view cell) {
    constexpr std::size_t kMostDigits = 14;
    const std::string_view digits = cell.starts_with('-') ? cell.substr(1) : cell;
    if (digits.empty() || digits.size() > kMostDigits || (digits[0] == '0' && cell.size() > 1))
        return std::nullopt;
    long long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return cell.size() == digits.size() ? value : -value;
}

std::string Stepped(const std::string& cell, double step) {
    // Kills and faction hits step a count by one, thousands of times a run:
    // a cell of plain digits is stepped without reading and printing a
    // double, to the same digits.
    if (step == 1 || step == -1) {
        if (const std::optional<long long> whole = PlainWhole(cell)) {
            char buffer[24];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, *whole + static_cast<long long>(step));
            return std::string(buffer, end.ptr);
        }
    }
    const double value = ValOf(cell) + step;
    return std::fabs(value) > kLargestCount ? cell : TrimText(value);
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text after a kill or death phrase, turned into a table key; empty when
// nothing usable follows the phrase.
void CountCreature(std::string_view line, std::string_view phrase, TallyRows& table, TallyIndex& index,
                   RunState& state, RunEvent::Kind kind) {
    if (!state.options.Counts())
        return;
    std::size_t p = MessageAt(line, phrase);
    if (p == 0)
        return;
    std::string name = NormalizeCreatureName(line.substr(p - 1 + phrase.size()));
    if (name.empty())
        return;
    QuotesToApostrophes(name);
    AddTally(table, index, name, state.KnownLevel());
    if (kind == RunEvent::Kind::Death) {
        state.Recaps.Died(line, name, state.KnownLevel());
        state.Sessions.Death();
    } else {
        state.Sessions.Kill();
    }
    state.Tell(kind, line, name);
}

// Today's game names what was caught, "You caught Tattered Cloth Sandal!",
// and says "You caught something..." (older games "You caught,
// something...") for a catch it does not name.
bool IsTodaysCatch(std::string_view line) {
    static constexpr std::string_view kCaught = "You caught ";
    if (MessageAt(line, "You caught something...") != 0 || MessageAt(line, "You caught, something...") != 0)
        return true;
    std::size_t p = MessageAt(line, kCaught);
    return p != 0 && line.size() > p - 1 + kCaught.size() + 1 && line.ends_with('!');
}

} // namespace

std::string_view QuotesToApostrophes(std::string_view name, std::string& storage) {
    if (name.find('"') == std::string_view::npos)
        return name;
    storage = name;
    QuotesToApostrophes(storage);
    return storage;
}

std::string NormalizeCreatureName(std::string_view text) {
    if (text.empty())
        return {};
    text.remove_suffix(1); // the "!" that ends the message
    if (text.starts_with("a "))
        text.remove_prefix(2);
    if (text.starts_with("an "))
        text.remove_prefix(3);
    std::string name(text);
    if (name.empty())
        return name;
    name[0] = Upper(name[0]);
    for (std::size_t j = 0; j + 1 < name.size(); ++j)
        if (name[j] == ' ')
            name[j + 1] = Upper(name[j + 1]);
    return name;
}

void AddTally(TallyRows& table, TallyIndex& index, const std::string& name, std::int16_t level) {
    if (TallyRow* row = index.Find(table, name)) {
        row->count = Stepped(row->count, 1);
        return;
    }
    table.push_back({name, "1", level < 1 ? std::string("Unknown") : TrimText(level)});
}

void SettleFirstLevels(TallyRows& table, int level) {
    for (TallyRow& row : table)
        if (row.firstLevel == "Unknown")
            row.firstLevel = TrimText(level);
}

const char* FactionCode(std::string_view message) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 8> kCodes{{
        {"got better", "1"},
        {"got better.", "1"},
        {"got worse", "-1"},
        {"got worse.", "-1"},
        {"could not possibly get any better.", "2"},
        {"could not possibly get any worse.", "-2"},
        {"has become better.", "1"},
        {"has become worse.", "-1"},
    }};
    for (const auto& [text, code] : kCodes)
        if (message == text)
            return code;
    // Today's game tells how far the standing moved; one message is still
    // one step, in the direction of its sign.
    static constexpr std::string_view kAdjusted = "has been adjusted by ";
    if (message.starts_with(kAdjusted) && message.ends_with('.')) {
        std::string_view n = message.substr(kAdjusted.size(), message.size() - kAdjusted.size() - 1);
        const bool negative = n.starts_with('-');
        if (negative || n.starts_with('+'))
            n.remove_prefix(1);
        if (n.empty() || n.find_first_not_of("0123456789") != std::string_view::npos)
            return "0";
        if (n.find_first_not_of('0') == std::string_view::npos)
            return "0"; // adjusted by 0: no step either way
        return negative ? "-1" : "1";
    }
    return "0";
}

void OnKill(std::string_view line, RunState& state) {
    CountCreature(line, phrases::kSlain, state.KillTable, state.killIndex, state, RunEvent::Kind::Kill);
}

void OnSlainBy(std::string_view line, RunState& state) {
    CountCreature(line, phrases::kSlainBy, state.DeathTable, state.deathIndex, state, RunEvent::Kind::Death);
}

void OnDied(std::string_view line, RunState& state) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 4> kCauses{{
        {phrases::kDied, "General Death"},
        {phrases::kFell, "Falling"},
        {phrases::kDrowned, "Drowning"},
        {phrases::kBurned, "Burning"},
    }};
    if (!state.options.Counts())
        return;
    for (const auto& [phrase, row] : kCauses) {
        if (MessageAt(line, phrase) != 0) {
            AddTally(state.DeathTable, state.deathIndex, row, state.KnownLevel());
            state.Recaps.Died(line, row, state.KnownLevel());
            state.Sessions.Death();
            state.Tell(RunEvent::Kind::Death, line, row);
            return;
        }
    }
}

void OnFaction(std::string_view line, RunState& state) {
    constexpr std::string_view kPhrase = phrases::kFaction;
    if (!state.options.Counts())
        return;
    std::size_t p = MessageAt(line, kPhrase);
    if (p == 0)
        return;
    std::string_view rest = line.substr(p - 1 + kPhrase.size());
    std::size_t q = rest.find(" got ");
    if (q == std::string_view::npos)
        q = rest.find(" could ");
    if (q == std::string_view::npos)
        q = rest.find(" has been adjusted by ");
    if (q == std::string_view::npos)
        q = rest.find(" has become ");
    if (q == std::string_view::npos)
        return; // not a message we can read a group from ("... did not change." among them)
    std::string_view message = rest.substr(q + 1);
    std::string_view code = FactionCode(message);
    // A standing that did not change counts nothing and gives no row, even
    // when the group's name holds one of the words above.
    if (code == "0" && message.ends_with(" did not change."))
        return;
    std::string storage;
    std::string_view group = QuotesToApostrophes(rest.substr(0, q), storage);
    // The code is one of FactionCode's few texts: its value is known
    // without reading it as a number.
    const long step = code == "1" ? 1 : code == "-1" ? -1 : code == "2" ? 2 : code == "-2" ? -2 : 0;
    state.Tell(RunEvent::Kind::Faction, line, group, 0, step);
    if (FactionRow* row = state.factionIndex.Find(state.FactionTable, group)) {
        if (step == 1 || step == -1)
            row->factor = Stepped(row->factor, static_cast<double>(step));
        else if (step == 2 || step == -2)
            row->factor = PlainText(500.0 * static_cast<double>(step));
        return;
    }
    state.FactionTable.push_back({std::string(group), std::string(code)});
}

void OnFish(std::string_view line, RunState& state) {
    if (!state.options.Counts() || (MessageAt(line, "You caught a fish!") == 0 && !IsTodaysCatch(line)))
        return;
    // A count at its largest stays there: one more fish must not wrap it.
    if (state.FishCount < std::numeric_limits<decltype(state.FishCount)>::max())
        ++state.FishCount;
    if (state.events) {
        // "You caught Tattered Cloth Sandal!": what was caught, when the game names it.
        std::string_view what = line.substr(MessageAt(line, phrases::kCaught) - 1 + phrases::kCaught.size());
        if (what.starts_with(' ') && what.ends_with('!') && what != " a fish!")
            what = what.substr(1, what.size() - 2);
        else
            what = "a fish";
        state.Tell(RunEvent::Kind::Catch, line, what);
    }
}

} // namespace tabrinth
