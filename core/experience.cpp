/*
 * Turns game log lines about experience and ability points into ExperienceGain values, tallies
 * them per level in ExperienceData, and reads and writes that data as tagged text records.
 * ExperienceOf parses one line. OnExperience adds the result at the current level, or at
 * kLevelNotKnown while no line has shown the level. OnLevelShown later moves that waiting row and
 * its points to a real level through Settle. Every count is held at or below half the int64
 * maximum, both when adding and when reading a file, so sums cannot overflow.
 */
#include "core/line_handlers.h"
#include "core/progress_data.h"
#include "text/error.h"
#include "text/numbers.h"
#include "text/records.h"
#include "text/stamps.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace tabrinth {
namespace {

// The tag that ParseExperienceFile requires and ExperienceFileBytes writes, so the two must agree.
constexpr std::string_view kTag = "tabrinth-experience";

// Counts ASCII digits from the start only, so "12a3" gives 2 and an empty view gives 0.
std::size_t LeadingDigits(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    return n;
}

// Digits as a number; nothing for none, or for more than a share or a count
// can ever be.
std::optional<std::int64_t> DigitsValue(std::string_view digits) {
    // Fifteen digits always fit in int64 with room to spare, so from_chars cannot overflow here;
    // every character is a digit, so it parses the whole view.
    if (digits.empty() || digits.size() > 15)
        return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// " (1.239%)" after a gain: the share in thousandths of a percent. The game
// writes three decimals; fewer are read as they stand, further ones dropped.
std::optional<std::int64_t> ShareAfterGain(std::string_view rest) {
    if (!rest.starts_with(" (") || !rest.ends_with("%)"))
        return std::nullopt;
    // Both checks passed and '(' differs from '%', so rest is at least 4 long; " (%)" leaves an
    // empty number that DigitsValue refuses.
    std::string_view number = rest.substr(2, rest.size() - 4);
    const std::size_t whole = LeadingDigits(number);
    const auto units = DigitsValue(number.substr(0, whole));
    if (!units)
        return std::nullopt;
    // Traced for " (1.239%)": the whole part 1 gives 1000, then ".239" adds 200, 30 and 9 for
    // 1239; " (1.2%)" gives 1200 and " (1%)" gives 1000.
    std::int64_t thousandths = *units * 1000;
    number.remove_prefix(whole);
    if (number.empty())
        return thousandths;
    // Needs a dot followed only by digits, so "1.", "1.2x" and ".5" (no whole digits) are all
    // refused.
    if (!number.starts_with('.') || number.size() < 2 || LeadingDigits(number.substr(1)) != number.size() - 1)
        return std::nullopt;
    std::int64_t scale = 100;
    // The scale reaches 0 after three decimals, so "1.23456" yields 1234; the later digits were
    // still checked to be digits.
    for (std::size_t i = 1; i < number.size() && scale > 0; ++i, scale /= 10)
        thousandths += (number[i] - '0') * scale;
    return thousandths;
}

// A gain's ending: nothing, the older games' second "!", or the share.
std::optional<ExperienceGain> GainEnding(GainKind kind, std::string_view rest, bool secondBang) {
    ExperienceGain gain{kind, std::nullopt, 0};
    // An empty rest is the plain "!" ending; any ending other than an allowed extra "!" or a valid
    // share refuses the whole line.
    if (rest.empty() || (secondBang && rest == "!"))
        return gain;
    gain.thousandths = ShareAfterGain(rest);
    if (!gain.thousandths)
        return std::nullopt;
    return gain;
}

// Pairs the words to look for with the kind of gain they report.
struct GainWording {
    std::string_view phrase;
    GainKind kind;
};

// Every wording of a gain without an amount, each ended by "!", by "!!" in
// older games (not the raid one), or by the share; in a zone with a bonus
// " (with a bonus)" stands before the "!", and "!!" ends the raid one too.
constexpr std::array<GainWording, 4> kGains{{
    {"You gain experience", GainKind::Solo},
    {"You gained experience", GainKind::Solo},
    {"You gain party experience", GainKind::Group},
    {"You gained raid experience", GainKind::Raid},
}};
constexpr std::string_view kBonus = " (with a bonus)";

// After "You have gained (40838) ", on servers that show the amount.
constexpr std::array<GainWording, 3> kAmountGains{{
    {"experience!", GainKind::Solo},
    {"party experience!", GainKind::Group},
    {"raid experience!", GainKind::Raid},
}};

// Returns a gain with no kind, which OnExperience counts only as ability points.
std::optional<ExperienceGain> AbilityPoints(std::string_view rest) {
    // "an ability point!", alone or with "  You now have 5 ability points."
    static constexpr std::string_view kOne = "an ability point!";
    if (rest.starts_with(kOne)) {
        const std::string_view after = rest.substr(kOne.size());
        if (after.empty() || after.starts_with("  You now have "))
            return ExperienceGain{std::nullopt, std::nullopt, 1};
        return std::nullopt;
    }
    // "2 ability points!", and today's "2 ability point(s)!  You now have 39
    // ability point(s)."
    const std::size_t digits = LeadingDigits(rest);
    const auto count = DigitsValue(rest.substr(0, digits));
    rest.remove_prefix(digits);
    // A count of 0 ("0 ability points!") is refused, as are missing or over-long digits.
    if (!count || *count < 1)
        return std::nullopt;
    for (std::string_view words : {" ability points!", " ability point(s)!", " ability point!"}) {
        // The singular wording is accepted only with a count of exactly 1.
        if (!rest.starts_with(words) || (words == " ability point!" && *count != 1))
            continue;
        const std::string_view after = rest.substr(words.size());
        if (after.empty() || after.starts_with("  You now have "))
            return ExperienceGain{std::nullopt, std::nullopt, *count};
    }
    return std::nullopt;
}

// Saturates instead of overflowing: with a equal to kMax minus 1 and b equal to 5, the result is
// kMax.
std::int64_t Capped(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 2;
    return a > kMax - b ? kMax : a + b;
}

} // namespace

// The first wording found in the line decides; the "You have gained" forms are tried only when
// none of kGains matches.
std::optional<ExperienceGain> ExperienceOf(std::string_view line) {
    for (const auto& [phrase, kind] : kGains) {
        const std::size_t p = MessageAt(line, phrase);
        if (p == 0)
            continue;
        // A nonzero result from MessageAt is one past where the phrase starts, so this index is
        // the first character after it.
        std::string_view rest = line.substr(p - 1 + phrase.size());
        const bool bonus = rest.starts_with(kBonus);
        if (bonus)
            rest.remove_prefix(kBonus.size());
        if (!rest.starts_with('!'))
            return std::nullopt;
        // A raid gain accepts "!!" only with the bonus: "You gained raid experience!!" is refused,
        // while the same line with " (with a bonus)" before "!!" is accepted.
        return GainEnding(kind, rest.substr(1), kind != GainKind::Raid || bonus);
    }
    static constexpr std::string_view kHaveGained = "You have gained ";
    const std::size_t p = MessageAt(line, kHaveGained);
    if (p == 0)
        return std::nullopt;
    std::string_view rest = line.substr(p - 1 + kHaveGained.size());
    if (!rest.starts_with('('))
        return AbilityPoints(rest);
    const std::size_t digits = LeadingDigits(rest.substr(1));
    // Needs "(", digits and ") "; prefix removal then drops 3 characters plus the digits, and the
    // amount itself is not kept.
    if (digits == 0 || rest.substr(1 + digits, 2) != ") ")
        return std::nullopt;
    rest.remove_prefix(digits + 3);
    for (const auto& [words, kind] : kAmountGains)
        if (rest.starts_with(words))
            return GainEnding(kind, rest.substr(words.size()), false);
    return std::nullopt;
}

void OnExperience(std::string_view line, RunState& state) {
    // Only counting runs tally, so other runs never change experience data.
    if (!state.options.Counts())
        return;
    const std::optional<ExperienceGain> gain = ExperienceOf(line);
    if (!gain)
        return;
    const std::string_view time = RunState::GameTime(line);
    // A hand-edited sheet may say 0 or less, which is no level gained on.
    state.Experience.Add(state.LevelUnknown ? kLevelNotKnown : std::max<int>(state.Level, 1), *gain, time);
    // Only gains of a kind reach the sessions and the event; the event's last value is the share,
    // or -1 when the line had none.
    if (gain->kind) {
        state.Sessions.Experience(gain->thousandths);
        state.Tell(RunEvent::Kind::Experience, line, {}, static_cast<long>(*gain->kind),
                   gain->thousandths ? static_cast<long>(*gain->thousandths) : -1);
    }
}

// The level is always stored, but the settling below happens only on the first shown level while
// it was unknown.
void OnLevelShown(RunState& state, int levelBefore, int level) {
    state.Level = static_cast<std::int16_t>(level);
    if (!state.LevelUnknown)
        return;
    state.LevelUnknown = false;
    // The waiting tallies go to levelBefore, not to the new level, and to at least 1.
    const int settled = std::max(levelBefore, 1);
    state.Experience.Settle(settled);
    SettleFirstLevels(state.KillTable, settled);
    SettleFirstLevels(state.DeathTable, settled);
    state.Recaps.SettleLevel(settled);
    // Time booked while no line had showed the level was played on this one.
    for (TimeRow& row : state.LevelTimeTable)
        if (row.name == "0")
            row.name = TrimText(settled);
}

void ExperienceData::Settle(int level) {
    const auto waiting =
        std::find_if(levels.begin(), levels.end(), [](const ExperienceRow& row) { return row.level == kLevelNotKnown; });
    // Points also stay waiting when there is no waiting row or the level is still unknown.
    if (waiting == levels.end() || level == kLevelNotKnown)
        return;
    ExperienceRow moved = *waiting;
    moved.level = level;
    // When a row for the level exists, the waiting figures are added to it with saturation and the
    // waiting row is removed.
    if (ExperienceRow* row = Find(level)) {
        // Only a hand-edited file holds both; the figures add up.
        row->solo = Capped(row->solo, moved.solo);
        row->group = Capped(row->group, moved.group);
        row->raid = Capped(row->raid, moved.raid);
        row->figured = Capped(row->figured, moved.figured);
        row->thousandths = Capped(row->thousandths, moved.thousandths);
        row->abilityPoints = Capped(row->abilityPoints, moved.abilityPoints);
        levels.erase(waiting);
    } else if (moved == ExperienceRow{level}) {
        levels.erase(waiting);
    } else {
        *waiting = moved;
    }
    for (ExperiencePoint& point : points)
        if (point.level == kLevelNotKnown)
            point.level = level;
}

// Linear search returning the first row with that level; the file parser refuses duplicate levels.
ExperienceRow* ExperienceData::Find(int level) {
    for (auto& row : levels)
        if (row.level == level)
            return &row;
    return nullptr;
}

const ExperienceRow* ExperienceData::Find(int level) const { return const_cast<ExperienceData*>(this)->Find(level); }

void ExperienceData::Add(int level, const ExperienceGain& gain, std::string_view gameTime) {
    level = std::max(level, 0); // a hand-edited sheet may say 0 or less; the file holds no sign
    std::string timeStorage;
    gameTime = QuotesToApostrophes(gameTime, timeStorage);
    // A new level's row goes at the end, so rows keep the order in which levels were first met.
    ExperienceRow* row = Find(level);
    if (!row) {
        levels.push_back({});
        row = &levels.back();
        row->level = level;
    }
    // Ability points are added even for a gain with no kind, which returns right after.
    row->abilityPoints = Capped(row->abilityPoints, gain.abilityPoints);
    if (!gain.kind)
        return;
    std::int64_t& count = *gain.kind == GainKind::Solo    ? row->solo
                          : *gain.kind == GainKind::Group ? row->group
                                                          : row->raid;
    count = Capped(count, 1);
    if (!gain.thousandths)
        return;
    // figured counts gains that carried a share; thousandths is their running sum for the level.
    row->figured = Capped(row->figured, 1);
    row->thousandths = Capped(row->thousandths, *gain.thousandths);
    // One point a minute of game time and level: the last gain of the minute
    // stands for it.
    // A time without its seconds (":03"), compared without building it.
    auto sameMinute = [](std::string_view a, std::string_view b) {
        // For times at least 19 characters long, characters 16 to 18 are skipped, so times
        // differing only there compare equal; shorter times are compared whole.
        auto head = [](std::string_view t) { return t.size() >= 19 ? t.substr(0, 16) : t; };
        auto tail = [](std::string_view t) { return t.size() >= 19 ? t.substr(19) : std::string_view(); };
        if (head(a).size() + tail(a).size() != head(b).size() + tail(b).size())
            return false;
        auto at = [&](std::string_view t, std::size_t i) {
            return i < head(t).size() ? head(t)[i] : tail(t)[i - head(t).size()];
        };
        for (std::size_t i = 0; i < head(a).size() + tail(a).size(); ++i)
            if (at(a, i) != at(b, i))
                return false;
        return true;
    };
    // A gain in the same minute and level replaces the last point's time and total instead of
    // adding a point.
    if (!points.empty() && points.back().level == level && sameMinute(points.back().time, gameTime)) {
        points.back().time = gameTime;
        points.back().thousandths = row->thousandths;
        return;
    }
    // The point stores the level's running total at this moment, not the share of this gain.
    points.push_back({level, std::string(gameTime), row->thousandths});
    // Only the newest kExperiencePointsKept points stay; the oldest are erased first.
    if (points.size() > kExperiencePointsKept)
        points.erase(points.begin(),
                     points.begin() + static_cast<std::ptrdiff_t>(points.size() - kExperiencePointsKept));
}

std::string ShareText(std::int64_t thousandths) {
    const bool negative = thousandths < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(thousandths) : static_cast<std::uint64_t>(thousandths);
    std::string fraction = std::to_string(magnitude % 1000);
    // Pads the remainder to three digits, so 5 becomes "0.005" and -1239 becomes "-1.239".
    fraction.insert(0, 3 - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(magnitude / 1000) + "." + fraction;
}

ExperienceData ParseExperienceFile(std::string_view bytes, const std::filesystem::path& file) {
    ExperienceData data;
    FieldReader reader(bytes, file);
    auto number = [&]() -> std::int64_t {
        const std::uintmax_t value = reader.WholeNumber();
        // Uses the same ceiling as Capped, so a value read from the file can be added to without
        // overflow.
        if (value > static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max() / 2))
            throw Error(file, reader.line(), "holds a number too large to be a count");
        return static_cast<std::int64_t>(value);
    };
    auto level = [&]() -> int {
        const std::int64_t value = number();
        // WholeNumber is unsigned, so a level read here ranges from 0 to the int16 maximum.
        if (value > std::numeric_limits<std::int16_t>::max())
            throw Error(file, reader.line(), "holds a level too large to be one");
        return static_cast<int>(value);
    };
    ReadTaggedRecords(reader, kTag, "an experience file", [&](const std::string& kind, long line) {
        if (kind == "level") {
            ExperienceRow row;
            row.level = level();
            // The field order must match the order ExperienceFileBytes writes.
            row.solo = number();
            row.group = number();
            row.raid = number();
            row.figured = number();
            row.thousandths = number();
            row.abilityPoints = number();
            // A level appearing twice is an error; points are not checked for repeats.
            if (data.Find(row.level))
                throw Error(file, line, "holds level " + std::to_string(row.level) + " twice");
            data.levels.push_back(row);
        } else if (kind == "point") {
            ExperiencePoint point;
            point.level = level();
            point.time = reader.Text();
            point.thousandths = number();
            data.points.push_back(std::move(point));
        } else {
            // False tells ReadTaggedRecords that this record kind is neither "level" nor "point".
            return false;
        }
        return true;
    });
    return data;
}

std::string ExperienceFileBytes(const ExperienceData& data) {
    // With no rows and no points the result is empty, so nothing is written for a character with
    // no experience data.
    if (data.levels.empty() && data.points.empty())
        return {};
    RecordWriter records = TaggedRecords(kTag);
    for (const ExperienceRow& row : data.levels) {
        records.Text("level");
        // Written in the order that ParseExperienceFile reads each field.
        for (std::int64_t value :
             {std::int64_t{row.level}, row.solo, row.group, row.raid, row.figured, row.thousandths, row.abilityPoints})
            records.Text(std::to_string(value));
        records.EndRecord();
    }
    for (const ExperiencePoint& point : data.points)
        records.Text("point")
            .Text(std::to_string(point.level))
            .Text(point.time)
            .Text(std::to_string(point.thousandths))
            .EndRecord();
    return records.bytes();
}

} // namespace tabrinth
