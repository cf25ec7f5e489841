#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// Experience, the gains the game reports after a kill or a quest.
enum class GainKind { Solo, Group, Raid };

// One experience message read from a line.
struct ExperienceGain {
    std::optional<GainKind> kind;            // none for ability points alone
    std::optional<std::int64_t> thousandths; // the share of the level, in thousandths of a percent
    std::int64_t abilityPoints = 0;
};

// The experience message standing right after the stamp of a line: today's
// "You gain experience! (1.239%)", the older "You gain party experience!!",
// an emulated server's "You have gained (40838) raid experience! (0.076%)",
// and the ability point messages. Nothing for any other line.
std::optional<ExperienceGain> ExperienceOf(std::string_view line);

// Counts stop at the largest value a file may hold rather than wrap: a sum of
// such counts as well.
inline constexpr std::int64_t kLargestCount = std::numeric_limits<std::int64_t>::max() / 2;
inline constexpr std::int64_t CappedSum(std::int64_t a, std::int64_t b) {
    return a > kLargestCount - b ? kLargestCount : a + b;
}

// What a character gained on one level. Shares are kept in thousandths of a
// percent, whole numbers, so that runs over the pieces of a log add up to
// exactly what one run over the whole gives.
struct ExperienceRow {
    int level = 0;
    std::int64_t solo = 0;
    std::int64_t group = 0;
    std::int64_t raid = 0;
    std::int64_t figured = 0;     // gains whose share the game wrote
    std::int64_t thousandths = 0; // the sum of those shares
    std::int64_t abilityPoints = 0;
    std::int64_t Gains() const { return CappedSum(CappedSum(solo, group), raid); }
    friend bool operator==(const ExperienceRow&, const ExperienceRow&) = default;
};

// The share of a level gained so far at the last gain of a minute of game
// time, for a chart of progress over time.
struct ExperiencePoint {
    int level = 0;
    std::string time; // the game's time stamp, "Wed Apr 24 20:14:03 2002"
    std::int64_t thousandths = 0;
    friend bool operator==(const ExperiencePoint&, const ExperiencePoint&) = default;
};

// The points a character keeps: a long career gains on thousands of
// minutes, and a chart needs only the recent levels.
inline constexpr std::size_t kExperiencePointsKept = 20000;

// The level experience waits under while the character's level is not known
// yet: a character's first counted lines before any level message or /who.
inline constexpr int kLevelNotKnown = 0;

struct ExperienceData {
    std::vector<ExperienceRow> levels; // in the order the levels were first gained on
    std::vector<ExperiencePoint> points;

    ExperienceRow* Find(int level);
    const ExperienceRow* Find(int level) const;
    // Books one gain to a level. gameTime: the line's time stamp text.
    void Add(int level, const ExperienceGain& gain, std::string_view gameTime);
    // What waits under kLevelNotKnown goes to the level it was read at, now
    // known; a row that waits empty goes away.
    void Settle(int level);
    friend bool operator==(const ExperienceData&, const ExperienceData&) = default;
};

// The experience file, Skills_SS_Name.exp: a header record, then one
// "level" record per level and one "point" record per chart point. Throws
// Error naming the file and the line when a record cannot be read.
ExperienceData ParseExperienceFile(std::string_view bytes, const std::filesystem::path& file);
std::string ExperienceFileBytes(const ExperienceData& data);

// "1.239": thousandths of a percent as the game writes a share.
std::string ShareText(std::int64_t thousandths);

// What happened in the seconds before a death.
inline constexpr double kRecapSeconds = 30;
inline constexpr std::size_t kRecapLines = 40;
inline constexpr std::size_t kRecapsKept = 50;

struct DeathRecap {
    std::string time;   // the game's time stamp of the death
    std::string killer; // the creature, or the cause ("General Death", "Falling", ...)
    int level = 0;
    std::vector<std::string> lines; // whole log lines, oldest first, the death's own line last
    friend bool operator==(const DeathRecap&, const DeathRecap&) = default;
};

// Whether a line bears on a death that may follow: damage taken or dealt,
// spells cast and landing, attacks that miss.
bool BearsOnDeath(std::string_view line);

struct DeathRecaps {
    std::vector<DeathRecap> deaths; // the newest last, at most kRecapsKept
    // The last lines that bear on a death, at most kRecapLines: a death in
    // the next run's first lines still finds the lines before it. Lines
    // noticed since the last Settle are not in it yet.
    std::deque<std::string> recent;

    // line: a stamped line of the log (the reader has found its stamp). Only
    // the view is kept, so its bytes must stay as they are until the next
    // Settle (or Died).
    void Notice(std::string_view line) {
        if (line.size() > kLongestNoticed)
            return;
        if (noticedCount_ == noticed_.size()) [[unlikely]]
            MakeRoom();
        noticed_[noticedCount_++] = line;
    }
    // A death on this line: the recent lines within kRecapSeconds before it.
    void Died(std::string_view line, std::string_view killer, int level);
    // Deaths met while the level was not known (0) take the level they were
    // met at, now that a line tells it.
    void SettleLevel(int level) {
        for (DeathRecap& death : deaths)
            if (death.level == 0)
                death.level = level;
    }
    // Brings recent up to date with the lines noticed; the reader calls it
    // before the bytes it handed out change.
    void Settle();
    // Of settled recaps.
    friend bool operator==(const DeathRecaps& a, const DeathRecaps& b) {
        return a.deaths == b.deaths && a.recent == b.recent;
    }

private:
    // No message of the game is this long; a line that is would only bloat
    // the file the recent lines are carried in.
    static constexpr std::size_t kLongestNoticed = 1024;
    void MakeRoom();
    // Most lines a counting run reads are noticed, and few of them ever
    // matter: only the last kRecapLines that bear on a death do. So only
    // where they stand is noted, and only when a death needs them, or the
    // reader moves on, are the newest tested until kRecapLines of them bear
    // on one.
    std::vector<std::string_view> noticed_;
    std::size_t noticedCount_ = 0;
};

// The recap file, Skills_SS_Name.rcp: a header record; per death a "death"
// record and its "line" records; then the "recent" lines.
DeathRecaps ParseRecapFile(std::string_view bytes, const std::filesystem::path& file);
std::string RecapFileBytes(const DeathRecaps& recaps);

} // namespace tabrinth
