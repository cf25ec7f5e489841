#pragma once

#include "core/generate_run.h"

#include <QCommandLineParser>
#include <filesystem>
#include <optional>
#include <string>

namespace tabrinth {

// A mistake on the command line: told with a pointer to --help, exit 2.
struct UsageError;
// --last N: how many of the newest to show (0: all); what names them in the
// refusal ("deaths", "sessions").
std::size_t LastOption(const QCommandLineParser& parser, const char* what);

struct UsageError {
    std::string message;
};

// Every option any command takes, for the parser.
void AddOptions(QCommandLineParser& parser);

// The Options section of --help.
std::string OptionsHelp();

// Throws UsageError when the option is missing or empty.
void Require(const QCommandLineParser& parser, const char* name);

// Text from the command line for a data file, refused before anything runs
// when the file could not hold it.
std::string Stored(const QCommandLineParser& parser, const char* option, bool lineBreaksAllowed);

// A character name or server as the file system writes it; one that could
// name a file elsewhere is refused.
std::string NameText(const QString& value, const char* option);

// The --options list; unknown words and clear-log with keep-log are refused.
RunOptions ParseOptionList(const QString& list);

// --eq-dir, else the game folder stored in the settings file.
std::filesystem::path GameFolder(const QCommandLineParser& parser, const std::filesystem::path& programDir);

// --program-dir, else the program's own folder.
std::filesystem::path ProgramFolderOf(const QCommandLineParser& parser);

// --server when given.
std::optional<std::string> ServerArgument(const QCommandLineParser& parser);

} // namespace tabrinth
