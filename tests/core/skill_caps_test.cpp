#include "core/character_class.h"
#include "core/skill_caps.h"
#include "test_support.h"
#include "text/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tabrinth {
namespace {

const SkillCaps& Classic() {
    static const SkillCaps caps =
        SkillCaps::Load(std::filesystem::path(TABRINTH_DATA_FILES) / SkillCapsFileName(kClassicRuleset));
    return caps;
}

// The skills as the game names them in its skill-up message, from the
// client's own skill list (ShowEQ's and MacroQuest's skills.h); a few were
// renamed over the years, and both names count.
const std::set<std::string_view> kGameSkills = {
    "1H Blunt", "1H Slashing", "2H Blunt", "2H Slashing", "Abjuration", "Alteration", "Apply Poison", "Archery",
    "Backstab", "Bind Wound", "Bash", "Block", "Brass Instruments", "Channeling", "Conjuration", "Defense", "Disarm",
    "Disarm Traps", "Divination", "Dodge", "Double Attack", "Dragon Punch", "Dual Wield", "Eagle Strike", "Evocation",
    "Feign Death", "Flying Kick", "Forage", "Hand to Hand", "Hide", "Kick", "Meditate", "Mend", "Offense", "Parry",
    "Pick Lock", "Piercing", "1H Piercing", "Riposte", "Round Kick", "Safe Fall", "Sense Heading", "Singing",
    "Sneak", "Specialize Abjure", "Specialize Alteration", "Specialize Conjuration", "Specialize Divination",
    "Specialize Evocation", "Pick Pockets", "Stringed Instruments", "Swimming", "Throwing", "Tiger Claw", "Tracking",
    "Wind Instruments", "Fishing", "Make Poison", "Tinkering", "Research", "Alchemy", "Baking", "Tailoring",
    "Sense Traps", "Blacksmithing", "Fletching", "Brewing", "Alcohol Tolerance", "Begging", "Jewelry Making",
    "Pottery", "Percussion Instruments", "Intimidation", "Berserking", "Taunt", "Frenzy"};

TEST(ClassicCaps, NamesOnlyClassesAndSkillsTheGameWrites) {
    ASSERT_GT(Classic().rows().size(), 300u);
    std::set<std::string> classes;
    for (const SkillCapRow& row : Classic().rows()) {
        EXPECT_TRUE(kGameSkills.contains(row.skill)) << row.skill << " on line " << row.line;
        const std::optional<std::string_view> cls = ClassOfWord(row.className);
        EXPECT_TRUE(cls && *cls == row.className) << row.className << " on line " << row.line;
        classes.insert(row.className);
    }
    // The fifteen classes of the classic era (Beastlord from Luclin on),
    // each with its own rows.
    EXPECT_EQ(classes.size(), 15u);
}

TEST(ClassicCaps, NeverFallWithLevelAndNeverPassTheClassMaximum) {
    for (const SkillCapRow& row : Classic().rows()) {
        int previous = 0;
        for (int level = 1; level <= 65; ++level) {
            const int cap = CapAtLevel(row, level).value_or(-1);
            EXPECT_GE(cap, previous) << row.className << " " << row.skill << " at " << level;
            EXPECT_LE(cap, row.maximum) << row.className << " " << row.skill << " at " << level;
            previous = cap;
        }
        EXPECT_EQ(CapAtLevel(row, 65), row.maximum) << row.className << " " << row.skill << " never reaches it";
        // The game's table ends at 65: today's levels get no classic figure.
        EXPECT_EQ(CapAtLevel(row, 66), std::nullopt);
    }
}

TEST(ClassicCaps, EveryDecidingSkillBelongsToItsClassAlone) {
    for (const SkillCapRow& row : Classic().rows()) {
        if (std::optional<std::string_view> decided = ClassOfDecidingSkill(row.skill)) {
            EXPECT_EQ(row.className, *decided) << row.skill;
        }
    }
}

struct Figure {
    std::string_view className;
    std::string_view skill;
    int level;
    std::optional<int> cap;
};

// Checked by hand against the game's table as the classic-era emulator keeps
// it (EQMacEmu Server, utils/sql/git/required/2022_08_03_skill_caps.sql, rows
// (skill, class, level, cap)), and where it gives them against the Project
// 1999 Wiki's "Skill Defense" and "Skill Bind Wound".
TEST(ClassicCaps, FiguresCheckedAgainstTheSources) {
    const std::vector<Figure> figures = {
        // Levels 51 to 60 raise the caps step by step, not all at once.
        {"Warrior", "Offense", 50, 210},       {"Warrior", "Offense", 51, 215},      {"Warrior", "Offense", 55, 235},
        {"Warrior", "Offense", 60, 252},       {"Warrior", "1H Slashing", 55, 225},  {"Warrior", "1H Slashing", 60, 250},
        {"Rogue", "Backstab", 51, 203},        {"Rogue", "Backstab", 59, 225},       {"Rogue", "Dodge", 55, 180},
        {"Warrior", "Bind Wound", 50, 175},    {"Warrior", "Bind Wound", 60, 210},   {"Rogue", "Bind Wound", 34, 175},
        {"Warrior", "Double Attack", 50, 205}, {"Warrior", "Double Attack", 14, 0}, {"Paladin", "Bash", 60, 200},
        // Caps the older file left out, settled by the table.
        {"Wizard", "Defense", 10, 45},         {"Wizard", "Defense", 41, 138},       {"Wizard", "Defense", 50, 145},
        {"Monk", "Dodge", 55, 215},            {"Ranger", "Tracking", 12, 65},       {"Rogue", "Hide", 30, 155},
        {"Monk", "Sneak", 30, 113},            {"Wizard", "1H Blunt", 10, 33},       {"Paladin", "Channeling", 50, 200},
        {"Paladin", "Channeling", 58, 215},    {"Beastlord", "Hand to Hand", 60, 250},
        // Below the level a skill is learned its cap is 0.
        {"Paladin", "Abjuration", 8, 0},       {"Paladin", "Abjuration", 9, 50},     {"Enchanter", "Meditate", 3, 0},
        {"Enchanter", "Meditate", 4, 25},
        // Fishing rises with the level; the other trade skills are 250 throughout.
        {"Warrior", "Fishing", 12, 65},        {"Warrior", "Baking", 1, 250},        {"Shaman", "Alchemy", 25, 30},
        // No figure in the sources: no cap.
        {"Warrior", "Abjuration", 30, {}},     {"Wizard", "Backstab", 30, {}},       {"Warrior", "Offense", 66, {}},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(std::string(f.className) + " " + std::string(f.skill) + " at " + std::to_string(f.level));
        EXPECT_EQ(Classic().CapAt(f.className, f.skill, f.level), f.cap);
    }
    EXPECT_EQ(Classic().ClassMaximum("Warrior", "Hand to Hand"), 100);
    EXPECT_EQ(Classic().ClassMaximum("Berserker", "Hand to Hand"), std::nullopt);
    // Later clients write the skill "1H Piercing".
    EXPECT_EQ(Classic().CapAt("Rogue", "1H Piercing", 50), 210);
}

TEST(SkillCapsFile, RefusesRowsItCannotUseNamingTheLine) {
    const std::string header = "# caps\r\nclass,skill,learned,per_level,to_50,maximum\r\n";
    const std::vector<std::string> bad = {
        "Warlord,Offense,1,5*L+5,210,252",      // a title, not a class
        "Warrior,Offense,1,5*L+5,210",          // a field short
        "Warrior,Offense,0,5*L+5,210,252",      // learned below 1
        "Warrior,Offense,1,5L+5,210,252",       // per_level without its star
        "Warrior,Offense,1,5*L+5,260,252",      // a ceiling above the maximum
        "Warrior,Offense,1,5*L+5,210,",         // no maximum
        "Warrior,,1,5*L+5,210,252",             // no skill
    };
    for (const std::string& row : bad) {
        SCOPED_TRACE(row);
        try {
            SkillCaps::Parse(header + row + "\r\n", "caps.csv");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.line(), 3);
        }
    }
    const std::string twice = header + "Warrior,Offense,1,5*L+5,210,252\r\nWarrior,Offense,1,,,200\r\n";
    try {
        SkillCaps::Parse(twice, "caps.csv");
        ADD_FAILURE() << "accepted a row given twice";
    } catch (const Error& e) {
        EXPECT_EQ(e.line(), 4);
    }
    // A maximum alone caps every level from the one learned; "4*L" has no
    // constant; LF line ends read as well.
    const SkillCaps caps = SkillCaps::Parse("Monk,Baking,3,,,200\nWizard,Offense,1,4*L,,140\n", "caps.csv");
    EXPECT_EQ(caps.CapAt("Monk", "Baking", 2), 0);
    EXPECT_EQ(caps.CapAt("Monk", "Baking", 3), 200);
    EXPECT_EQ(caps.CapAt("Wizard", "Offense", 10), 40);
}

TEST(SkillCapsFile, ReadsACapPerLevelUnderTheLevelsOfItsHeader) {
    const SkillCaps caps = SkillCaps::Parse("# caps\r\n"
                                            "class,skill,1,2,3\r\n"
                                            "Warrior,Kick,,10,12\r\n"
                                            "Monk,Mend,5,5,5\r\n",
                                            "caps.csv");
    EXPECT_EQ(caps.CapAt("Warrior", "Kick", 1), 0);
    EXPECT_EQ(caps.CapAt("Warrior", "Kick", 3), 12);
    EXPECT_EQ(caps.CapAt("Warrior", "Kick", 4), std::nullopt);
    EXPECT_EQ(caps.ClassMaximum("Warrior", "Kick"), 12);
    const std::vector<std::pair<std::string, long>> bad = {
        {"class,skill,1,2,3\r\nWarrior,Kick,5,10\r\n", 2},      // a level short
        {"class,skill,1,2,3\r\nWarrior,Kick,5,ten,15\r\n", 2},  // not a number
        {"class,skill,1,3,4\r\nWarrior,Kick,5,10,15\r\n", 1},   // levels out of order
    };
    for (const auto& [bytes, line] : bad) {
        SCOPED_TRACE(bytes);
        try {
            SkillCaps::Parse(bytes, "caps.csv");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.line(), line);
        }
    }
}

TEST(SkillStandings, MarksCappedBehindAndMaxedAtTheirBounds) {
    const SkillCaps caps = SkillCaps::Parse("Warrior,Offense,1,5*L+5,210,252\r\n"
                                            "Warrior,Kick,1,5*L+5,149,210\r\n"
                                            "Warrior,Taunt,1,5*L+5,,200\r\n"
                                            "Warrior,Swimming,1,5*L+5,,200\r\n"
                                            "Warrior,Dodge,6,5*L+5,140,175\r\n",
                                            "caps.csv");
    SkillTable skills;
    skills.Append("-- Combat --", 0);
    skills.Append("Offense", 65);  // at the cap of level 12
    skills.Append("Kick", 46);     // 19 under: not yet behind
    skills.Append("Taunt", 45);    // 20 under: behind
    skills.Append("Swimming", 200); // the class maximum, above the level's cap
    skills.Append("Dodge", 66);    // above the cap of the level (a level lost)
    skills.Append("Fishing", 50);  // no row: no cap
    const std::vector<SkillStanding> standings = SkillStandings(skills, caps, "Warrior", 12);
    ASSERT_EQ(standings.size(), 6u);
    using Mark = SkillStanding::Mark;
    const std::vector<std::pair<std::string, Mark>> expected = {{"Offense", Mark::Capped}, {"Kick", Mark::None},
                                                                {"Taunt", Mark::Behind},   {"Swimming", Mark::Maxed},
                                                                {"Dodge", Mark::Capped},   {"Fishing", Mark::None}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(standings[i].name, expected[i].first);
        EXPECT_EQ(standings[i].mark, expected[i].second) << standings[i].name;
    }
    EXPECT_EQ(standings[0].cap, 65);
    EXPECT_EQ(standings[0].classMaximum, 252);
    EXPECT_FALSE(standings[5].cap);
    EXPECT_FALSE(standings[0].tradeSkill);
    EXPECT_TRUE(standings[5].tradeSkill);
    // Without a class nothing is capped, behind or maxed.
    for (const SkillStanding& standing : SkillStandings(skills, caps, "", 12)) {
        EXPECT_FALSE(standing.cap);
        EXPECT_EQ(standing.mark, Mark::None);
    }
}

TEST(SkillStandings, TradeSkillsAreNeverBehindAndOnlyOneMayPassTwoHundred) {
    const SkillCaps caps = SkillCaps::Parse("class,skill,1,2,3,4,5,6,7,8,9,10,11,12\r\n"
                                            "Warrior,Fishing,10,15,20,25,30,35,40,45,50,55,60,65\r\n"
                                            "Warrior,Baking,250,250,250,250,250,250,250,250,250,250,250,250\r\n"
                                            "Warrior,Brewing,250,250,250,250,250,250,250,250,250,250,250,250\r\n"
                                            "Warrior,Tailoring,250,250,250,250,250,250,250,250,250,250,250,250\r\n",
                                            "caps.csv");
    using Mark = SkillStanding::Mark;
    SkillTable low;
    low.Append("Fishing", 9);  // 56 under the cap of level 12
    low.Append("Baking", 22);  // 228 under
    for (const SkillStanding& standing : SkillStandings(low, caps, "Warrior", 12)) {
        EXPECT_TRUE(standing.tradeSkill) << standing.name;
        EXPECT_EQ(standing.mark, Mark::None) << standing.name;
    }
    EXPECT_EQ(SkillStandings(low, caps, "Warrior", 12)[1].cap, 250); // none above 200 yet: any may be the one

    SkillTable specialised;
    specialised.Append("Brewing", 200);
    specialised.Append("Baking", 231);    // the one above 200
    specialised.Append("Tailoring", 150);
    const std::vector<SkillStanding> standings = SkillStandings(specialised, caps, "Warrior", 12);
    ASSERT_EQ(standings.size(), 3u);
    EXPECT_EQ(standings[0].cap, 200);
    EXPECT_EQ(standings[0].classMaximum, 200);
    EXPECT_EQ(standings[0].mark, Mark::Maxed); // as far as the game lets it go now
    EXPECT_EQ(standings[1].cap, 250);
    EXPECT_EQ(standings[1].mark, Mark::None);
    EXPECT_EQ(standings[2].cap, 200);
}

TEST(SkillStandings, ALevelPastTheTableShowsNoClassicFigure) {
    const SkillCaps caps = SkillCaps::Parse("class,skill,1,2\r\nRanger,Archery,10,15\r\n", "caps.csv");
    SkillTable skills;
    skills.Append("Archery", 401);
    const std::vector<SkillStanding> standings = SkillStandings(skills, caps, "Ranger", 105);
    ASSERT_EQ(standings.size(), 1u);
    EXPECT_EQ(standings[0].cap, std::nullopt);
    EXPECT_EQ(standings[0].classMaximum, std::nullopt);
    EXPECT_EQ(standings[0].mark, SkillStanding::Mark::None);
}

} // namespace
} // namespace tabrinth
