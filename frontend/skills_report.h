#pragma once

#include "core/character_class.h"
#include "core/character_data.h"
#include "core/character_files.h"
#include "core/run_state.h"
#include "core/skill_caps.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// A character's skills against their caps, as the Skills views show them.
struct SkillsReport {
    std::string name;
    std::optional<CharacterClass> cls;
    int level = 1;
    std::string ruleset;
    std::vector<SkillStanding> skills;
};

// The level the caps are read at: the sheet's level, or the level /who last
// showed when that is higher (a log begun after the character had levels).
// kLevelNotKnown while no line has shown it: then no cap is known (see
// SkillCaps::CapAt), and no skill is judged against one.
int CapLevel(int sheetLevel, const std::optional<CharacterClass>& cls);

// What the Skills views say while no line has shown the level.
inline constexpr std::string_view kLevelNotShownText =
    "the level is not known yet, so no skill is judged against a cap: a /who in the game will tell it";

// When the class is looked for in the log as well as in the class file.
enum class ReadLog {
    Never,         // the caller has read it already
    WhenNoneKept,  // a character no run has kept a class for yet
    Always,        // a /who written since the last run counts at once
};

// The class the character's class file keeps, merged with what its log shows
// (see ReadLog). chosen: a class the player sets, which gives way only to
// the game's own /who: whoWins then gets the class /who shows. Writes the
// class file, under the character's lock, when what is known changed.
// Throws Error when a file cannot be read or written.
std::optional<CharacterClass> KnownClass(const CharacterFiles& files, const std::string& name,
                                         const std::optional<std::string>& chosen, std::string* whoWins = nullptr,
                                         ReadLog readLog = ReadLog::WhenNoneKept);

// The cap of a skill at a level for the character's class; none when the
// class or the figure is unknown. An empty function knows no class.
using SkillCapAt = std::function<std::optional<int>(std::string_view skill, int level)>;
SkillCapAt CapsOfClass(SkillCaps caps, const std::optional<CharacterClass>& cls);

// The caps of a ruleset, from the data folder that comes with the program.
// Throws Error naming the file when it is missing or malformed.
SkillCaps LoadSkillCaps(const std::string& ruleset);

// The report of a character's skills: the caps of its ruleset at the level
// its sheet and /who show.
SkillsReport MakeSkillsReport(const std::string& name, const CharacterData& data,
                              const std::optional<CharacterClass>& cls, const std::string& ruleset,
                              const SkillCaps& caps);

// The skills against their caps as the character's files keep them, for an
// export: reads and never writes. A class file or caps that cannot be read
// leave the class or the caps unknown rather than failing the export.
SkillsReport StoredSkillsReport(const CharacterFiles& files, const std::string& name, const CharacterData& data,
                                const std::string& ruleset);

// Notes for the feed when a skill-up reaches the cap of the character's
// level ("Offense 65: capped for level 12"). Follows the run's level changes,
// so a skill-up after a level gained is held against the new cap.
class CapNotes {
public:
    CapNotes() = default; // says nothing: no class, or no caps
    CapNotes(SkillCaps caps, std::string className, int level);
    std::optional<std::string> Note(const RunEvent& event);

private:
    SkillCaps caps_;
    std::string className_;
    int level_ = 1;
};

// A table for a terminal: one line a skill with its value, the cap at the
// level, the class maximum ("-" where none is known) and its mark; the trade
// skills in a table of their own after the others.
std::string SkillsText(const SkillsReport& report);
// JSON: the class as the game writes it (null when unknown) and one object
// a skill with name, value, cap and classMaximum (null where unknown), the
// trade skills in tradeSkills, the others in skills.
std::string SkillsJson(const SkillsReport& report);

} // namespace tabrinth
