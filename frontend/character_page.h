#pragma once

#include "core/character_data.h"
#include "core/character_files.h"
#include "frontend/progress_summary.h"
#include "frontend/skills_report.h"
#include "frontend/svg_chart.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tabrinth {

// A character's page to share: one self-contained HTML file, its styles and
// charts inline, nothing fetched and no script, so that it can be mailed,
// attached or hosted as it is.

// How much of each list the page shows.
inline constexpr std::size_t kPageZones = 10;
inline constexpr std::size_t kPageTallies = 10;
inline constexpr std::size_t kPageSessions = 5;
inline constexpr std::size_t kPageDeaths = 3;
inline constexpr std::size_t kPageExperienceLevels = 20;

// Whose page it is. name: UTF-8, as the front end shows it; ServerName: the
// server name file's bytes, empty when it does not know the number.
struct PageOwner {
    std::string name;
    std::string ServerNumber;
    std::string ServerName;
};

struct PageTally {
    std::string name; // the files' bytes
    long long count = 0;
    int firstLevel = 0; // 0: not known
};

struct PageZone {
    std::string name; // the files' bytes
    double seconds = 0;
};

// What the page shows, from the character's files alone.
struct CharacterPage {
    PageOwner owner;
    bool counted = false; // a run has counted its log
    std::optional<CharacterClass> cls;
    std::optional<int> level; // none while no counted line told it
    double playSeconds = 0;   // the time of every level counted
    std::string firstSeen, lastSeen; // "2002-04-24 20:14:03", empty when unknown
    std::string comment;             // the files' bytes
    std::vector<SkillStanding> skills;      // trade skills apart, below
    std::vector<SkillStanding> tradeSkills;
    std::vector<SvgPoint> levels;       // every level change the history holds
    std::vector<LevelRate> experience;  // the last levels with shares
    std::vector<PageZone> zones;        // the longest first
    std::vector<PageTally> kills, deaths; // the most first
    std::vector<Session> sessions;      // the newest first
    std::vector<DeathRecap> lastDeaths; // the newest first
};

// counted: EverCounted of its files. skills: its skills against the caps
// (StoredSkillsReport), with the class when known.
CharacterPage BuildCharacterPage(const PageOwner& owner, const CharacterData& data, const SkillsReport& skills,
                                 bool counted);

// The page as HTML, UTF-8. madeAt: when it was made, shown in its last line.
std::string CharacterPageHtml(const CharacterPage& page, const std::string& madeAt);

// What a front end does to make a character's page: reads its files (never
// writing them) and writes the HTML. Throws Error when a file cannot be read.
std::string CharacterPageOf(const CharacterFiles& files, const PageOwner& owner, const std::string& ruleset,
                            const std::string& madeAt);

// The file a character's page is saved as: "Thornwick_48.html".
std::string PageFileName(const PageOwner& owner);

// The index of a folder of pages: a row per character, linked to its page.
struct PageIndexRow {
    PageOwner owner;
    std::string className; // empty while unknown
    std::optional<int> level;
    std::string lastPlayed; // "2002-04-24 20:14:03", empty when unknown
    std::string file;       // the page's file name, UTF-8
};
std::string PageIndexHtml(const std::vector<PageIndexRow>& rows, const std::string& madeAt);

} // namespace tabrinth
