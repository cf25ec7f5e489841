#pragma once

#include "core/character_files.h"
#include "settings/catalogue.h"

#include <QCommandLineParser>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tabrinth {

// The stored character as the window would find it: server number as the
// list gives it, and the log the list found.
struct Character {
    std::filesystem::path programDir;
    std::filesystem::path eqDirectory;
    CharacterFiles files;
    std::string name;
    std::string server;
    std::optional<std::string> listedServerName; // as the list shows it
};

// Only a character the list shows: its name and server come from a log file
// name, so they can never lead outside the game folder and the data folder.
Character CharacterOfRow(const CatalogueRow& row, const std::filesystem::path& programDir,
                         const std::filesystem::path& eqDirectory);

// Every --name given, with the one --server (and --log) for all of them.
std::vector<Character> FindCharacters(const QCommandLineParser& parser);

// The one --name given.
Character FindCharacter(const QCommandLineParser& parser);

// Whom the command being run acts on, as the list names it ("Thornwick
// (48)"), for the line a failure is told in: empty unless the command has
// looked up exactly one character. RunCli forgets it before each command.
std::string CharacterInHand();
void ForgetCharacterInHand();

// Whether the --server given names the row's server: its number (48, 048),
// its short name (xegony) or the name the list shows (Xegony, Tarren Vale),
// in any case.
bool IsServerOf(const CatalogueRow& row, const std::string& server);

// The stored sheet report; refused before the first generate.
std::string StoredSheet(const CharacterFiles& files);

// Before the first run nothing is known of a character, not even its
// level: the views that read its files say so rather than show level 1.
void RequireGenerated(const CharacterFiles& files);

} // namespace tabrinth
