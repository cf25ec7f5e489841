#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tabrinth {

// A class as /who writes it below level 51, and the titles it shows in its
// place from the given levels on.
struct ClassTitle {
    std::string_view title;
    std::string_view className;
    int fromLevel;
};

// Every class the game has, in its own order (Warrior 1 ... Berserker 16).
std::span<const std::string_view> ClassNames();
std::span<const ClassTitle> ClassTitles();

// The class a /who word names: a class name ("Shadow Knight", or the
// "Shadowknight" of later clients) or a title ("Warlord"); nothing for any
// other word.
std::optional<std::string_view> ClassOfWord(std::string_view word);

// What the game says of the character itself in a /who line.
struct WhoSighting {
    std::string_view className;
    int level = 0;
};

// The class and level a /who line shows for the character named, e.g.
// "[Sun Dec 13 10:00:00 2026] [60 Warlord] Thornwick (Barbarian) <Guild>" or
// today's "[105 Huntmaster (Ranger)] Thornwick (Halfling) ZONE: ...". Nothing
// for an anonymous entry, another character's entry, or the same words
// quoted inside a message.
std::optional<WhoSighting> ParseWhoLine(std::string_view line, std::string_view charName);

// The class a skill-up decides: a skill only one class can learn. The list
// is short on purpose: a skill several classes share (Meditate) decides
// nothing, and neither does one that a log may show for another class
// (Backstab), so that no log ever names a wrong class.
std::optional<std::string_view> ClassOfDecidingSkill(std::string_view skill);

// Where the class the program uses came from; earlier entries give way to
// later ones.
enum class ClassSource { Inferred, Set, Who };
std::string_view SourceWord(ClassSource source);

struct CharacterClass {
    std::string className;
    int levelShown = 0; // the level the last /who showed; 0 when none did
    ClassSource source = ClassSource::Inferred;
    friend bool operator==(const CharacterClass&, const CharacterClass&) = default;
};

// What a class learned later does to the one kept: /who always replaces it
// (the latest line counts), a class the player set replaces all but /who, an
// inferred class only fills a gap. Applying the lines of a log in pieces thus
// gives what one pass over the whole gives.
std::optional<CharacterClass> MergeClass(std::optional<CharacterClass> kept, const CharacterClass& learned);

// Follows the lines of a log (or a range of them) for the class: the
// character's own /who lines and its skill-ups. Start it with what the
// character's class file holds so that runs over pieces of a log agree with
// one run over the whole.
class ClassTracker {
public:
    ClassTracker(std::string charName, std::optional<CharacterClass> stored = std::nullopt);
    // The level the line shows when it is the character's own /who line, 0
    // for any other line.
    int OnLine(std::string_view line);
    const std::optional<CharacterClass>& current() const noexcept { return current_; }

private:
    std::string charName_;
    std::optional<CharacterClass> current_;
};

// Scans a whole log file line by line. Throws Error when it cannot be read.
std::optional<CharacterClass> ScanLogForClass(const std::filesystem::path& log, std::string_view charName,
                                              std::optional<CharacterClass> stored = std::nullopt);

// The class file, Skills_SS_Name.cls: one record of three fields, the class,
// the level /who showed and the source word (who, inferred or set). A
// missing or empty file holds nothing; anything else malformed throws Error
// naming the file and line.
std::optional<CharacterClass> ParseClassFile(std::string_view bytes, const std::filesystem::path& file);
std::string ClassFileBytes(const CharacterClass& cls);
std::optional<CharacterClass> ReadClassFile(const std::filesystem::path& file);
void WriteClassFile(const std::filesystem::path& file, const CharacterClass& cls);

} // namespace tabrinth
