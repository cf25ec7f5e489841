#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tabrinth {

// Every per-character file, named from the server number and the character
// name. The log and its backup sit in the folder where the log was found;
// the others in the data folder under the game folder.
struct CharacterFiles {
    std::string serverNumber;
    std::string charName;
    std::filesystem::path eqDirectory;
    std::filesystem::path log;
    std::filesystem::path logBackup;
    std::filesystem::path dataFolder;
    std::filesystem::path sheetData;   // .dat
    std::filesystem::path report;      // .txt
    std::filesystem::path sheetBackup; // .bak
    std::filesystem::path kills;       // .kll
    std::filesystem::path deaths;      // .dth
    std::filesystem::path factions;    // .fct
    std::filesystem::path zoneTimes;   // .zon
    std::filesystem::path levelTimes;  // .lvl
    std::filesystem::path options;     // .cfg
    std::filesystem::path characterClass; // .cls, the class and where it came from
    std::filesystem::path experience;     // .exp, experience per level
    std::filesystem::path recaps;         // .rcp, the lines before each recent death
    std::filesystem::path sessions;       // .ses, the evenings of play
    std::filesystem::path toldEvents;     // .evt, what the last counting runs told, for every follow
    // With Keep Log: where each log was handled up to.
    std::filesystem::path place;          // .plc
    std::filesystem::path history;        // .hst, appended by counting runs
    std::filesystem::path historyPending; // .hst.new, a run's records until its commit appends them
    // While a run commits its outputs: what it replaces and how far the log
    // was handled, and the lines kept from the log while it is emptied.
    std::filesystem::path journal;      // .jnl
    std::filesystem::path journalTail;  // .jnt
    std::filesystem::path journalTail2; // .jnu, where a recovery puts the rest together anew
    // Held by whatever works on these files, so that only one does at a
    // time. It stays when the character is deleted.
    std::filesystem::path lock; // .lck
};

inline constexpr const char* kDataFolderName = "Tabrinth";

std::filesystem::path DataFolder(const std::filesystem::path& eqDirectory);

// logPath: the log the character was found by; empty means the name rebuilt
// from the server number and the character name in the game folder.
// The files a run replaces through temporary files: the sheet data, the
// sheet report, the five statistics files, the place, the history, the
// experience, the death recaps, the sessions and the class.
std::vector<std::filesystem::path> RunOutputFiles(const CharacterFiles& files);

CharacterFiles MakeCharacterFiles(const std::filesystem::path& eqDirectory, const std::string& serverNumber,
                                  const std::string& charName, const std::filesystem::path& logPath = {});

// Whether a log file name (in the game folder or its Logs folder) is one of
// this character's: a log of the old kind with the same server number, or
// of today's kind with the same server word.
bool IsLogOfCharacter(const CharacterFiles& files, const std::string& logFileName);

// Refuses, before a run changes anything, what would make it fail once it
// has committed or write outside the data folder: anything but a regular file
// where one of the character's files belongs (a link included; the log alone
// may be a link to a regular file), a path too long for the file system, a
// history that cannot be written to. Clears the read-only attribute Windows
// may have given the program's own files, which would stop their replacing.
void CheckCharacterFiles(const CharacterFiles& files);

// Deletes the character's own files in the data folder, in the order .dat,
// .txt, .bak, .kll, .dth, .fct, .cfg, .lvl, .zon, .hst, .exp, .rcp, .ses, .evt; the game's log and its
// backup are never touched. A file that is not there is passed over; one that
// is there but cannot be deleted is kept in the list returned. Holds the
// character's lock while it works (throws CharacterBusy when a run holds it).
std::vector<std::filesystem::path> DeleteCharacterFiles(const CharacterFiles& files);

} // namespace tabrinth
