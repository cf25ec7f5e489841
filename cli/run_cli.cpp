#include "cli/run_cli.h"

#include "core/character_class.h"
#include "core/character_data.h"
#include "core/character_files.h"
#include "core/character_lock.h"
#include "core/clock.h"
#include "core/generate_run.h"
#include "core/sheet_data.h"
#include "frontend/character_export.h"
#include "frontend/program_folder.h"
#include "frontend/progress_summary.h"
#include "frontend/skills_report.h"
#include "frontend/user_text.h"
#include "settings/catalogue.h"
#include "settings/character_names.h"
#include "settings/character_options.h"
#include "settings/program_settings.h"
#include "settings/rulesets.h"
#include "settings/server_names.h"
#include "text/error.h"
#include "text/files.h"
#include "text/numbers.h"
#ifdef TABRINTH_WITH_CHARTS
#include "ui/chart_views.h"
#endif
#include "core/run_events.h"
#include "frontend/event_json.h"
#include "frontend/log_follower.h"
#include "frontend/overview.h"
#include "text/path_text.h"
#include "ui/sheet_printer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QPrinter>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <limits>
#include <mutex>
#include <optional>
#include <tuple>

namespace tabrinth {
namespace {

constexpr const char* kUsage = R"(Usage:
  tabrinth-cli generate [--server SS] --name NAME [--eq-dir DIR] [--program-dir DIR]
                        [--options LIST] [--comment TEXT] [--server-name TEXT] [--quiet]
  tabrinth-cli list [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli overview [--json] [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli follow [--server SS] (--name NAME [--name NAME ...] | --all-playing) [--json]
                      [--options LIST] [--once] [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli display [--server SS] --name NAME [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli print [--server SS] --name NAME --pdf FILE [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli delete [--server SS] --name NAME --yes [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli set-server --server SS --server-name TEXT [--program-dir DIR]
  tabrinth-cli chart [--server SS] --name NAME --kind skills|levels|zones|kills|experience
                     (--png FILE | --svg FILE) [--skills LIST] [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli export [--server SS] --name NAME --format json|csv [--out FILE] [--force]
                      [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli skills --server SS --name NAME [--json] [--class CLASS] [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli progress [--server SS] --name NAME [--json] [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli deaths [--server SS] --name NAME [--last N] [--json] [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli --help | --version

Commands:
  generate   Bring a character's files up to date from its log and print its sheet.
  list       List the characters that have logs: name, server number, server name.
  overview   Every character at a glance, from its files alone: class, level, zone, when
             it last played, play time in all and in the last 7 days, kills, deaths, the
             skill raised most in the last 7 days and its options.
  follow     Count what the game writes as it writes it (with keep-log), printing one
             event per line, until Ctrl+C; --once handles what is new and ends.
             Several --name (one --server for all) or --all-playing (every character
             whose log was written in the last 10 minutes) follow several at once.
  display    Print the character's stored sheet.
  print      Write the stored sheet as the window prints it, to a PDF file.
  delete     Erase the character's files in the data folder (never its log).
  set-server Give a server number a name in the server name file.
  chart      Draw one view of the character's charts to a PNG or SVG file.
  export     Write everything known of the character as JSON or CSV.
  skills     Every skill with its value, its cap at the character's level and the class
             maximum, marked capped, behind (20 or more under the cap) or maxed.
  progress   The level, the share of it gained so far, the experience rate per hour
             played, the estimate to the next level, ability points and recent deaths.
             The estimate assumes the pace of the current level goes on: the shares
             the game wrote on it over the time played on it, once there are 5 gains
             and 10 minutes; a game that writes no shares is estimated from the
             average time of the last 3 levels. Counted by counting runs only.
  deaths     What happened before each recent death: the lines of the 30 seconds
             before it that bear on it (damage, spells, misses), at most 40.

Options:
  --eq-dir DIR        The game folder (default: the one stored in the settings file).
  --program-dir DIR   The folder of the settings file and the server name file.
  --server SS         The character's server number or short name, as the list shows it;
                      needed only when the name is on more than one server.
  --name NAME         The character's name (any case when only one character has it).
  --log PATH          The character's log, or the folder it is in (the game folder or
                      its Logs folder), when two logs give the same name and server.
  --options LIST      Comma-separated: clear-log,spoiler,fishes,kills,faction,time,keep-log
                      ("" turns all off; default: the character's options file).
  --comment TEXT      The comment for the sheet (default: the stored comment).
  --server-name TEXT  The server name for the sheet (default: from the server name file).
  --quiet             Print no sheet.
  --pdf FILE          The PDF file print writes.
  --yes               Confirms delete.
  --once              follow: handle what is new, print its events and end.
  --kind KIND         The chart: skills, levels, zones, kills or experience.
  --png FILE          The PNG file chart writes.
  --svg FILE          The SVG file chart writes.
  --skills LIST       Comma-separated skills the skills chart draws (default: the
                      five raised most often).
  --format FORMAT     json, or csv: one table a file.
  --out FILE          The JSON file, or the folder of the CSV files, named
                      NAME_SS_TABLE.csv (default: standard output; CSV tables
                      one after another).
  --force             export: replace files that are there already.
  --json              skills, progress, deaths, overview: write JSON; follow: one JSON
                      object per event and line (JSON Lines; docs/follow-events-v1.md).
  --last N            deaths: only the last N deaths (default: all kept, up to 50).
  --all-playing       follow: every character whose log was written in the last 10 minutes.
  --class CLASS       skills: set the character's class (as /who writes it below level
                      51, e.g. Warrior); the class the log's own /who shows still wins.
)";

constexpr std::array<const char*, 7> kOptionWords = {"clear-log", "spoiler", "fishes",  "kills",
                                                     "faction",   "time",    "keep-log"};

struct UsageError {
    std::string message;
};

// Text from the game or the files as a terminal gets it. The game writes no
// control bytes, but a file edited by hand may hold them, and on a terminal
// they move the cursor, recolour or retitle it: each becomes '?'. The CR LF
// line ends of the text stay.
std::string ForTerminal(std::string_view text) {
    std::string shown(text);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto c = static_cast<unsigned char>(shown[i]);
        if (c == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n')
            ++i;
        else if (c < 0x20 || c == 0x7F)
            shown[i] = '?';
    }
    return shown;
}

// Lines ending in LF alone, made safe line by line.
std::string ForTerminalLines(std::string_view text) {
    std::string shown;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        shown += ForTerminal(text.substr(from, end - from));
        if (end < text.size())
            shown += '\n';
        from = end + 1;
    }
    return shown;
}

// Text from the command line for a data file, refused before anything runs
// when the file could not hold it.
std::string Stored(const QCommandLineParser& parser, const char* option, bool lineBreaksAllowed) {
    const StoredText text = ToStoredText(parser.value(option), lineBreaksAllowed);
    if (!text.problem.isEmpty())
        throw Error(std::string("--") + option + " " + text.problem.toStdString() + "; nothing was changed");
    return text.bytes;
}

// A character name or server as the file system writes it; one that could
// name a file elsewhere is refused.
std::string NameText(const QString& value, const char* option) {
    std::string name = ToName(value);
    if (const std::string problem = NameProblem(name); !problem.empty())
        throw Error(std::string("--") + option + " " + problem);
    return name;
}

std::string NameArgument(const QCommandLineParser& parser, const char* option) {
    std::string name = ToName(parser.value(option));
    if (const std::string problem = NameProblem(name); !problem.empty())
        throw Error(std::string("--") + option + " " + problem);
    return name;
}

// Draws a bar on the terminal only when the percent shown changes.
class TerminalProgress final : public RunObserver {
public:
    TerminalProgress(std::ostream& err, bool enabled) : err_(err), enabled_(enabled) {}
    void Progress(double, int percent) override {
        if (!enabled_ || percent < 0 || percent == shown_)
            return;
        shown_ = percent;
        const int filled = percent / 4;
        err_ << '\r' << ProgressCaption(percent) << " [" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(25 - std::min(filled, 25)), ' ') << ']' << std::flush;
    }
    void RunFinished(const std::string&) override { Clear(); }
    void Clear() {
        if (enabled_ && shown_ >= 0)
            err_ << '\r' << std::string(60, ' ') << '\r' << std::flush;
        shown_ = -1;
    }
    std::string sheet;

private:
    std::ostream& err_;
    bool enabled_;
    int shown_ = -1;
};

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
    if (options.ClearLog && options.KeepLog)
        throw UsageError{"clear-log and keep-log exclude each other"};
    return options;
}

std::filesystem::path GameFolder(const QCommandLineParser& parser, const std::filesystem::path& programDir) {
    if (parser.isSet("eq-dir"))
        return ToPath(parser.value("eq-dir"));
    std::optional<std::filesystem::path> stored = LoadStoredDirectory(programDir);
    if (!stored)
        throw Error(programDir / kSettingsFileName, 0, "no game folder is stored; give one with --eq-dir");
    return *stored;
}

int List(const QCommandLineParser& parser, std::ostream& out, std::ostream& err) {
    const std::filesystem::path programDir = ProgramFolder(parser.value("program-dir"));
    const CharacterCatalogue catalogue = ListCharacters(GameFolder(parser, programDir), programDir);
    for (const auto& row : catalogue.rows())
        out << ForTerminal(row.CharName) << '\t' << ForTerminal(row.ServerNumber) << '\t' << ForTerminal(row.ServerName)
            << '\n';
    // Told, not fatal: the other characters are listed all the same.
    for (const auto& log : catalogue.passedOver())
        err << "tabrinth-cli: passed over " << ForTerminal(FromPath(log.log).toStdString()) << ": " << log.reason
            << "\n";
    return 0;
}

int Overview(const QCommandLineParser& parser, std::ostream& out, std::ostream& err) {
    const std::filesystem::path programDir = ProgramFolder(parser.value("program-dir"));
    const std::filesystem::path eqDirectory = GameFolder(parser, programDir);
    const CharacterCatalogue catalogue = ListCharacters(eqDirectory, programDir);
    const std::vector<OverviewRow> rows = BuildOverview(catalogue, eqDirectory, QDateTime::currentDateTime());
    if (parser.isSet("json")) {
        out << OverviewJson(rows);
    } else {
        // Names and zones from the files, line by line as a terminal gets them.
        const std::string text = OverviewText(rows);
        for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
            out << ForTerminal(std::string_view(text).substr(from, end - from)) << '\n';
    }
    out << std::flush;
    for (const auto& log : catalogue.passedOver())
        err << "tabrinth-cli: passed over " << ForTerminal(FromPath(log.log).toStdString()) << ": " << log.reason
            << "\n";
    return 0;
}

void Require(const QCommandLineParser& parser, const char* name) {
    if (!parser.isSet(name) || parser.value(name).isEmpty())
        throw UsageError{std::string("--") + name + " is required"};
}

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

QString Folded(const std::string& name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded();
}

// How many single-letter edits turn one name into the other, whatever the case.
std::size_t EditDistance(const QString& a, const QString& b) {
    std::vector<std::size_t> row(static_cast<std::size_t>(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = static_cast<std::size_t>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[static_cast<std::size_t>(j)];
            row[static_cast<std::size_t>(j)] =
                std::min({above + 1, row[static_cast<std::size_t>(j) - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row.back();
}

// "Thornwick (48)"
std::string Listed(const CatalogueRow& row) { return row.CharName + " (" + row.ServerNumber + ")"; }

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

// The listed characters nearest to a name that matches none, closest first.
std::vector<std::string> ClosestNames(const CharacterCatalogue& catalogue, const std::string& name) {
    const QString wanted = Folded(name);
    const std::size_t reach = std::max<std::size_t>(2, static_cast<std::size_t>(wanted.size()) / 3);
    std::vector<std::pair<std::size_t, const CatalogueRow*>> near;
    for (const auto& row : catalogue.rows()) {
        const QString listed = Folded(row.CharName);
        const std::size_t distance = EditDistance(wanted, listed);
        // A name given in part ("thorn") is as good a hint as a misspelt one.
        if (distance <= reach || (wanted.size() >= 3 && listed.startsWith(wanted)))
            near.emplace_back(distance, &row);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < near.size() && i < 3; ++i)
        names.push_back(Listed(*near[i].second));
    return names;
}

// A row's log as the player knows it: relative to the game folder when it
// is inside it.
std::filesystem::path LogInGameFolder(const CatalogueRow& row, const std::filesystem::path& eqDirectory) {
    const std::filesystem::path relative = row.LogPath.lexically_relative(eqDirectory);
    return relative.empty() || *relative.begin() == ".." ? row.LogPath : relative;
}

// Whether a row's log is the file --log names, or lies in the folder it
// names; a relative PATH is taken from the current folder, else from the
// game folder.
bool IsChosenLog(const CatalogueRow& row, const std::filesystem::path& chosen,
                 const std::filesystem::path& eqDirectory) {
    std::vector<std::filesystem::path> candidates{chosen};
    if (chosen.is_relative())
        candidates.push_back(eqDirectory / chosen);
    std::error_code ec;
    for (const auto& candidate : candidates)
        if (std::filesystem::equivalent(row.LogPath, candidate, ec) ||
            std::filesystem::equivalent(row.LogPath.parent_path(), candidate, ec))
            return true;
    return false;
}

// The character a name and (when given) a server pick from the list: the
// name as the list writes it, else the one character whose name differs only
// in case. log: the --log given, which keeps only the rows of that log.
const CatalogueRow& PickCharacter(const CharacterCatalogue& catalogue, const std::filesystem::path& eqDirectory,
                                  const std::string& name, const std::optional<std::string>& server,
                                  const std::optional<std::filesystem::path>& log = std::nullopt) {
    auto onServer = [&](const CatalogueRow& row) {
        return !server || row.ServerNumber == *server ||
               (IsNumeric(*server) && row.ServerNumber == TwoDigits(ValOf(*server)));
    };
    std::vector<const CatalogueRow*> exact, anyCase, elsewhere;
    for (const auto& row : catalogue.rows()) {
        if (log && !IsChosenLog(row, *log, eqDirectory))
            continue;
        const bool sameName = row.CharName == name;
        const bool sameFolded = Folded(row.CharName) == Folded(name);
        if (sameName && onServer(row))
            exact.push_back(&row);
        if (sameFolded && onServer(row))
            anyCase.push_back(&row);
        if (sameFolded && !onServer(row))
            elsewhere.push_back(&row);
    }
    if (exact.size() == 1)
        return *exact.front();
    const std::vector<const CatalogueRow*>& matches = exact.empty() ? anyCase : exact;
    if (matches.size() == 1)
        return *matches.front();
    if (matches.size() > 1) {
        // Two logs that the list writes alike (a log in the game folder and
        // one in its Logs folder) differ only by their files.
        const bool alike = std::all_of(matches.begin(), matches.end(), [&](const CatalogueRow* row) {
            return Listed(*row) == Listed(*matches.front());
        });
        std::vector<std::string> listed;
        for (const CatalogueRow* row : matches)
            listed.push_back(Listed(*row) + (alike ? " from " + PathText(LogInGameFolder(*row, eqDirectory)) : ""));
        throw UsageError{name + " may be " + Joined(listed) + ": give " +
                         (alike     ? "--log with the log or its folder"
                          : server ? "the name as the list writes it"
                                   : "--server")};
    }
    if (!elsewhere.empty()) {
        std::vector<std::string> listed;
        for (const CatalogueRow* row : elsewhere)
            listed.push_back(Listed(*row));
        throw Error(eqDirectory, 0,
                    "no log of " + name + " on server " + *server + " in this game folder; the list has " +
                        Joined(listed));
    }
    std::string where = server ? " on server " + *server : "";
    if (log)
        where += " at " + PathText(*log);
    const std::vector<std::string> closest = ClosestNames(catalogue, name);
    throw Error(eqDirectory, 0,
                "no log of " + name + where + " in this game folder" +
                    (closest.empty() ? "; " : "; did you mean " + Joined(closest) + "? ") +
                    "tabrinth-cli list shows its characters");
}

// Only a character the list shows: its name and server come from a log file
// name, so they can never lead outside the game folder and the data folder.
Character CharacterOfRow(const CatalogueRow& row, const std::filesystem::path& programDir,
                         const std::filesystem::path& eqDirectory) {
    Character character;
    character.programDir = programDir;
    character.eqDirectory = eqDirectory;
    character.name = row.CharName;
    character.server = row.ServerNumber;
    character.listedServerName = row.ServerName;
    character.files = MakeCharacterFiles(character.eqDirectory, character.server, character.name, row.LogPath);
    return character;
}

std::optional<std::string> ServerArgument(const QCommandLineParser& parser) {
    if (!parser.isSet("server"))
        return std::nullopt;
    Require(parser, "server");
    return NameArgument(parser, "server");
}

// Every --name given, with the one --server for all of them.
std::vector<Character> FindCharacters(const QCommandLineParser& parser) {
    Require(parser, "name");
    const std::optional<std::string> server = ServerArgument(parser);
    std::vector<std::string> names;
    for (const QString& name : parser.values("name")) {
        if (name.isEmpty())
            throw UsageError{"--name is required"};
        names.push_back(NameText(name, "name"));
    }
    std::optional<std::filesystem::path> log;
    if (parser.isSet("log")) {
        Require(parser, "log");
        log = ToPath(parser.value("log"));
    }
    const std::filesystem::path programDir = ProgramFolder(parser.value("program-dir"));
    const std::filesystem::path eqDirectory = GameFolder(parser, programDir);
    const CharacterCatalogue catalogue = ListCharacters(eqDirectory, programDir);
    std::vector<Character> found;
    for (const std::string& name : names) {
        Character character =
            CharacterOfRow(PickCharacter(catalogue, eqDirectory, name, server, log), programDir, eqDirectory);
        const bool twice = std::any_of(found.begin(), found.end(), [&](const Character& c) {
            return c.name == character.name && c.server == character.server;
        });
        if (!twice)
            found.push_back(std::move(character));
    }
    return found;
}

Character FindCharacter(const QCommandLineParser& parser) {
    if (parser.values("name").size() > 1)
        throw UsageError{"one --name at a time; only follow takes several"};
    return FindCharacters(parser).front();
}

// What a run of this character takes: the options, the comment and the
// server name from the command line, or else from the character's files.
RunInputs InputsOf(const QCommandLineParser& parser, const Character& character) {
    std::optional<RunOptions> options;
    if (parser.isSet("options"))
        options = ParseOptionList(parser.value("options"));
    std::optional<std::string> comment;
    std::optional<std::string> serverName;
    if (parser.isSet("comment"))
        comment = Stored(parser, "comment", true);
    if (parser.isSet("server-name"))
        serverName = Stored(parser, "server-name", false);
    const CharacterFiles& files = character.files;

    RunInputs inputs;
    inputs.EqDirectory = character.eqDirectory;
    inputs.CharName = character.name;
    inputs.ServerNumber = character.server;
    inputs.LogPath = files.log;
    std::error_code ec;
    if (options)
        inputs.Options = *options;
    else if (std::filesystem::exists(files.options, ec))
        inputs.Options = ToRunOptions(ReadCharacterOptions(files.options));
    inputs.CommentText = comment ? *comment : ReadSheetComment(files.sheetData);
    // The name the list shows: for a server's short name that is the short
    // name itself when the server name file does not map it.
    if (serverName)
        inputs.ServerName = *serverName;
    else
        inputs.ServerName =
            character.listedServerName.value_or(ResolveServerName(character.programDir, inputs.ServerNumber));
    return inputs;
}

RunInputs InputsFor(const QCommandLineParser& parser, Character& found) {
    // What the command line gives is checked before the character is looked for.
    if (parser.isSet("options"))
        ParseOptionList(parser.value("options"));
    if (parser.isSet("comment"))
        Stored(parser, "comment", true);
    if (parser.isSet("server-name"))
        Stored(parser, "server-name", false);
    found = FindCharacter(parser);
    return InputsOf(parser, found);
}

int Generate(const QCommandLineParser& parser, std::ostream& out, std::ostream& err, bool progressToTerminal) {
    Character character;
    const RunInputs inputs = InputsFor(parser, character);
    TerminalProgress progress(err, progressToTerminal);
    std::string sheet;
    struct Observer final : RunObserver {
        TerminalProgress& progress;
        std::string& sheet;
        std::ostream& err;
        Observer(TerminalProgress& p, std::string& s, std::ostream& e) : progress(p), sheet(s), err(e) {}
        void Progress(double units, int percent) override { progress.Progress(units, percent); }
        void Notice(const std::string& text) override {
            progress.Clear();
            err << "tabrinth-cli: note: " << ForTerminal(text) << '\n';
        }
        void RunFinished(const std::string& text) override {
            progress.Clear();
            sheet = text;
        }
    } observer(progress, sheet, err);
    try {
        GenerateRun(inputs, observer);
    } catch (...) {
        progress.Clear();
        throw;
    }
    if (!parser.isSet("quiet"))
        out << ForTerminal(sheet) << std::flush;
    return 0;
}

// Set by Ctrl+C or SIGTERM: a follow ends between runs, never inside one.
std::atomic<bool> stopFollowing{false};
extern "C" void AskToStopFollowing(int) { stopFollowing = true; }

// The day of the game's stamp "Wed Apr 24 20:14:03 2002": "Wed Apr 24 2002";
// empty for a line without a stamp.
std::string EventDate(std::string_view stamp) {
    if (stamp.size() < 24 || stamp[10] != ' ' || stamp[19] != ' ')
        return {};
    return std::string(stamp.substr(0, 10)) + std::string(stamp.substr(19));
}

// Runs of a follow: each run's events are printed once it has committed them.
// Several followed characters share the output streams, whose lines must
// not mix: each run prints under the lock.
class FollowRuns final : public RunObserver {
public:
    struct Style {
        bool json = false;    // JSON Lines, every event
        bool several = false; // text lines and notes start with the character's name
    };
    FollowRuns(RunInputs inputs, CapNotes capNotes, std::ostream& out, std::ostream& err, std::mutex& printing,
               Style style)
        : inputs_(std::move(inputs)), capNotes_(std::move(capNotes)), out_(out), err_(err), printing_(printing),
          style_(style) {}

    const RunInputs& inputs() const { return inputs_; }

    // everyEvent: list every event even of a first run over a long backlog.
    // last: no run follows, so the minute of experience still open is told.
    void Run(bool everyEvent, bool last = false) {
        // A minute of experience still open goes on in the next run, and is
        // told once the game is past it: one line a minute, however often
        // the runs come.
        feed_ = RunFeed(std::numeric_limits<std::size_t>::max(), feed_.OpenWindow());
        dates_.clear();
        json_.clear();
        notes_.clear();
        committed_ = false;
        try {
            GenerateRun(inputs_, *this);
        } catch (...) {
            // A run that failed after its commit counted its events all the
            // same: they are told before the failure is.
            if (committed_)
                PrintRun(everyEvent, last);
            TellNotes();
            throw;
        }
        PrintRun(everyEvent, last);
    }

    void PrintRun(bool everyEvent, bool last) {
        const std::lock_guard lock(printing_);
        for (const auto& note : notes_)
            err_ << note << '\n';
        err_ << std::flush;
        notes_.clear();
        if (style_.json) {
            for (const auto& line : json_)
                out_ << line << '\n';
            out_ << std::flush;
            firstRun_ = false;
            return;
        }
        std::vector<std::string> lines = feed_.Lines(firstRun_ && !everyEvent, false);
        if (last && !feed_.OpenWindow().Empty() && lines.size() == dates_.size()) {
            lines.push_back(feed_.OpenWindow().Text());
            dates_.push_back(EventDate(feed_.OpenWindow().time));
        }
        const std::string tag = style_.several ? ForTerminal(inputs_.CharName) + "  " : std::string();
        // An event line shows the time of day only: the date goes on a line
        // of its own before the first event of each day.
        const bool oneLineEachEvent = lines.size() == dates_.size();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (oneLineEachEvent && !dates_[i].empty() && dates_[i] != shownDate_) {
                shownDate_ = dates_[i];
                out_ << tag << ForTerminal(shownDate_) << '\n';
            }
            out_ << tag << ForTerminal(lines[i]) << '\n';
        }
        // After a summary, the next event's day is told again.
        if (!oneLineEachEvent)
            shownDate_.clear();
        out_ << std::flush;
        firstRun_ = false;
    }

    // Following ends: the minute of experience still open is told.
    void Finish() {
        if (style_.json || feed_.OpenWindow().Empty())
            return;
        const std::lock_guard lock(printing_);
        out_ << (style_.several ? ForTerminal(inputs_.CharName) + "  " : std::string())
             << ForTerminal(feed_.OpenWindow().Text()) << '\n'
             << std::flush;
        feed_ = RunFeed();
    }

    // A note of the follow itself, as one line on standard error.
    void Note(const std::string& text) {
        const std::lock_guard lock(printing_);
        err_ << "tabrinth-cli: note: " << (style_.several ? ForTerminal(inputs_.CharName) + ": " : "")
             << ForTerminal(text) << std::endl;
    }

private:
    bool WantsEvents() const override { return true; }
    void RunCommitted() override { committed_ = true; }
    void Event(const RunEvent& event) override {
        if (style_.json) {
            json_.push_back(EventJson(event, inputs_.CharName, inputs_.ServerNumber));
            return;
        }
        // An experience gain shows in the line of its minute, which comes
        // when the minute is over; the dates follow the lines.
        const std::size_t before = feed_.LinesAdded();
        feed_.Add(event);
        if (feed_.LinesAdded() > before)
            dates_.push_back(event.kind == RunEvent::Kind::Experience ? EventDate(lastWindowTime_) : EventDate(event.time));
        if (event.kind == RunEvent::Kind::Experience)
            lastWindowTime_ = event.time;
        if (const std::optional<std::string> note = capNotes_.Note(event)) {
            feed_.Note(event, *note);
            dates_.push_back(EventDate(event.time));
        }
    }
    void Progress(double, int) override { feed_.Progress(); }
    void Notice(const std::string& text) override { notes_.push_back("tabrinth-cli: note: " + ForTerminal(text)); }
    void TellNotes() {
        const std::lock_guard lock(printing_);
        for (const auto& note : notes_)
            err_ << note << '\n';
        err_ << std::flush;
        notes_.clear();
    }

    RunInputs inputs_;
    CapNotes capNotes_;
    std::ostream& out_;
    std::ostream& err_;
    std::mutex& printing_;
    Style style_;
    RunFeed feed_;
    std::vector<std::string> dates_; // the day of each event of the run
    std::string lastWindowTime_;     // of the last experience gain
    std::vector<std::string> json_;  // the run's events, with --json
    std::vector<std::string> notes_;
    std::string shownDate_;
    bool firstRun_ = true;
    bool committed_ = false; // the current run's changes take effect
};

// What tells the feed a skill-up reached its cap; nothing when the class or
// the caps are unknown, which is no reason not to follow.
CapNotes FollowCapNotes(const Character& character, std::ostream& err) {
    try {
        const std::optional<CharacterClass> cls = KnownClass(character.files, character.name, std::nullopt);
        if (!cls)
            return {};
        const CharacterData data = LoadSheetData(character.files);
        return CapNotes(LoadSkillCaps(RulesetOfServer(character.programDir, character.server)), cls->className,
                        CapLevel(data.Level, cls));
    } catch (const Error& e) {
        err << "tabrinth-cli: note: skill caps left out of the feed: " << ForTerminal(e.what()) << '\n';
        return {};
    }
}

// A character whose log was written in the last ten minutes is playing.
constexpr std::chrono::minutes kPlayingWithin{10};

std::vector<Character> PlayingCharacters(const QCommandLineParser& parser) {
    const std::filesystem::path programDir = ProgramFolder(parser.value("program-dir"));
    const std::filesystem::path eqDirectory = GameFolder(parser, programDir);
    std::vector<Character> playing;
    const CharacterCatalogue catalogue = ListCharacters(eqDirectory, programDir);
    for (const CatalogueRow& row : catalogue.rows()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(row.LogPath, ec) &&
            platform::SinceLastWrite(row.LogPath) <= kPlayingWithin)
            playing.push_back(CharacterOfRow(row, programDir, eqDirectory));
    }
    if (playing.empty())
        throw Error(eqDirectory, 0, "no character's log was written in the last 10 minutes");
    return playing;
}

// One followed character: its log, its runs, and what the follow told of it.
struct Followed {
    Character character;
    std::unique_ptr<FollowRuns> runs;
    std::unique_ptr<LogFollower> follower;
    QTimer retry;
    bool running = false; // a run is under way on a worker thread
    bool again = false;   // the log changed while it ran
    bool busyTold = false;
    bool goneTold = false;
};

int Follow(const QCommandLineParser& parser, std::ostream& out, std::ostream& err) {
    const bool allPlaying = parser.isSet("all-playing");
    if (allPlaying && parser.isSet("name"))
        throw UsageError{"--all-playing and --name exclude each other"};
    if (parser.isSet("options"))
        ParseOptionList(parser.value("options"));
    const std::vector<Character> characters = allPlaying ? PlayingCharacters(parser) : FindCharacters(parser);
    const bool several = characters.size() > 1;
    const FollowRuns::Style style{parser.isSet("json"), several};
    std::mutex printing;
    std::vector<std::unique_ptr<Followed>> followed;
    for (const Character& character : characters) {
        RunInputs inputs = InputsOf(parser, character);
        // Following counts without emptying the log the game writes.
        if (inputs.Options.ClearLog && followed.empty())
            err << "tabrinth-cli: note: following counts with keep-log, never clear-log\n";
        inputs.Options.ClearLog = false;
        inputs.Options.KeepLog = true;
        auto one = std::make_unique<Followed>();
        one->character = character;
        one->runs = std::make_unique<FollowRuns>(std::move(inputs), FollowCapNotes(character, err), out, err,
                                                 printing, style);
        followed.push_back(std::move(one));
    }
    if (parser.isSet("once")) {
        for (const auto& one : followed)
            one->runs->Run(true, true);
        return 0;
    }
    // Standard output carries the events alone, for a pipe or a file.
    std::string names;
    for (std::size_t i = 0; i < followed.size(); ++i)
        names += (i == 0                     ? ""
                  : i + 1 == followed.size() ? " and "
                                             : ", ") +
                 ForTerminal(followed[i]->character.name) + " (server " + ForTerminal(followed[i]->character.server) +
                 ")";
    err << "Following " << names << "; Ctrl+C stops\n" << std::flush;
    stopFollowing = false;
    std::signal(SIGINT, AskToStopFollowing);
    std::signal(SIGTERM, AskToStopFollowing);
    QEventLoop loop;
    std::optional<Error> failure;
    // Each character's runs go to a worker of their own, so that a long run
    // of one never holds up the others; one character never has two runs.
    QThreadPool workers;
    workers.setMaxThreadCount(static_cast<int>(followed.size()));

    // The game archives a log by moving it away and starting a new one
    // later: in between there is no log, which is no reason to stop. (Only
    // nothing at all is waited for: a folder in its place fails the run.)
    auto logIsGone = [&](Followed& one) {
        std::error_code ec;
        const bool gone = !std::filesystem::exists(one.character.files.log, ec) && !ec;
        if (gone && !one.goneTold)
            one.runs->Note("the log is gone; waiting for the game to write it again");
        one.goneTold = gone;
        return gone;
    };
    std::function<void(Followed&)> runOnce = [&](Followed& one) {
        if (one.running) {
            one.again = true;
            return;
        }
        if (failure || logIsGone(one))
            return;
        one.running = true;
        workers.start([&, target = &one] {
            enum class Outcome { Done, Busy, Failed } outcome = Outcome::Done;
            std::optional<Error> error;
            try {
                target->runs->Run(false);
            } catch (const CharacterBusy& e) {
                outcome = Outcome::Busy;
                if (!target->busyTold)
                    target->runs->Note(e.message() + "; trying again when it has ended");
            } catch (const Error& e) {
                outcome = Outcome::Failed;
                error = e;
            } catch (const std::exception& e) {
                outcome = Outcome::Failed;
                error = Error(e.what());
            }
            QMetaObject::invokeMethod(
                &loop,
                [&, target, outcome, error] {
                    Followed& one = *target;
                    one.running = false;
                    one.busyTold = outcome == Outcome::Busy;
                    if (outcome == Outcome::Busy) {
                        one.retry.start();
                    } else if (outcome == Outcome::Failed) {
                        // Moved away while the run began: the same wait.
                        if (!logIsGone(one)) {
                            failure = error;
                            loop.quit();
                            return;
                        }
                    }
                    if (one.again) {
                        one.again = false;
                        runOnce(one);
                    }
                },
                Qt::QueuedConnection);
        });
    };
    for (const auto& one : followed) {
        one->follower = std::make_unique<LogFollower>();
        // Another run on the character (the window, a generate) ends soon:
        // following tries again after it, and says so once.
        one->retry.setSingleShot(true);
        one->retry.setInterval(1000);
        Followed* target = one.get();
        QObject::connect(one->follower.get(), &LogFollower::changed, &loop, [&, target] { runOnce(*target); });
        QObject::connect(&one->retry, &QTimer::timeout, &loop, [&, target] { runOnce(*target); });
    }
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, &loop, [&] {
        if (stopFollowing)
            loop.quit();
    });
    stopper.start(100);
    for (const auto& one : followed)
        one->follower->Follow(one->character.files.log);
    loop.exec();
    for (const auto& one : followed)
        one->follower->Stop();
    // A follow ends between runs, never inside one.
    workers.waitForDone();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (failure)
        throw *failure;
    for (const auto& one : followed)
        one->runs->Finish();
    return 0;
}

std::string StoredSheet(const CharacterFiles& files) {
    std::error_code ec;
    if (!std::filesystem::exists(files.report, ec))
        throw Error("No character sheet yet: run tabrinth-cli generate first.");
    return ReadWholeFile(files.report);
}

// Before the first run nothing is known of a character, not even its
// level: the views that read its files say so rather than show level 1.
void RequireGenerated(const CharacterFiles& files) {
    std::error_code ec;
    if (!std::filesystem::exists(files.sheetData, ec) || std::filesystem::file_size(files.sheetData, ec) == 0)
        throw Error("Nothing is known of this character yet: run tabrinth-cli generate first.");
}

int Display(const QCommandLineParser& parser, std::ostream& out) {
    out << ForTerminal(StoredSheet(FindCharacter(parser).files)) << std::flush;
    return 0;
}

int Print(const QCommandLineParser& parser, std::ostream& out) {
    if (!parser.isSet("pdf") || parser.value("pdf").isEmpty())
        throw UsageError{"--pdf is required"};
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Error("printing needs the graphical libraries, which were not started");
    const Character character = FindCharacter(parser);
    const std::string sheet = StoredSheet(character.files);
    QPrinter printer(QPrinter::HighResolution);
    PrintToPdfFile(printer, parser.value("pdf"));
    printer.setDocName("Character sheet of " + FromName(character.name));
    const QString failure = PrintSheet(printer, PrintHeaderLine(FromName(character.name), SystemClock().Now()),
                                       QString::fromLatin1(sheet.data(), static_cast<qsizetype>(sheet.size())));
    if (!failure.isEmpty())
        throw Error(failure.toStdString());
    out << "Printed the sheet of " << character.name << " to " << parser.value("pdf").toStdString() << "\n";
    return 0;
}

int Delete(const QCommandLineParser& parser, std::ostream& out) {
    const Character character = FindCharacter(parser);
    if (!parser.isSet("yes"))
        throw UsageError{"delete erases the character's files; add --yes to confirm"};
    const std::vector<std::filesystem::path> kept = DeleteCharacterFiles(character.files);
    if (!kept.empty()) {
        std::string names;
        for (const auto& file : kept)
            names += (names.empty() ? "" : ", ") + FromPath(file).toStdString();
        throw Error("these files cannot be deleted (the others were): " + names);
    }
    out << "Deleted the files of " << character.name << " (server " << character.server << ")\n";
    return 0;
}

ExportHeader HeaderOf(const Character& character) {
    return {character.name, character.server,
            character.listedServerName.value_or(ResolveServerName(character.programDir, character.server))};
}

// Another export (of this character or before it was named so) is never
// replaced without a word.
void RefuseToReplace(const std::vector<std::filesystem::path>& existing) {
    if (existing.empty())
        return;
    std::string names;
    for (const auto& file : existing)
        names += (names.empty() ? "" : ", ") + FromPath(file).toStdString();
    throw Error(names + (existing.size() == 1 ? " is" : " are") +
                " there already; add --force to replace, or choose another --out; nothing was written");
}

int Export(const QCommandLineParser& parser, std::ostream& out) {
    Require(parser, "format");
    const QString format = parser.value("format");
    if (format != "json" && format != "csv")
        throw UsageError{"--format is json or csv"};
    const Character character = FindCharacter(parser);
    const CharacterData data = LoadCharacterData(character.files);
    const ExportHeader header = HeaderOf(character);
    const SkillsReport caps = StoredSkillsReport(character.files, character.name, data,
                                                 RulesetOfServer(character.programDir, character.server));
    const bool toFile = parser.isSet("out") && !parser.value("out").isEmpty();
    const bool force = parser.isSet("force");
    if (format == "json") {
        const std::string json = ExportJson(header, data, &caps);
        if (!toFile) {
            out << json << std::flush;
            return 0;
        }
        std::filesystem::path file = ToPath(parser.value("out"));
        std::error_code ec;
        // A folder gets the file named after the character.
        if (std::filesystem::is_directory(file, ec))
            file /= ExportStem(header) + ".json";
        if (!force)
            RefuseToReplace(ExistingFiles({file}));
        ReplaceFile(file, json);
        out << "Exported " << character.name << " to " << FromPath(file).toStdString() << "\n";
        return 0;
    }
    const auto tables = ExportCsvTables(header, data, &caps);
    if (!toFile) {
        // One table after another, each under its name, for a quick look or
        // a pipe; a folder of files is what spreadsheets open.
        bool first = true;
        for (const auto& [stem, bytes] : tables) {
            out << (first ? "" : "\r\n") << "# " << stem << "\r\n" << ForTerminal(bytes);
            first = false;
        }
        out << std::flush;
        return 0;
    }
    const std::filesystem::path folder = ToPath(parser.value("out"));
    if (!force)
        RefuseToReplace(ExistingFiles(CsvFilePaths(folder, header, tables)));
    const std::vector<std::filesystem::path> written = WriteCsvFolder(folder, header, tables);
    out << "Exported " << character.name << " to " << written.size() << " tables in " << FromPath(folder).toStdString()
        << ":";
    for (const auto& file : written)
        out << ' ' << FromPath(file.filename()).toStdString();
    out << "\n";
    return 0;
}

int Skills(const QCommandLineParser& parser, std::ostream& out, std::ostream& err) {
    std::optional<std::string> chosen;
    if (parser.isSet("class")) {
        const std::optional<std::string_view> cls = ClassOfWord(parser.value("class").toStdString());
        if (!cls)
            throw UsageError{"--class takes a class as /who writes it below level 51, e.g. Warrior or Shadow Knight"};
        chosen = std::string(*cls);
    }
    const Character character = FindCharacter(parser);
    RequireGenerated(character.files);
    const CharacterData data = LoadSheetData(character.files);
    std::string whoWins;
    const std::optional<CharacterClass> cls = KnownClass(character.files, character.name, chosen, &whoWins, ReadLog::Always);
    if (!whoWins.empty())
        err << "tabrinth-cli: note: the log's /who shows " << whoWins << ", which wins over --class\n";
    const std::string ruleset = RulesetOfServer(character.programDir, character.server);
    const SkillsReport report = MakeSkillsReport(character.name, data, cls, ruleset, LoadSkillCaps(ruleset));
    out << (parser.isSet("json") ? SkillsJson(report) : SkillsText(report)) << std::flush;
    return 0;
}

#ifdef TABRINTH_WITH_CHARTS
// The skills --skills names, as the character's files write them. A name
// the character has no skill of would draw an empty chart without a word:
// it is refused, with the skills there are.
QStringList ChosenSkills(const QString& list, const Character& character, const CharacterData& data) {
    QStringList known = SkillsByProgress(data);
    for (const auto& row : data.skills.rows()) {
        const QString name = QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size()));
        if (row.value != 0 && !known.contains(name))
            known << name;
    }
    QStringList chosen, unknown;
    for (const QString& given : list.split(',', Qt::SkipEmptyParts)) {
        const QString skill = given.trimmed();
        const auto match = std::find_if(known.begin(), known.end(),
                                        [&](const QString& name) { return name.compare(skill, Qt::CaseInsensitive) == 0; });
        if (match == known.end())
            unknown << skill;
        else if (!chosen.contains(*match))
            chosen << *match;
    }
    if (!unknown.isEmpty()) {
        known.sort(Qt::CaseInsensitive);
        throw Error("--skills: " + character.name + " has no skill " + unknown.join(", ").toStdString() +
                    (known.isEmpty() ? "; the sheet lists no skills yet"
                                     : "; the skills of " + character.name + ": " + known.join(", ").toStdString()));
    }
    return chosen;
}

int Chart(const QCommandLineParser& parser, std::ostream& out) {
    Require(parser, "kind");
    const std::optional<ChartKind> kind = ChartKindFromWord(parser.value("kind"));
    if (!kind)
        throw UsageError{"--kind is skills, levels, zones, kills or experience"};
    const bool png = parser.isSet("png") && !parser.value("png").isEmpty();
    const bool svg = parser.isSet("svg") && !parser.value("svg").isEmpty();
    if (!png && !svg)
        throw UsageError{"--png or --svg is required"};
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw Error("charts need the graphical libraries, which were not started");
    const Character character = FindCharacter(parser);
    const CharacterData data = LoadCharacterData(character.files);
    const QStringList skills =
        parser.isSet("skills") ? ChosenSkills(parser.value("skills"), character, data) : PreselectedSkills(data);
    // Beside each skill, its cap at each level, when the class is known.
    SkillCapAt capAt;
    try {
        capAt = CapsOfClass(LoadSkillCaps(RulesetOfServer(character.programDir, character.server)),
                            ReadClassFile(character.files.characterClass));
    } catch (const Error&) {
        // Values without caps rather than no chart.
    }
    std::unique_ptr<QWidget> view(MakeChartView(*kind, data, skills, nullptr, capAt));
    const QString owner = ChartOwner(FromName(character.name), FromName(character.server),
                                     FromName(character.listedServerName.value_or(std::string())));
    SetChartOwner(view.get(), owner);
    const QString title = "Tabrinth chart: " + parser.value("kind") + " \u2014 " + owner;
    // Laid out at the picture's size without ever being shown.
    view->resize(1000, 640);
    view->layout()->activate();
    for (const auto& [wanted, file, save] :
         {std::tuple{png, parser.value("png"), &SaveViewAsPng}, std::tuple{svg, parser.value("svg"), &SaveViewAsSvg}}) {
        if (!wanted)
            continue;
        if (const QString failure = save(view.get(), file, title); !failure.isEmpty())
            throw Error(failure.toStdString());
        out << "Drew the " << parser.value("kind").toStdString() << " chart of " << character.name << " to "
            << file.toStdString() << "\n";
    }
    return 0;
}
#else
int Chart(const QCommandLineParser&, std::ostream&) { throw Error("this build of Tabrinth has no charts"); }
#endif

int SetServer(const QCommandLineParser& parser, std::ostream& out) {
    Require(parser, "server");
    // The server need not be listed yet, but it is a part of file names all
    // the same.
    std::string server = NameArgument(parser, "server");
    if (IsNumeric(server))
        server = TwoDigits(ValOf(server)); // as the list writes server numbers
    Require(parser, "server-name");
    const std::string name = Stored(parser, "server-name", false);
    const std::filesystem::path programDir = ProgramFolder(parser.value("program-dir"));
    AppendServerName(programDir, server, name);
    out << "Server " << server << " is " << name << "\n";
    return 0;
}

// The one mistake and where the whole usage is: a page of usage would bury it.
int Progress(const QCommandLineParser& parser, std::ostream& out) {
    const Character character = FindCharacter(parser);
    RequireGenerated(character.files);
    const ProgressSummary summary = SummarizeProgress(LoadCharacterData(character.files));
    out << (parser.isSet("json") ? ProgressJson(summary) : ForTerminalLines(ProgressText(summary))) << std::flush;
    return 0;
}

int Deaths(const QCommandLineParser& parser, std::ostream& out) {
    std::size_t last = 0;
    if (parser.isSet("last")) {
        bool ok = false;
        const int n = parser.value("last").toInt(&ok);
        if (!ok || n < 1)
            throw UsageError{"--last takes a number of deaths, 1 or more"};
        last = static_cast<std::size_t>(n);
    }
    const Character character = FindCharacter(parser);
    RequireGenerated(character.files);
    const CharacterData data = LoadCharacterData(character.files);
    out << (parser.isSet("json") ? DeathsJson(data.Recaps, last) : ForTerminalLines(DeathsText(data.Recaps, last)))
        << std::flush;
    return 0;
}

int UsageFailure(std::ostream& err, const std::string& message) {
    err << "tabrinth-cli: " << ForTerminal(message) << "\nsee tabrinth-cli --help\n";
    return 2;
}

} // namespace

int RunCli(const QStringList& arguments, std::ostream& out, std::ostream& err, bool progressToTerminal) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({
        {"eq-dir", "", "DIR"},
        {"program-dir", "", "DIR"},
        {"server", "", "SS"},
        {"name", "", "NAME"},
        {"log", "", "PATH"},
        {"options", "", "LIST"},
        {"comment", "", "TEXT"},
        {"server-name", "", "TEXT"},
        {"quiet", ""},
        {"pdf", "", "FILE"},
        {"yes", ""},
        {"once", ""},
        {"all-playing", ""},
        {"kind", "", "KIND"},
        {"png", "", "FILE"},
        {"svg", "", "FILE"},
        {"skills", "", "LIST"},
        {"format", "", "FORMAT"},
        {"out", "", "FILE"},
        {"force", ""},
        {"json", ""},
        {"class", "", "CLASS"},
        {"last", "", "N"},
        {{"h", "help"}, ""},
        {"version", ""},
    });
    parser.addPositionalArgument("command", "");
    QStringList withProgram = arguments;
    withProgram.prepend("tabrinth-cli");
    if (!parser.parse(withProgram))
        return UsageFailure(err, parser.errorText().toStdString());
    if (parser.isSet("help")) {
        out << kUsage;
        return 0;
    }
    if (parser.isSet("version")) {
        out << "tabrinth-cli " << TABRINTH_VERSION << "\n";
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return UsageFailure(err, positional.isEmpty() ? "no command given" : "one command at a time");
    const QString command = positional.front();
    try {
        if (command == "list")
            return List(parser, out, err);
        if (command == "overview")
            return Overview(parser, out, err);
        if (command == "generate")
            return Generate(parser, out, err, progressToTerminal);
        if (command == "follow")
            return Follow(parser, out, err);
        if (command == "display")
            return Display(parser, out);
        if (command == "print")
            return Print(parser, out);
        if (command == "delete")
            return Delete(parser, out);
        if (command == "set-server")
            return SetServer(parser, out);
        if (command == "chart")
            return Chart(parser, out);
        if (command == "export")
            return Export(parser, out);
        if (command == "skills")
            return Skills(parser, out, err);
        if (command == "progress")
            return Progress(parser, out);
        if (command == "deaths")
            return Deaths(parser, out);
        throw UsageError{"unknown command '" + command.toStdString() + "'"};
    } catch (const UsageError& e) {
        return UsageFailure(err, e.message);
    } catch (const std::exception& e) {
        err << "tabrinth-cli: error: " << ForTerminal(e.what()) << "\n";
        return 1;
    }
}

} // namespace tabrinth
