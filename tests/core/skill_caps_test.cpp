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
    // The fourteen classes of the classic era, each with its own rows.
    EXPECT_EQ(classes.size(), 14u);
}

TEST(ClassicCaps, NeverFallWithLevelAndNeverPassTheClassMaximum) {
    for (const SkillCapRow& row : Classic().rows()) {
        int previous = 0;
        for (int level = 1; level <= 65; ++level) {
            const int cap = CapAtLevel(row, level);
            EXPECT_GE(cap, previous) << row.className << " " << row.skill << " at " << level;
            EXPECT_LE(cap, row.maximum) << row.className << " " << row.skill << " at " << level;
            previous = cap;
        }
        EXPECT_EQ(CapAtLevel(row, 65), row.maximum) << row.className << " " << row.skill << " never reaches it";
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

// Checked by hand against the emulator's MaxSkillTable (EQEmu Server,
// common/MaxSkill.cpp), working its rule for the level; the Defense maxima
// also against the Project 1999 Wiki's "Skill Defense".
TEST(ClassicCaps, FiguresCheckedAgainstTheSources) {
    const std::vector<Figure> figures = {
        {"Warrior", "1H Slashing", 12, 65},  {"Warrior", "1H Slashing", 50, 200}, {"Warrior", "1H Slashing", 51, 250},
        {"Warrior", "Bash", 5, 0},           {"Warrior", "Bash", 6, 35},          {"Warrior", "Defense", 60, 252},
        {"Cleric", "1H Blunt", 10, 44},      {"Cleric", "1H Blunt", 60, 175},     {"Cleric", "Bash", 25, 130},
        {"Paladin", "Bash", 60, 200},        {"Paladin", "Abjuration", 8, 0},     {"Paladin", "Abjuration", 9, 50},
        {"Ranger", "Double Attack", 19, 0},  {"Ranger", "Double Attack", 20, 105}, {"Ranger", "Archery", 60, 240},
        {"Shadow Knight", "Parry", 17, 90},  {"Shadow Knight", "Parry", 50, 175}, {"Druid", "Offense", 12, 52},
        {"Druid", "Dodge", 15, 64},          {"Monk", "Offense", 50, 230},        {"Monk", "Offense", 60, 252},
        {"Monk", "Flying Kick", 30, 155},    {"Bard", "Singing", 60, 235},        {"Bard", "Parry", 53, 75},
        {"Rogue", "Piercing", 50, 210},      {"Rogue", "Make Poison", 60, 250},   {"Shaman", "Alchemy", 50, 130},
        {"Shaman", "Alchemy", 60, 180},      {"Necromancer", "Offense", 10, 40},  {"Wizard", "Research", 15, 0},
        {"Wizard", "Research", 16, 85},      {"Magician", "Dodge", 22, 69},       {"Enchanter", "Meditate", 3, 0},
        {"Enchanter", "Meditate", 4, 25},    {"Enchanter", "Bind Wound", 60, 100}, {"Warrior", "Baking", 1, 200},
        // Left out: the sources disagree or give no figure.
        {"Paladin", "Channeling", 30, {}},   {"Druid", "Hand to Hand", 10, {}},   {"Wizard", "Defense", 10, {}},
        {"Wizard", "1H Blunt", 10, {}},      {"Monk", "Dodge", 10, {}},           {"Druid", "Forage", 10, {}},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(std::string(f.className) + " " + std::string(f.skill) + " at " + std::to_string(f.level));
        EXPECT_EQ(Classic().CapAt(f.className, f.skill, f.level), f.cap);
    }
    EXPECT_EQ(Classic().ClassMaximum("Warrior", "Hand to Hand"), 100);
    EXPECT_EQ(Classic().ClassMaximum("Beastlord", "Hand to Hand"), std::nullopt);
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
    // Without a class nothing is capped, behind or maxed.
    for (const SkillStanding& standing : SkillStandings(skills, caps, "", 12)) {
        EXPECT_FALSE(standing.cap);
        EXPECT_EQ(standing.mark, Mark::None);
    }
}

} // namespace
} // namespace tabrinth
