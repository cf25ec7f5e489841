/*
 * Tests class detection from game logs. ParseWhoLine reads a character's class and level from its
 * own /who entry, and ClassTracker ranks /who over a set class over a class inferred from a
 * skill-up. The class file carries a tracker's result from one run to the next, and
 * ScanLogForClass reads a whole log file line by line. The title test is parameterized over 96
 * cases built from sixteen classes with six titles each.
 */
#include "core/character_class.h"
#include "test_support.h"
#include "text/error.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {
using testing::LogLine;

// Wraps an entry in a log line stamped "13 10:00:00", so the entry sits where the game writes it.
std::string Who(std::string_view entry) { return LogLine("13 10:00:00", entry); }

// The titles /who shows from level 51 on, as Fanra's EverQuest Wiki
// ("Classes and Races") and EQ Archives ("Character Classes") list them.
struct TitleCase {
    std::string_view title;
    int level;
    std::string_view className;
};
// Lets gtest print a failing case as "Warlord at 60" rather than as raw bytes.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.title << " at " << c.level; }

std::vector<TitleCase> AllTitles() {
    const std::vector<std::pair<std::string_view, std::array<std::string_view, 6>>> rows = {
        {"Bard", {"Minstrel", "Troubadour", "Virtuoso", "Maestro", "Herald", "Lyricist"}},
        {"Beastlord", {"Primalist", "Animist", "Savage Lord", "Feral Lord", "Wildblood", "Arch Animist"}},
        {"Berserker", {"Brawler", "Vehement", "Rager", "Fury", "Ravager", "Juggernaut"}},
        {"Cleric", {"Vicar", "Templar", "High Priest", "Archon", "Prelate", "Exemplar"}},
        {"Druid", {"Wanderer", "Preserver", "Hierophant", "Storm Warden", "Natureguard", "Stormcaller"}},
        {"Enchanter", {"Illusionist", "Beguiler", "Phantasmist", "Coercer", "Bedazzler", "Entrancer"}},
        {"Magician", {"Elementalist", "Conjurer", "Arch Mage", "Arch Convoker", "Arch Magus", "Grand Summoner"}},
        {"Monk", {"Disciple", "Master", "Grandmaster", "Transcendent", "Stone Fist", "Ashenhand"}},
        {"Necromancer", {"Heretic", "Defiler", "Warlock", "Arch Lich", "Wraith", "Deathcaller"}},
        {"Paladin", {"Cavalier", "Knight", "Crusader", "Lord Protector", "Lord", "Holy Defender"}},
        {"Ranger", {"Pathfinder", "Outrider", "Warder", "Forest Stalker", "Plainswalker", "Huntmaster"}},
        {"Rogue", {"Rake", "Blackguard", "Assassin", "Deceiver", "Nemesis", "Shadowblade"}},
        {"Shadow Knight", {"Reaver", "Revenant", "Grave Lord", "Dread Lord", "Scourge Knight", "Bloodreaver"}},
        {"Shaman", {"Mystic", "Luminary", "Oracle", "Prophet", "Soothsayer", "Spiritwatcher"}},
        {"Warrior", {"Champion", "Myrmidon", "Warlord", "Overlord", "Vanquisher", "Imperator"}},
        {"Wizard", {"Channeler", "Evoker", "Sorcerer", "Arcanist", "Grand Arcanist", "Arch Arcanist"}},
    };
    // The i-th title of each class pairs with the i-th level: Warrior's third title "Warlord" gets
    // 60, and its sixth, "Imperator", gets 75.
    const std::array<int, 6> levels = {51, 55, 60, 65, 70, 75};
    std::vector<TitleCase> cases;
    for (const auto& [className, titles] : rows)
        for (std::size_t i = 0; i < titles.size(); ++i)
            cases.push_back({titles[i], levels[i], className});
    return cases;
}

class ClassTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ClassTitleTest, AWhoLineWithTheTitleNamesItsClassAndLevel) {
    const TitleCase& c = GetParam();
    // For example "[60 Warlord] Thornwick (Human)" behind the stamp, which must give Warrior at
    // level 60.
    const std::string line = Who("[" + std::to_string(c.level) + " " + std::string(c.title) + "] Thornwick (Human)");
    const std::optional<WhoSighting> who = ParseWhoLine(line, "Thornwick");
    ASSERT_TRUE(who) << line;
    EXPECT_EQ(who->className, c.className);
    EXPECT_EQ(who->level, c.level);
    // The table in the program gives the title at the same level.
    bool listed = false;
    // The flag keeps the verdict of the last table entry with this title, so a duplicate title
    // further down the table would decide the result.
    for (const ClassTitle& title : ClassTitles())
        if (title.title == c.title)
            listed = title.fromLevel == c.level && title.className == c.className;
    EXPECT_TRUE(listed) << c.title;
}

// Test names come from the title with its spaces removed ("Savage Lord" becomes "SavageLord"),
// because gtest parameter names may not contain spaces.
INSTANTIATE_TEST_SUITE_P(EveryTitle, ClassTitleTest, ::testing::ValuesIn(AllTitles()),
                         [](const auto& info) {
                             std::string name(info.param.title);
                             std::erase(name, ' ');
                             return name;
                         });

// 16 classes times 6 titles gives 96. No title may equal a class name, or an entry such as "[60
// Warrior]" would be ambiguous.
TEST(ClassTitles, EveryClassHasSixTitlesAndNoTitleIsAClassName) {
    EXPECT_EQ(ClassNames().size(), 16u);
    EXPECT_EQ(ClassTitles().size(), 96u);
    for (const ClassTitle& title : ClassTitles())
        for (std::string_view name : ClassNames())
            EXPECT_NE(title.title, name);
}

// A className of nullopt means no sighting is expected, and then the level is not checked.
struct WhoCase {
    const char* why;
    std::string line;
    std::optional<std::string_view> className;
    int level;
};

// Only the character's own entry counts, optionally after an AFK or LINKDEAD flag. Entries quoted
// in chat, other names, names that merely start with ours, unknown words, a missing level or
// stamp, and a lowercase class all give nothing.
TEST(ParseWhoLine, TakesOnlyTheCharactersOwnEntry) {
    const std::vector<WhoCase> cases = {
        {"classic entry", Who("[13 Warrior] Thornwick (Barbarian) <Wardens of the Pass> ZONE: highpass"), "Warrior",
         13},
        {"titled entry", Who("[60 Warlord] Thornwick (Barbarian)"), "Warrior", 60},
        {"the older spelling of a title", Who("[60 Sorceror] Thornwick (Erudite)"), "Wizard", 60},
        {"name at the end", Who("[1 Shadow Knight] Thornwick"), "Shadow Knight", 1},
        {"today's title with its class", Who("[105 Huntmaster (Ranger)] Thornwick (Halfling)  ZONE: kattacastrumb"),
         "Ranger", 105},
        {"away flag", Who(" AFK [50 Shadow Knight] Thornwick (Dark Elf)"), "Shadow Knight", 50},
        {"link-dead flag, later spelling", Who("<LINKDEAD>[50 Shadowknight] Thornwick (Dark Elf)"), "Shadow Knight",
         50},
        {"anonymous", Who("[ANONYMOUS] Thornwick"), std::nullopt, 0},
        {"anonymous with race", Who("[ANONYMOUS] Thornwick (Barbarian) <Wardens of the Pass>"), std::nullopt, 0},
        {"another character", Who("[60 Warlord] Mira (Barbarian)"), std::nullopt, 0},
        {"a name that starts with ours", Who("[60 Warlord] Thornwicke (Barbarian)"), std::nullopt, 0},
        {"quoted in a say", Who("Mira says, '[60 Warlord] Thornwick (Barbarian)'"), std::nullopt, 0},
        {"quoted in a tell", Who("Mira tells you, '[60 Warlord] Thornwick'"), std::nullopt, 0},
        {"quoted in a guild message", Who("Mira tells the guild, '[13 Warrior] Thornwick (Barbarian)'"), std::nullopt,
         0},
        {"not a class or title", Who("[60 Emperor] Thornwick (Barbarian)"), std::nullopt, 0},
        {"no level", Who("[Warlord] Thornwick (Barbarian)"), std::nullopt, 0},
        {"no stamp", "[60 Warlord] Thornwick (Barbarian)", std::nullopt, 0},
        {"lowercase class", Who("[13 warrior] Thornwick"), std::nullopt, 0},
    };
    for (const WhoCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<WhoSighting> who = ParseWhoLine(c.line, "Thornwick");
        // ASSERT_EQ here ends the whole test at the first case whose presence is wrong;
        // SCOPED_TRACE names that case.
        ASSERT_EQ(who.has_value(), c.className.has_value());
        if (who) {
            EXPECT_EQ(who->className, *c.className);
            EXPECT_EQ(who->level, c.level);
        }
    }
}

// A skill-up line stamped five minutes after the /who lines, with a skill value of 12.
std::string SkillUp(std::string_view skill) {
    return LogLine("13 10:05:00", "You have become better at " + std::string(skill) + "! (12)");
}

// Skills that only one class learns infer that class with source Inferred. Shared skills such as
// Backstab or Baking infer nothing.
TEST(ClassTracker, InfersOnlyFromSkillsOneClassLearns) {
    const std::vector<std::pair<std::string_view, std::optional<std::string_view>>> cases = {
        {"Alchemy", "Shaman"}, {"Singing", "Bard"},       {"Tiger Claw", "Monk"},   {"Make Poison", "Rogue"},
        {"Backstab", {}},      {"Meditate", {}},          {"1H Slashing", {}},      {"Baking", {}},
    };
    for (const auto& [skill, expected] : cases) {
        SCOPED_TRACE(std::string(skill));
        ClassTracker tracker("Thornwick");
        tracker.OnLine(SkillUp(skill));
        ASSERT_EQ(tracker.current().has_value(), expected.has_value());
        if (expected) {
            EXPECT_EQ(tracker.current()->className, *expected);
            EXPECT_EQ(tracker.current()->source, ClassSource::Inferred);
        }
    }
    // A skill-up quoted in chat is not the character's own.
    ClassTracker tracker("Thornwick");
    // The same skill-up text inside a say must not infer Shaman.
    tracker.OnLine(LogLine("13 10:05:00", "Mira says, 'You have become better at Alchemy! (12)'"));
    EXPECT_FALSE(tracker.current());
}

TEST(ClassTracker, WhoWinsOverASetClassWhichWinsOverAnInferredOne) {
    const CharacterClass set{"Cleric", 0, ClassSource::Set};
    // A skill-up never overrides the player's choice.
    ClassTracker fromSet("Thornwick", set);
    // A Set class stays in place after a skill-up that would infer Shaman.
    fromSet.OnLine(SkillUp("Alchemy"));
    EXPECT_EQ(fromSet.current(), set);
    // The game's /who does, and the latest /who counts.
    fromSet.OnLine(Who("[54 Champion] Thornwick (Barbarian)"));
    // Of the two /who lines, the later one (level 55 Myrmidon) decides, giving Warrior 55.
    fromSet.OnLine(Who("[55 Myrmidon] Thornwick (Barbarian)"));
    EXPECT_EQ(fromSet.current(), (CharacterClass{"Warrior", 55, ClassSource::Who}));
    // Setting a class afterwards leaves the /who class alone; an inferred one
    // gives way to a set one.
    EXPECT_EQ(MergeClass(fromSet.current(), set), fromSet.current());
    EXPECT_EQ(MergeClass(CharacterClass{"Shaman", 0, ClassSource::Inferred}, set), set);
    EXPECT_EQ(MergeClass(std::nullopt, set), set);
}

// For each split from 0 to 7, the first tracker reads the lines before the split. Its result goes
// through class-file bytes into a second tracker, which reads the rest. Every split must end where
// one uninterrupted tracker ends. At split 0 nothing is stored, and at split 7 the second tracker
// reads no lines.
TEST(ClassTracker, PiecesOfALogGiveWhatTheWholeGives) {
    const std::vector<std::string> lines = {
        SkillUp("Alchemy"),
        Who("[ANONYMOUS] Thornwick"),
        Who("[20 Warrior] Mira (Barbarian)"),
        SkillUp("Tiger Claw"),
        Who("[13 Shaman] Thornwick (Barbarian)"),
        SkillUp("Singing"),
        Who("[14 Shaman] Thornwick (Barbarian)"),
    };
    ClassTracker whole("Thornwick");
    for (const std::string& line : lines)
        whole.OnLine(line);
    // The last /who line, "[14 Shaman]", decides the whole run's result.
    ASSERT_EQ(whole.current(), (CharacterClass{"Shaman", 14, ClassSource::Who}));
    for (std::size_t split = 0; split <= lines.size(); ++split) {
        ClassTracker first("Thornwick");
        for (std::size_t i = 0; i < split; ++i)
            first.OnLine(lines[i]);
        // What the first run stored goes through the class file.
        std::optional<CharacterClass> stored;
        if (first.current())
            stored = ParseClassFile(ClassFileBytes(*first.current()), "x.cls");
        ClassTracker second("Thornwick", stored);
        for (std::size_t i = split; i < lines.size(); ++i)
            second.OnLine(lines[i]);
        EXPECT_EQ(second.current(), whole.current()) << "split at " << split;
    }
}

TEST(ClassFile, RoundTripsAndRefusesWhatItCannotHold) {
    const CharacterClass cls{"Shadow Knight", 52, ClassSource::Who};
    // The file holds one CRLF-ended record: the quoted class, the level, then the quoted source
    // word.
    EXPECT_EQ(ClassFileBytes(cls), "\"Shadow Knight\",52,\"who\"\r\n");
    EXPECT_EQ(ParseClassFile(ClassFileBytes(cls), "x.cls"), cls);
    EXPECT_FALSE(ParseClassFile("", "x.cls"));
    // A title in place of a class, an unknown source word, and the "Shadowknight" spelling that
    // /who lines accept are all refused with Error.
    for (const std::string_view bad : {"\"Warlord\",60,\"who\"\r\n", "\"Warrior\",60,\"guess\"\r\n",
                                       "\"Shadowknight\",60,\"set\"\r\n"}) {
        SCOPED_TRACE(std::string(bad));
        EXPECT_THROW(ParseClassFile(bad, "x.cls"), Error);
    }
    testing::TempDir dir;
    // A missing class file gives no class rather than throwing.
    EXPECT_FALSE(ReadClassFile(dir / "Skills_48_Thornwick.cls"));
    WriteClassFile(dir / "Skills_48_Thornwick.cls", cls);
    EXPECT_EQ(ReadClassFile(dir / "Skills_48_Thornwick.cls"), cls);
}

TEST(ScanLogForClass, ReadsTheWholeLog) {
    testing::TempDir dir;
    // The last /who has no line ending yet is still read, so level 14 wins.
    testing::WriteBytes(dir / "eqlog.txt", testing::CrLf({SkillUp("Alchemy"), Who("[13 Shaman] Thornwick")}) +
                                               Who("[14 Shaman] Thornwick"));
    EXPECT_EQ(ScanLogForClass(dir / "eqlog.txt", "Thornwick"), (CharacterClass{"Shaman", 14, ClassSource::Who}));
    // A missing log throws, unlike a missing class file.
    EXPECT_THROW(ScanLogForClass(dir / "missing.txt", "Thornwick"), Error);
}

// Lines end as the run's reader ends them (at an LF; a CR is taken out of
// the line wherever it stands), and a line far longer than any message is
// read from its start, never held whole.
TEST(ScanLogForClass, EndsAndCutsLinesAsTheReaderDoes) {
    testing::TempDir dir;
    // A 3 MiB line of 'x' with no /who in it.
    const std::string huge(3 << 20, 'x');
    std::string split = Who("[15 Shaman] Thornwick");
    // Puts a CR inside "Shaman". The reader drops it, so the line still parses as level 15 even
    // though it is also preceded by a NUL byte and ends in "\r\r\n".
    split.insert(split.find("Shaman") + 3, "\r");
    testing::WriteBytes(dir / "eqlog.txt", Who("[13 Shaman] Thornwick") + "\n" + huge + "\n" +
                                               Who("[14 Shaman] Thornwick ") + std::string(2 << 20, 'y') + "\r\n" +
                                               std::string(1, '\0') + split + "\r\r\n");
    EXPECT_EQ(ScanLogForClass(dir / "eqlog.txt", "Thornwick"), (CharacterClass{"Shaman", 15, ClassSource::Who}));
    // The last line is the level 14 /who followed by 2 MiB of 'y' and no line end. It is read from
    // its start, so its entry is still found.
    testing::WriteBytes(dir / "eqlog.txt", Who("[13 Shaman] Thornwick") + "\n" + Who("[14 Shaman] Thornwick ") +
                                               std::string(2 << 20, 'y'));
    EXPECT_EQ(ScanLogForClass(dir / "eqlog.txt", "Thornwick"), (CharacterClass{"Shaman", 14, ClassSource::Who}));
    // A CR alone ends no line: the second /who is inside the first's line.
    testing::WriteBytes(dir / "eqlog.txt", Who("[13 Shaman] Thornwick") + "\r" + Who("[16 Shaman] Thornwick") + "\r\n");
    // Only NE is checked: the level 16 entry follows a lone CR inside the first line, so it must
    // not be seen as a /who of its own.
    EXPECT_NE(ScanLogForClass(dir / "eqlog.txt", "Thornwick"), (CharacterClass{"Shaman", 16, ClassSource::Who}));
}

} // namespace
} // namespace tabrinth
