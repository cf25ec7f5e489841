#pragma once

#include "core/skill_table.h"
#include "core/table_index.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tabrinth {

struct RunOptions {
    bool ClearLog = false;
    bool Spoiler = false;
    bool Fishes = false;
    bool Kills = false;
    bool Faction = false;
    bool Time = false;

    friend bool operator==(const RunOptions&, const RunOptions&) = default;
};

// Statistics rows hold text cells; numbers are kept as their renderings.
struct TallyRow {
    std::string name;
    std::string count;
    std::string firstLevel;
};
struct FactionRow {
    std::string group;
    std::string factor;
};
// A zone or a level, and the seconds spent there.
struct TimeRow {
    std::string name;
    std::string seconds;
};

using TallyRows = std::vector<TallyRow>;
using FactionRows = std::vector<FactionRow>;
using TimeRows = std::vector<TimeRow>;
using TallyIndex = FirstRowIndex<TallyRow, &TallyRow::name>;
using FactionIndex = FirstRowIndex<FactionRow, &FactionRow::group>;

// The working values of one run; nothing survives it.
struct RunState {
    RunOptions options;

    std::int16_t Level = 1;
    std::string SheetZone;
    std::int32_t FishCount = 0; // 32-bit: a long fishing career passes 32,767
    std::size_t LongestSkillName = 0;

    std::string TimedZone;
    std::string ZoneStart;
    std::string ZoneEnd;
    std::string LevelStart;
    std::string FirstStamp;
    std::string LastStamp;
    std::string CarriedLevelTime;
    bool CarryPending = false;

    double ProgressUnits = 15;
    std::uintmax_t LogSize = 0;

    SkillTable skills;
    TallyRows KillTable;
    TallyRows DeathTable;
    FactionRows FactionTable;
    TimeRows ZoneTimeTable;
    TimeRows LevelTimeTable;
    // The first row of each name in the kill, death and faction tables.
    TallyIndex killIndex;
    TallyIndex deathIndex;
    FactionIndex factionIndex;
};

} // namespace tabrinth
