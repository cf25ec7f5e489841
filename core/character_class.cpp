/*
 * Works out a character's class and keeps it on disk. ClassOfWord maps a class name, one of two
 * other spellings, or a level title to the class name. ParseWhoLine reads the class and level from
 * a /who line naming the character. A skill-up in one of a few skills gives an inferred class.
 * ClassTracker holds the class while lines pass and merges finds through MergeClass: a /who
 * sighting always wins, a set class replaces a set or inferred one, and an inferred one only fills
 * an empty place. ScanLogForClass feeds a whole log through a tracker. The class file stores one
 * record: name, level shown and source word.
 */
#include "core/character_class.h"

#include "core/line_handlers.h"
#include "core/log_lines.h"
#include "text/error.h"
#include "text/files.h"
#include "text/records.h"
#include "text/stamps.h"

#include <array>
#include <fstream>
#include <memory>
#include <system_error>

namespace tabrinth {
namespace {

// Order matters: ClassOfWord picks Shadow Knight and Wizard by index, 4 and 11.
constexpr std::array<std::string_view, 16> kClassNames = {
    "Warrior", "Cleric", "Paladin", "Ranger",      "Shadow Knight", "Druid",   "Monk",     "Bard",
    "Rogue",   "Shaman", "Necromancer", "Wizard", "Magician",      "Enchanter", "Beastlord", "Berserker"};

// The titles /who shows in place of the class from level 51 on, as the
// game spells them.
constexpr std::array<ClassTitle, 96> kTitles = {{
    {"Champion", "Warrior", 51},        {"Myrmidon", "Warrior", 55},       {"Warlord", "Warrior", 60},
    {"Overlord", "Warrior", 65},        {"Vanquisher", "Warrior", 70},     {"Imperator", "Warrior", 75},
    {"Vicar", "Cleric", 51},            {"Templar", "Cleric", 55},         {"High Priest", "Cleric", 60},
    {"Archon", "Cleric", 65},           {"Prelate", "Cleric", 70},         {"Exemplar", "Cleric", 75},
    {"Cavalier", "Paladin", 51},        {"Knight", "Paladin", 55},         {"Crusader", "Paladin", 60},
    {"Lord Protector", "Paladin", 65},  {"Lord", "Paladin", 70},           {"Holy Defender", "Paladin", 75},
    {"Pathfinder", "Ranger", 51},       {"Outrider", "Ranger", 55},        {"Warder", "Ranger", 60},
    {"Forest Stalker", "Ranger", 65},   {"Plainswalker", "Ranger", 70},    {"Huntmaster", "Ranger", 75},
    {"Reaver", "Shadow Knight", 51},    {"Revenant", "Shadow Knight", 55}, {"Grave Lord", "Shadow Knight", 60},
    {"Dread Lord", "Shadow Knight", 65}, {"Scourge Knight", "Shadow Knight", 70},
    {"Bloodreaver", "Shadow Knight", 75},
    {"Wanderer", "Druid", 51},          {"Preserver", "Druid", 55},        {"Hierophant", "Druid", 60},
    {"Storm Warden", "Druid", 65},      {"Natureguard", "Druid", 70},      {"Stormcaller", "Druid", 75},
    {"Disciple", "Monk", 51},           {"Master", "Monk", 55},            {"Grandmaster", "Monk", 60},
    {"Transcendent", "Monk", 65},       {"Stone Fist", "Monk", 70},        {"Ashenhand", "Monk", 75},
    {"Minstrel", "Bard", 51},           {"Troubadour", "Bard", 55},        {"Virtuoso", "Bard", 60},
    {"Maestro", "Bard", 65},            {"Herald", "Bard", 70},            {"Lyricist", "Bard", 75},
    {"Rake", "Rogue", 51},              {"Blackguard", "Rogue", 55},       {"Assassin", "Rogue", 60},
    {"Deceiver", "Rogue", 65},          {"Nemesis", "Rogue", 70},          {"Shadowblade", "Rogue", 75},
    {"Mystic", "Shaman", 51},           {"Luminary", "Shaman", 55},        {"Oracle", "Shaman", 60},
    {"Prophet", "Shaman", 65},          {"Soothsayer", "Shaman", 70},      {"Spiritwatcher", "Shaman", 75},
    {"Heretic", "Necromancer", 51},     {"Defiler", "Necromancer", 55},    {"Warlock", "Necromancer", 60},
    {"Arch Lich", "Necromancer", 65},   {"Wraith", "Necromancer", 70},     {"Deathcaller", "Necromancer", 75},
    {"Channeler", "Wizard", 51},        {"Evoker", "Wizard", 55},          {"Sorcerer", "Wizard", 60},
    {"Arcanist", "Wizard", 65},         {"Grand Arcanist", "Wizard", 70},  {"Arch Arcanist", "Wizard", 75},
    {"Elementalist", "Magician", 51},   {"Conjurer", "Magician", 55},      {"Arch Mage", "Magician", 60},
    {"Arch Convoker", "Magician", 65},  {"Arch Magus", "Magician", 70},    {"Grand Summoner", "Magician", 75},
    {"Illusionist", "Enchanter", 51},   {"Beguiler", "Enchanter", 55},     {"Phantasmist", "Enchanter", 60},
    {"Coercer", "Enchanter", 65},       {"Bedazzler", "Enchanter", 70},    {"Entrancer", "Enchanter", 75},
    {"Primalist", "Beastlord", 51},     {"Animist", "Beastlord", 55},      {"Savage Lord", "Beastlord", 60},
    {"Feral Lord", "Beastlord", 65},    {"Wildblood", "Beastlord", 70},    {"Arch Animist", "Beastlord", 75},
    {"Brawler", "Berserker", 51},       {"Vehement", "Berserker", 55},     {"Rager", "Berserker", 60},
    {"Fury", "Berserker", 65},          {"Ravager", "Berserker", 70},      {"Juggernaut", "Berserker", 75},
}};

// A skill that alone settles the class, used only while no class is known.
struct DecidingSkill {
    std::string_view skill;
    std::string_view className;
};
constexpr std::array<DecidingSkill, 16> kDecidingSkills = {{
    {"Brass Instruments", "Bard"},
    {"Percussion Instruments", "Bard"},
    {"Singing", "Bard"},
    {"Stringed Instruments", "Bard"},
    {"Wind Instruments", "Bard"},
    {"Mend", "Monk"},
    {"Round Kick", "Monk"},
    {"Tiger Claw", "Monk"},
    {"Eagle Strike", "Monk"},
    {"Dragon Punch", "Monk"},
    {"Flying Kick", "Monk"},
    {"Feign Death", "Monk"},
    {"Alchemy", "Shaman"},
    {"Apply Poison", "Rogue"},
    {"Make Poison", "Rogue"},
    {"Pick Pockets", "Rogue"},
}};

// Indexed by ClassSource: SourceWord reads a word by the enum's value and ParseClassFile casts the
// index back, so inferred, set and who are 0, 1 and 2.
constexpr std::array<std::string_view, 3> kSourceWords = {"inferred", "set", "who"};

// Uppercase, blank and angle brackets only: a flag such as "<LINKDEAD>" passes, a quoted chat line
// with lowercase does not.
bool IsFlagLetter(char c) { return (c >= 'A' && c <= 'Z') || c == ' ' || c == '<' || c == '>'; }

// The message of a log line: what follows "[stamp] ".
std::optional<std::string_view> MessageOf(std::string_view line) {
    const std::size_t close = line.find(']');
    // The stamp must close within 40 bytes and be followed by a blank; "[Wed Apr 24 20:14:03 2002]
    // hi" gives "hi".
    if (!line.starts_with('[') || close == std::string_view::npos || close > 40 || close + 1 >= line.size() ||
        line[close + 1] != ' ')
        return std::nullopt;
    return line.substr(close + 2);
}

} // namespace

std::span<const std::string_view> ClassNames() { return kClassNames; }
std::span<const ClassTitle> ClassTitles() { return kTitles; }

// Matching is exact and case-sensitive. The view comes from a static table, so it outlives word.
std::optional<std::string_view> ClassOfWord(std::string_view word) {
    for (std::string_view name : kClassNames)
        if (word == name)
            return name;
    // Later clients write the class without its blank.
    if (word == "Shadowknight")
        return kClassNames[4];
    // An older spelling of the level-60 Wizard's title, still met in logs
    // and notes.
    if (word == "Sorceror")
        return kClassNames[11];
    for (const ClassTitle& title : kTitles)
        if (word == title.title)
            return title.className;
    return std::nullopt;
}

std::optional<WhoSighting> ParseWhoLine(std::string_view line, std::string_view charName) {
    std::optional<std::string_view> message = MessageOf(line);
    if (!message || charName.empty())
        return std::nullopt;
    // Flags the game writes before the entry (" AFK ", "<LINKDEAD>",
    // "OFFLINE MODE", " TRADER") hold no lowercase letter and no
    // punctuation, unlike a chat line that quotes an entry.
    std::size_t open = message->find('[');
    // The entry's '[' must come within the first 20 bytes of the message, after flag letters only.
    if (open == std::string_view::npos || open > 20)
        return std::nullopt;
    for (char c : message->substr(0, open))
        if (!IsFlagLetter(c))
            return std::nullopt;
    std::string_view rest = message->substr(open + 1);
    const std::size_t close = rest.find("] ");
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string_view entry = rest.substr(0, close);
    const std::string_view after = rest.substr(close + 2);
    // The name must end the line or be followed by a blank, so "Bob" does not match a line for
    // "Bobby".
    if (!after.starts_with(charName) || (after.size() > charName.size() && after[charName.size()] != ' '))
        return std::nullopt;
    // "ANONYMOUS" and a role without a level say nothing of the class.
    std::size_t digits = 0;
    while (digits < entry.size() && entry[digits] >= '0' && entry[digits] <= '9')
        ++digits;
    // For "60 Warlock", digits is 2 and entry[2] is a blank, giving level 60 and word "Warlock",
    // hence Necromancer. "ANONYMOUS" has no digits, and "60 " has nothing after the blank.
    if (digits == 0 || digits > 3 || digits + 1 >= entry.size() || entry[digits] != ' ')
        return std::nullopt;
    int level = 0;
    for (std::size_t i = 0; i < digits; ++i)
        level = level * 10 + (entry[i] - '0');
    std::string_view word = entry.substr(digits + 1);
    // Today's titles carry the class: "Huntmaster (Ranger)".
    if (word.ends_with(')')) {
        const std::size_t paren = word.rfind(" (");
        if (paren == std::string_view::npos)
            return std::nullopt;
        // In "Huntmaster (Ranger)" the " (" is at 10, so the 6 bytes from 12 give "Ranger"; a ')'
        // without " (" rejects the line.
        word = word.substr(paren + 2, word.size() - paren - 3);
    }
    std::optional<std::string_view> className = ClassOfWord(word);
    // A level of 0, as in "0 Warrior", is turned down like an unknown word.
    if (!className || level < 1)
        return std::nullopt;
    return WhoSighting{*className, level};
}

std::optional<std::string_view> ClassOfDecidingSkill(std::string_view skill) {
    for (const DecidingSkill& deciding : kDecidingSkills)
        if (skill == deciding.skill)
            return deciding.className;
    return std::nullopt;
}

std::string_view SourceWord(ClassSource source) { return kSourceWords[static_cast<std::size_t>(source)]; }

// Precedence is who over set over inferred; between equal sources the newer wins, except that a
// newer inferred class never replaces a kept one.
std::optional<CharacterClass> MergeClass(std::optional<CharacterClass> kept, const CharacterClass& learned) {
    if (!kept || learned.source == ClassSource::Who)
        return learned;
    if (kept->source == ClassSource::Who || learned.source == ClassSource::Inferred)
        return kept;
    return learned;
}

ClassTracker::ClassTracker(std::string charName, std::optional<CharacterClass> stored)
    : charName_(std::move(charName)), current_(std::move(stored)) {}

// Returns the level of a /who sighting of this character, and 0 for every other line.
int ClassTracker::OnLine(std::string_view line) {
    if (std::optional<WhoSighting> who = ParseWhoLine(line, charName_)) {
        current_ = MergeClass(current_, {std::string(who->className), who->level, ClassSource::Who});
        return who->level;
    }
    if (current_)
        return 0; // an inferred class never replaces one already known
    // A zero from MessageAt means no skill-up phrase; otherwise p - 1 is where the phrase starts,
    // so rest begins just past it.
    const std::size_t p = MessageAt(line, phrases::kSkillUp);
    if (p == 0)
        return 0;
    const std::string_view rest = line.substr(p - 1 + phrases::kSkillUp.size());
    // The skill's name runs up to the '!'; a line without one teaches nothing.
    const std::size_t bang = rest.find('!');
    if (bang == std::string_view::npos)
        return 0;
    if (std::optional<std::string_view> decided = ClassOfDecidingSkill(rest.substr(0, bang)))
        current_ = CharacterClass{std::string(*decided), 0, ClassSource::Inferred};
    return 0;
}

std::optional<CharacterClass> ScanLogForClass(const std::filesystem::path& log, std::string_view charName,
                                              std::optional<CharacterClass> stored) {
    // Binary, so the bytes reach the cutter as the file holds them.
    std::ifstream in(log, std::ios::binary);
    if (!in)
        throw Error(log, 0, "the log cannot be read" + SystemReason());
    ClassTracker tracker{std::string(charName), std::move(stored)};
    // Lines are cut as the run cuts them, and of a line longer than any game
    // message only its start is kept, so that one huge line never fills
    // memory and the class comes out as a run would find it.
    struct Sink {
        ClassTracker& tracker;
        void Line(std::string_view line, const char*, LogLineCutter::Stands) { tracker.OnLine(line); }
        void Spill(std::string_view) {}
    } sink{tracker};
    // Lines are cut at 1 MiB, the file read in 64 KiB chunks held on the heap.
    LogLineCutter cutter(1 << 20);
    std::unique_ptr<char[]> chunk(new char[1 << 16]);
    // The last, short read sets end of file but still counts its bytes in gcount, so they are cut
    // before the loop ends.
    while (in) {
        in.read(chunk.get(), 1 << 16);
        const auto got = static_cast<std::size_t>(in.gcount());
        cutter.Cut(chunk.get(), chunk.get() + got, sink);
    }
    // Only bad() is a read error: end of file also sets failbit and is the normal end.
    if (in.bad())
        throw Error(log, 0, "the log cannot be read" + SystemReason());
    // The last line may lack its end: the class is read from it all the same.
    if (cutter.InLine())
        tracker.OnLine(cutter.Unfinished());
    return tracker.current();
}

std::optional<CharacterClass> ParseClassFile(std::string_view bytes, const std::filesystem::path& file) {
    FieldReader reader(bytes, file);
    // An empty file means no stored class, not an error.
    if (reader.AtEnd())
        return std::nullopt;
    CharacterClass cls;
    const std::string name = reader.Text();
    std::optional<std::string_view> known = ClassOfWord(name);
    // Only the class name itself is accepted: a title or "Shadowknight" maps to another name and
    // is refused.
    if (!known || *known != name)
        throw Error(file, reader.line(), "\"" + name + "\" is not a class of the game");
    cls.className = name;
    cls.levelShown = reader.Int16();
    const std::string word = reader.Text();
    bool found = false;
    // No break is needed, as the three words differ and at most one matches.
    for (std::size_t i = 0; i < kSourceWords.size(); ++i)
        if (word == kSourceWords[i]) {
            cls.source = static_cast<ClassSource>(i);
            found = true;
        }
    if (!found)
        throw Error(file, reader.line(), "\"" + word + "\" is not who, inferred or set");
    return cls;
}

// The record holds the same fields in the same order as ParseClassFile reads them back.
std::string ClassFileBytes(const CharacterClass& cls) {
    RecordWriter records;
    records.Text(cls.className).Number(cls.levelShown).Text(SourceWord(cls.source)).EndRecord();
    return records.bytes();
}

std::optional<CharacterClass> ReadClassFile(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file, or a failing existence check, gives no class; a file that is there but
    // malformed throws from ParseClassFile.
    if (!std::filesystem::exists(file, ec))
        return std::nullopt;
    return ParseClassFile(ReadWholeFile(file), file);
}

void WriteClassFile(const std::filesystem::path& file, const CharacterClass& cls) {
    ReplaceFile(file, ClassFileBytes(cls));
}

} // namespace tabrinth
