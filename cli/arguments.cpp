/*
 * Keeps every command-line option in one table, which both registers the options with
 * QCommandLineParser and lays out their --help text. The helpers below turn the parsed values into
 * checked program inputs. They throw UsageError when the command line is used wrongly, and Error
 * when a value or the stored settings cannot be used. AddOptions must run on the parser before any
 * helper here asks it for a value.
 */
#include "cli/arguments.h"

#include "cli/terminal_text.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "settings/character_names.h"
#include "settings/program_settings.h"
#include "text/error.h"

#include <algorithm>
#include <array>
#include <string_view>

// Where the description of follow --json is installed: beside the programs
// in the Windows folder, among the package's documents elsewhere.
#ifdef _WIN32
#define TABRINTH_EVENT_DOCS "docs\\follow-events-v1.md beside tabrinth-cli.exe"
#else
// The path is pasted into the --json help text by adjacent-literal concatenation, so
// TABRINTH_DOC_DIR has to expand to a string literal.
#define TABRINTH_EVENT_DOCS TABRINTH_DOC_DIR "/follow-events-v1.md"
#endif

namespace tabrinth {
namespace {

// One row of kOptions: the long name without its dashes, the value's placeholder in --help, and
// the help text that OptionsHelp lays out.
struct Option {
    const char* name;
    const char* value; // "" for a switch
    const char* help;  // its lines in --help ('\n' between them); nullptr: not listed
};

// In the order --help lists them.
constexpr std::array kOptions = {
    Option{"eq-dir", "DIR", "The game folder (default: the one stored in the settings file)."},
    Option{"program-dir", "DIR", "The folder of the settings file and the server name file."},
    Option{"server", "SS",
           "The character's server: its number, its short name or the name the\n"
           "list shows, in any case; needed only when the name is on more than\n"
           "one server."},
    Option{"name", "NAME", "The character's name (any case when only one character has it)."},
    Option{"log", "PATH",
           "The character's log, or the folder it is in (the game folder or\n"
           "its Logs folder), when two logs give the same name and server."},
    Option{"options", "LIST",
           "Comma-separated: clear-log,spoiler,fishes,kills,faction,time,keep-log\n"
           "(\"\" turns all off; default: the character's options file)."},
    Option{"comment", "TEXT", "The comment for the sheet (default: the stored comment)."},
    Option{"server-name", "TEXT", "The server name for the sheet (default: from the server name file)."},
    Option{"quiet", "", "Print no sheet."},
    Option{"pdf", "FILE", "The PDF file print writes."},
    Option{"yes", "", "Confirms delete."},
    Option{"once", "", "follow: count what is new, tell what it counted and end."},
    Option{"replay", "",
           "follow: print each event of what the log held when following\n"
           "started, rather than one line that sums it up."},
    Option{"kind", "KIND", "The chart: skills, levels, zones, kills or experience."},
    Option{"png", "FILE", "The PNG file chart writes."},
    Option{"svg", "FILE", "The SVG file chart writes."},
    Option{"axis", "AXIS",
           "What the skills, levels and experience charts run along: calendar\n"
           "(default) or play-time, the hours played, which leaves out the time\n"
           "between sittings (pauses of over 30 minutes)."},
    Option{"skills", "LIST",
           "Comma-separated skills the skills chart draws (default: the\n"
           "five raised most often)."},
    Option{"format", "FORMAT", "json, or csv: one table a file."},
    Option{"out", "FILE",
           "export: the JSON file, or the folder of the CSV files, named\n"
           "NAME_SS_TABLE.csv (default: standard output; CSV tables\n"
           "one after another). profile: the page, - for standard output;\n"
           "with --all the folder of the pages."},
    Option{"all", "", "profile: a page for every character of the game folder, and index.html."},
    Option{"force", "", "export, profile: replace files that are there already."},
    Option{"json", "",
           "skills, progress, deaths, sessions, overview: write JSON; follow: one JSON\n"
           "object per event and line (JSON Lines), described with its schema\n"
           "in " TABRINTH_EVENT_DOCS "\n"
           "(docs/follow-events-v1.md in the source)."},
    Option{"last", "N",
           "deaths: only the last N deaths (default: all kept, up to 50);\n"
           "sessions: only the last N sessions (default: all kept, up to 1000)."},
    Option{"all-playing", "", "follow: every character whose log was written in the last 10 minutes."},
    Option{"class", "CLASS",
           "skills: set the character's class (as /who writes it below level\n"
           "51, e.g. Warrior); the class the log's own /who shows still wins."},
};

// The words must stay in the same order as the flags array in ParseOptionList, because word i sets
// flag i.
constexpr std::array<const char*, 7> kOptionWords = {"clear-log", "spoiler", "fishes",  "kills",
                                                     "faction",   "time",    "keep-log"};

} // namespace

// Qt gets an empty description for each option, because OptionsHelp writes the help text instead.
// An empty value name makes a switch, so --quiet takes no argument while --eq-dir does. -h/--help
// and --version are registered here but are not in the table, so OptionsHelp does not list them.
void AddOptions(QCommandLineParser& parser) {
    for (const Option& option : kOptions)
        parser.addOption({option.name, "", option.value});
    parser.addOption({{"h", "help"}, ""});
    parser.addOption({"version", ""});
}

// Each head is padded with spaces to column 22, and Indented puts the help text after it. For
// example, "  --eq-dir DIR" is 14 characters and gets 8 spaces. Later help lines get 22 spaces in
// place of the head.
std::string OptionsHelp() {
    constexpr std::size_t kColumn = 22; // where the help text starts
    std::string help;
    for (const Option& option : kOptions) {
        std::string head = std::string("  --") + option.name + (*option.value ? std::string(" ") + option.value : "");
        head.resize(kColumn, ' ');
        help += Indented(option.help, head, std::string(kColumn, ' '));
    }
    return help;
}

// An option that is given with an empty value fails the same way as an option that is missing.
void Require(const QCommandLineParser& parser, const char* name) {
    if (!parser.isSet(name) || parser.value(name).isEmpty())
        throw UsageError{std::string("--") + name + " is required"};
}

// Converts the option's value to its stored text form. A problem in the conversion becomes an
// Error that names the option and says nothing was changed.
std::string Stored(const QCommandLineParser& parser, const char* option, bool lineBreaksAllowed) {
    const StoredText text = ToStoredText(parser.value(option), lineBreaksAllowed);
    if (!text.problem.isEmpty())
        throw Error(std::string("--") + option + " " + text.problem.toStdString() + "; nothing was changed");
    return text.bytes;
}

// Any problem NameProblem reports is prefixed with the option's name, for example "--server ...".
std::string NameText(const QString& value, const char* option) {
    std::string name = ToName(value);
    if (const std::string problem = NameProblem(name); !problem.empty())
        throw Error(std::string("--") + option + " " + problem);
    return name;
}

// Splitting skips empty parts, so "" or ",," leaves every flag as a default RunOptions has it.
// Each word is trimmed, so "kills, time" sets Kills and Time, and a repeated word is harmless. An
// unknown word stops parsing with a UsageError.
RunOptions ParseOptionList(const QString& list) {
    RunOptions options;
    std::array<bool*, 7> flags = {&options.ClearLog, &options.Spoiler, &options.Fishes, &options.Kills,
                                  &options.Faction,  &options.Time,    &options.KeepLog};
    for (const QString& word : list.split(',', Qt::SkipEmptyParts)) {
        const std::string w = word.trimmed().toStdString();
        bool known = false;
        for (std::size_t i = 0; i < kOptionWords.size(); ++i) {
            if (w == kOptionWords[i]) {
                *flags[i] = true;
                known = true;
            }
        }
        if (!known)
            throw UsageError{"unknown option word '" + w + "' in --options"};
    }
    // The two flags are checked only after every word has been read, so the order of the words
    // does not matter.
    if (options.ClearLog && options.KeepLog)
        throw UsageError{"clear-log and keep-log exclude each other"};
    return options;
}

std::filesystem::path GameFolder(const QCommandLineParser& parser, const std::filesystem::path& programDir) {
    if (parser.isSet("eq-dir"))
        return ToPath(parser.value("eq-dir"));
    // The command line only reads the settings: a folder never set up is
    // left as it was.
    std::optional<std::filesystem::path> stored = ReadStoredDirectory(programDir);
    if (!stored)
        throw Error(programDir / kSettingsFileName, 0, "no game folder is stored; give one with --eq-dir");
    return *stored;
}

// QCommandLineParser gives an empty string when --program-dir is not set, and ProgramFolder
// receives that empty value.
std::filesystem::path ProgramFolderOf(const QCommandLineParser& parser) {
    return ProgramFolder(parser.value("program-dir"));
}

// There are three outcomes: absent gives nullopt, a given but empty value is a usage error, and
// any other value is checked as a name.
std::optional<std::string> ServerArgument(const QCommandLineParser& parser) {
    if (!parser.isSet("server"))
        return std::nullopt;
    Require(parser, "server");
    return NameText(parser.value("server"), "server");
}

// Returns 0 when --last is absent; given values are 1 or more, so 0 cannot come from the option.
// toInt fails on text that is not a number or is out of range, and 0 or a negative number is
// rejected too. For example, "--last 5" returns 5.
std::size_t LastOption(const QCommandLineParser& parser, const char* what) {
    if (!parser.isSet("last"))
        return 0;
    bool ok = false;
    const int n = parser.value("last").toInt(&ok);
    if (!ok || n < 1)
        throw UsageError{std::string("--last takes a number of ") + what + ", 1 or more"};
    return static_cast<std::size_t>(n);
}

} // namespace tabrinth
