#pragma once

#include "core/skill_table.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// One row of a cap file: the cap of a skill for a class at each level is
// min(perLevelA * L + perLevelB, toFifty through level 50, maximum), or the
// maximum alone when the row gives no per-level rule; 0 below the level the
// skill is learned at.
struct SkillCapRow {
    std::string className;
    std::string skill;
    int learned = 1;
    bool perLevel = false;
    int perLevelA = 0;
    int perLevelB = 0;
    std::optional<int> toFifty;
    int maximum = 0;
    long line = 0; // in the file, for messages
};

int CapAtLevel(const SkillCapRow& row, int level);

// The caps of one ruleset as its data file gives them. A skill or class the
// file does not name has no cap: the program shows none rather than a guess.
class SkillCaps {
public:
    // Throws Error naming the file and line for a row it cannot use: a
    // class the game does not have, a number out of place, a ceiling above
    // the class maximum, a class and skill given twice.
    static SkillCaps Parse(std::string_view bytes, const std::filesystem::path& file);
    static SkillCaps Load(const std::filesystem::path& file);

    const SkillCapRow* Find(std::string_view className, std::string_view skill) const;
    std::optional<int> CapAt(std::string_view className, std::string_view skill, int level) const;
    std::optional<int> ClassMaximum(std::string_view className, std::string_view skill) const;
    const std::vector<SkillCapRow>& rows() const noexcept { return rows_; }

private:
    std::vector<SkillCapRow> rows_;
};

// The file of a ruleset's caps in the program's data folder.
std::string SkillCapsFileName(std::string_view ruleset);
inline constexpr std::string_view kClassicRuleset = "classic";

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
};

// One standing per skill of the table (headings left out), in the table's
// order. Without a class every cap is unknown.
std::vector<SkillStanding> SkillStandings(const SkillTable& skills, const SkillCaps& caps,
                                          std::string_view className, int level);
std::string_view MarkWord(SkillStanding::Mark mark);

} // namespace tabrinth
