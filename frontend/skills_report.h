#pragma once

#include "core/character_class.h"
#include "core/skill_caps.h"

#include <optional>
#include <string>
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
int CapLevel(int sheetLevel, const std::optional<CharacterClass>& cls);

// A table for a terminal: one line a skill with its value, the cap at the
// level, the class maximum ("-" where none is known) and its mark.
std::string SkillsText(const SkillsReport& report);
// JSON: the class as the game writes it (null when unknown) and one object
// a skill with name, value, cap and classMaximum (null where unknown).
std::string SkillsJson(const SkillsReport& report);

} // namespace tabrinth
