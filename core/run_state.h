#pragma once

#include "core/progress_data.h"
#include "core/sessions.h"
#include "core/skill_table.h"
#include "core/table_index.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

class ClassTracker;

struct RunOptions {
    bool ClearLog = false;
    bool Spoiler = false;
    bool Fishes = false;
    bool Kills = false;
    bool Faction = false;
    bool Time = false;
    // Counts what Clear Log counts, from where the last run stopped, and
    // leaves the log as it is.
    bool KeepLog = false;

    // Tallies and times are counted only when the run knows each line is
    // read once: the log is emptied after it, or the place is kept.
    bool Counts() const { return ClearLog || KeepLog; }

    friend bool operator==(const RunOptions&, const RunOptions&) = default;
};

// Something a run read in the log, as it happened.
struct RunEvent {
    // LevelShown: the character's own /who showed a level other than the one
    // the run knew (or the first it knows); no level was gained or lost.
    enum class Kind { SkillUp, LevelGained, LevelLost, ZoneEntered, Kill, Death, Faction, Catch, Experience, LevelShown };
    Kind kind;
    // The game's time stamp as written ("Wed Apr 24 20:14:03 2002"); empty
    // when the line has none.
    std::string_view time;
    // The skill, zone, creature, cause of death, faction group or catch.
    std::string_view name;
    // A skill's value or the level before and after; for faction, the step
    // (-1, 1; -2 and 2 for the ends of the scale, 0 for none); for
    // experience, the GainKind and the share in thousandths of a percent
    // (-1 when the game wrote none).
    long from = 0;
    long to = 0;
};

class RunEventSink {
public:
    virtual ~RunEventSink() = default;
    virtual void OnEvent(const RunEvent& event) = 0;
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

    // The level at the line being read: the newest of a level message and
    // the character's own /who line.
    std::int16_t Level = 1;
    // A character never counted before has no level the counted lines can
    // vouch for (the sheet may hold one a run that did not count read much
    // further on): its experience waits under level 0 until the first level
    // message or /who tells the level those lines were read at.
    bool LevelUnknown = false;
    // The level a kill, a death or a recap is booked to: 0 while the level
    // is not known, settled to the level read at once a line tells it.
    std::int16_t KnownLevel() const { return LevelUnknown ? std::int16_t{0} : Level; }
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
    // The complete lines the handlers saw; not those an earlier run counted,
    // read again only to find where it stopped.
    std::uintmax_t LinesCounted = 0;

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
    // Experience per level and what came before each death, counted like the
    // tallies.
    ExperienceData Experience;
    DeathRecaps Recaps;
    // The evenings of play, counted like the tallies.
    SessionLog Sessions;

    // Told of every event the handlers read; none when nobody listens.
    RunEventSink* events = nullptr;
    // Shown the lines that may tell the character's class: its own /who
    // entries and its skill-ups. None when nobody asks.
    ClassTracker* classTracker = nullptr;
    void Tell(RunEvent::Kind kind, std::string_view line, std::string_view name, long from = 0, long to = 0) const {
        if (events)
            events->OnEvent({kind, GameTime(line), name, from, to});
    }
    // The text between the brackets a log line starts with. A double quote
    // is never in a stamp the game wrote: such a text is no stamp, and the
    // line's events have no time (a data file could not hold it).
    static std::string_view GameTime(std::string_view line) {
        const std::size_t close = line.find(']');
        if (!line.starts_with('[') || close == std::string_view::npos || close >= 40)
            return {};
        const std::string_view time = line.substr(1, close - 1);
        return time.find('"') == std::string_view::npos ? time : std::string_view();
    }
};

} // namespace tabrinth
