#pragma once

#include "settings/catalogue.h"

#include <QDateTime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tabrinth {

// One character at a glance, from its data files alone: no log is read, so
// the overview of many characters opens at once.
struct OverviewRow {
    std::string CharName;
    std::string ServerNumber;
    std::string ServerName;
    std::string className;    // empty while the class is unknown
    std::optional<int> level; // none before the character's first run; kLevelNotKnown while no line showed it
    std::string zone;         // the zone last entered; empty when unknown
    // When it last played, as "2002-04-24 20:14:03": the newest moment its
    // history holds, else the log's modification time (lastPlayedFromLog).
    std::string lastPlayed;
    bool lastPlayedFromLog = false;
    double playSeconds = 0;     // the time of every level counted
    double weekPlaySeconds = 0; // in the last 7 days, from the history (see BuildOverview)
    long long kills = 0;
    long long deaths = 0;
    std::string weekTopSkill; // the skill raised most often in the last 7 days
    int weekTopSkillUps = 0;
    bool keepLog = false;
    bool clearLog = false;
    // A data file that could not be read: the row shows what could, and says
    // which file failed; the other rows are not affected.
    std::string problem;
};

// A row per character of the catalogue, in its order. now decides the last
// 7 days. The week's play time is the time between the moments the files
// hold (skill-ups, zones, levels, deaths, each minute with experience) that
// lie at most 20 minutes apart, a longer gap counting as time away; and all
// the time counted when the history starts within the week.
std::vector<OverviewRow> BuildOverview(const CharacterCatalogue& catalogue, const std::filesystem::path& eqDirectory,
                                       const QDateTime& now);

// The gap between two moments of the history beyond which the player is
// taken to have been away.
inline constexpr int kAwayAfterSeconds = 20 * 60;

// The server as the overview names it, once: its name, or "Server 48" while
// the server name file does not know the number.
std::string ServerText(const std::string& serverNumber, const std::string& serverName);

// The rows as an aligned text table with a heading line, and as a JSON array
// of objects (fields named as in OverviewRow, times as the text shows them).
std::string OverviewText(const std::vector<OverviewRow>& rows);
std::string OverviewJson(const std::vector<OverviewRow>& rows);

} // namespace tabrinth
