#pragma once

#include "core/character_data.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tabrinth {

// The least a figure-based estimate needs on the current level: a few gains
// whose share the game wrote, and some minutes played.
inline constexpr std::int64_t kEstimateGains = 5;
inline constexpr double kEstimateSeconds = 600;
// Without figures, the estimate is the average time of at most this many of
// the levels below the current one.
inline constexpr int kEstimateLevels = 3;
// Recent deaths a summary lists, and levels it shows the gains and time of.
inline constexpr std::size_t kSummaryDeaths = 5;
inline constexpr std::size_t kSummaryLevels = 5;

// What an estimate to the next level rests on.
enum class EstimateBasis {
    Figures,      // the shares the game wrote on the current level, over the time played on it
    LevelTimes,   // the time the last levels took (a game that writes no shares)
    NotEnoughData // neither is there yet
};

// The gains and the time on one level, for a game that writes no shares as
// much as for one that does.
struct LevelSummary {
    int level = 0;
    std::int64_t gains = 0;
    std::optional<std::int64_t> shareGained; // when the game wrote shares on it
    double seconds = 0;
};

struct DeathSummary {
    std::string time;
    std::string killer;
    int level = 0;
    std::size_t lines = 0; // in its recap, the death's own line included
};

// The character's progress on its current level, as both front ends show it.
struct ProgressSummary {
    int level = 1; // kLevelNotKnown while no line has shown it
    ExperienceRow onLevel;                   // gains and shares booked to the current level
    double secondsOnLevel = 0;               // time played on it, from the level times
    bool figuresWritten = false;             // the game writes shares for this character
    std::optional<std::int64_t> shareGained; // thousandths of a percent, when figures were written on this level
    // The level's shares reach 100%: it was gained once already and returned
    // to after a level lost, and its figures hold both times. Its share is
    // shown as 100% and nothing is estimated until the next level.
    bool gainedBefore = false;
    std::optional<double> percentPerHour;
    std::optional<std::int64_t> shareToGo;
    EstimateBasis basis = EstimateBasis::NotEnoughData;
    std::optional<double> secondsToNextLevel;
    int levelsAveraged = 0;                 // with LevelTimes: how many levels the average took in
    std::int64_t abilityPoints = 0;         // on every level; onLevel has the current level's
    std::vector<LevelSummary> levels;       // the last levels with gains, in level order, the current one included
    std::vector<DeathSummary> recentDeaths; // newest first
};

ProgressSummary SummarizeProgress(const CharacterData& data);

// One sentence on what the estimate rests on, or "not enough data yet".
std::string EstimateBasisText(const ProgressSummary& summary);

// The summary's figures as label and value ("Rate", "3.4% an hour played"),
// in the order both front ends show them.
struct ProgressFact {
    std::string label;
    std::string value;
};
std::vector<ProgressFact> ProgressFacts(const ProgressSummary& summary);

// The table of gains and time per level (summary.levels), as both front
// ends show it: the headings, and a row of cells for each level.
inline constexpr std::array<const char*, 4> kLevelTableHeadings = {"Level", "Gains", "Gained", "Played"};
struct LevelRowCells {
    std::string level;  // "12"
    std::string gains;  // "6"
    std::string gained; // "15.0%", or "-" when the game wrote no shares on the level
    std::string played; // "2 h 05 min"
};
LevelRowCells LevelCells(const LevelSummary& level);

// For a terminal, and as JSON (shares in percent, times in seconds, null
// where unknown).
std::string ProgressText(const ProgressSummary& summary);
std::string ProgressJson(const ProgressSummary& summary);

// The recaps of the last deaths, newest last as they happened: at most last
// of them (0: all).
std::string DeathsText(const DeathRecaps& recaps, std::size_t last);
// One recap: a heading with the date, time, killer and level, then its lines.
std::string DeathRecapText(const DeathRecap& recap);
// "12", or "unknown" while no line has shown the level (kLevelNotKnown).
std::string LevelText(int level);
// "level 12", or "level unknown" for a death before any line showed it (0).
std::string DeathLevelText(int level);
// The death a feed line tells of ("20:25:18  Died: Sand Giant"): the newest
// recap with that time of day and killer; none for any other line.
const DeathRecap* RecapOfFeedLine(const DeathRecaps& recaps, std::string_view feedLine);
std::string DeathsJson(const DeathRecaps& recaps, std::size_t last);

// Chart data. Experience per hour played on each level with shares and time
// (bars), in level order.
struct LevelRate {
    int level = 0;
    double percentPerHour = 0;
};
std::vector<LevelRate> ExperienceRateByLevel(const CharacterData& data);

// The share of each level gained over game time (points: the game's time
// stamp and the share gained on the level by then, in percent).
struct SharePoint {
    std::string time;
    double percent = 0;
};
struct LevelShareSeries {
    int level = 0;
    std::vector<SharePoint> points;
};
std::vector<LevelShareSeries> ShareOverTime(const CharacterData& data);

} // namespace tabrinth
