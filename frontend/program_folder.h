#pragma once

#include <QString>
#include <filesystem>

namespace tabrinth {

// The folder of the settings file and the server name file: the one given on
// the command line, else the executable's folder when it can be written (a
// portable copy, not an installed program), else the per-user
// application-data folder.
std::filesystem::path ProgramFolder(const QString& requested);

// The per-user settings folder: one folder named for the program in the
// user's configuration folder (%LOCALAPPDATA%\tabrinth on Windows,
// ~/.config/tabrinth elsewhere). Earlier versions kept the files one level
// deeper, in tabrinth\tabrinth: those are carried over the first time.
std::filesystem::path UserSettingsFolder();

// Moves each file of an earlier settings folder into the current one, unless
// the current one already has a file of that name, and removes the earlier
// folder once it is empty. Nothing is lost when a move fails: the file stays
// where it was.
void CarrySettingsOver(const std::filesystem::path& from, const std::filesystem::path& to);

// The folder of the data files that come with the program (the skill caps):
// beside the executable, one level up (the build tree and a portable copy),
// or the installed share folder (../share/tabrinth/data). Empty when none of
// them holds one.
std::filesystem::path DataFilesFolder();

// Whether a program in this folder was installed for the whole system
// (Program Files on Windows; /usr, /opt and the like elsewhere).
bool IsInstalledProgramFolder(const QString& folder);

// Paths as Qt strings, through the system's decoding of file names (UTF-16
// on Windows).
std::filesystem::path ToPath(const QString& text);
QString FromPath(const std::filesystem::path& path);

} // namespace tabrinth
