#pragma once

#include "core/skill_table.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// One row of a cap file: the cap of a skill for a class at each level from
// 1, as the game keeps it; 0 where the class cannot raise the skill yet.
struct SkillCapRow {
    std::string className;
    std::string skill;
    std::vector<int> caps; // caps[L - 1] is the cap at level L
    int maximum = 0;       // the highest of them
    long line = 0;         // in the file, for messages
};

// The cap at a level; none for a level the row does not reach.
std::optional<int> CapAtLevel(const SkillCapRow& row, int level);

// The caps of one ruleset as its data file gives them. A skill or class the
// file does not name has no cap: the program shows none rather than a guess.
class SkillCaps {
public:
    // Reads a cap per level (header class,skill,1,2,...) or the older rule
    // per row (class,skill,learned,per_level,to_50,maximum, worked out for
    // levels 1 to 65). Throws Error naming the file and line for a row it
    // cannot use: a class the game does not have, a number out of place, a
    // ceiling above the class maximum, a class and skill given twice.
    static SkillCaps Parse(std::string_view bytes, const std::filesystem::path& file);
    static SkillCaps Load(const std::filesystem::path& file);

    const SkillCapRow* Find(std::string_view className, std::string_view skill) const;
    // The cap a skill is judged against at a level, for every view and note
    // alike: none while no line has shown the level (0), for a class or skill
    // the file does not name, or for a level past the table's.
    std::optional<int> CapAt(std::string_view className, std::string_view skill, int level) const;
    std::optional<int> ClassMaximum(std::string_view className, std::string_view skill) const;
    const std::vector<SkillCapRow>& rows() const noexcept { return rows_; }

private:
    std::vector<SkillCapRow> rows_;
};

// The levels the older layout of a cap file is worked out for.
inline constexpr int kOldLayoutLevels = 65;

// The game's trade skills: practised by choice, so never "behind"; and of
// those that can pass 200, the game lets only one do so.
bool IsTradeSkill(std::string_view skill);
inline constexpr int kTradeSkillCapWhenAnotherIsAbove = 200;

// The file of a ruleset's caps in the program's data folder.
std::string SkillCapsFileName(std::string_view ruleset);
inline constexpr std::string_view kClassicRuleset = "classic";
// The ruleset of today's servers: no public source gives their caps, so
// without a file of that name no cap is shown.
inline constexpr std::string_view kTodayRuleset = "today";

// Skills this far under their cap at the character's level are behind.
inline constexpr int kBehindMargin = 20;

// A skill of the character against its caps, as the views show it.
struct SkillStanding {
    enum class Mark { None, Behind, Capped, Maxed };
    std::string name;
    int value = 0;
    std::optional<int> cap;          // at the character's level
    std::optional<int> classMaximum; // for the class at any level
    Mark mark = Mark::None;
    bool tradeSkill = false; // shown apart, never behind
};

// One standing per skill of the table (headings left out), in the table's
// order. Without a class every cap is unknown. Behind is marked only where
// the level caps the skill; of the trade skills that can pass 200, all but
// one above 200 are capped at 200, as the game has it.
std::vector<SkillStanding> SkillStandings(const SkillTable& skills, const SkillCaps& caps,
                                          std::string_view className, int level);
std::string_view MarkWord(SkillStanding::Mark mark);

} // namespace tabrinth
