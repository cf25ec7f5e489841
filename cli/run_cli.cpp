#include "cli/run_cli.h"

#include "core/character_files.h"
#include "core/generate_run.h"
#include "core/sheet_data.h"
#include "frontend/program_folder.h"
#include "settings/catalogue.h"
#include "settings/character_options.h"
#include "settings/program_settings.h"
#include "settings/server_names.h"
#include "text/error.h"
#include "text/numbers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <array>
#include <optional>

namespace tabrinth {
namespace {

constexpr const char* kUsage = R"(Usage:
  tabrinth-cli generate --server SS --name NAME [--eq-dir DIR] [--program-dir DIR]
                        [--options LIST] [--comment TEXT] [--server-name TEXT] [--quiet]
  tabrinth-cli list [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli --help | --version

Commands:
  generate   Bring a character's files up to date from its log and print its sheet.
  list       List the characters that have logs: name, server number, server name.

Options:
  --eq-dir DIR        The game folder (default: the one stored in the settings file).
  --program-dir DIR   The folder of the settings file and the server name file.
  --server SS         The character's server number or short name, as the list shows it.
  --name NAME         The character's name.
  --options LIST      Comma-separated: clear-log,spoiler,fishes,kills,faction,time
                      ("" turns all off; default: the character's options file).
  --comment TEXT      The comment for the sheet (default: the stored comment).
  --server-name TEXT  The server name for the sheet (default: from the server name file).
  --quiet             Print no sheet.
)";

constexpr std::array<const char*, 6> kOptionWords = {"clear-log", "spoiler", "fishes", "kills", "faction", "time"};

struct UsageError {
    std::string message;
};

std::string Latin1(const QString& text) { return text.toLatin1().toStdString(); }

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
    std::array<bool*, 6> flags = {&options.ClearLog, &options.Spoiler, &options.Fishes,
                                  &options.Kills,    &options.Faction, &options.Time};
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

int List(const QCommandLineParser& parser, std::ostream& out) {
    const std::filesystem::path programDir = ProgramFolder(parser.value("program-dir"));
    const CharacterCatalogue catalogue = ListCharacters(GameFolder(parser, programDir), programDir);
    for (const auto& row : catalogue.rows())
        out << row.CharName << '\t' << row.ServerNumber << '\t' << row.ServerName << '\n';
    return 0;
}

std::string Required(const QCommandLineParser& parser, const char* name) {
    if (!parser.isSet(name) || parser.value(name).isEmpty())
        throw UsageError{std::string("--") + name + " is required"};
    return Latin1(parser.value(name));
}

int Generate(const QCommandLineParser& parser, std::ostream& out, std::ostream& err, bool progressToTerminal) {
    const std::string server = Required(parser, "server");
    const std::string name = Required(parser, "name");
    std::optional<RunOptions> options;
    if (parser.isSet("options"))
        options = ParseOptionList(parser.value("options"));

    const std::filesystem::path programDir = ProgramFolder(parser.value("program-dir"));
    RunInputs inputs;
    inputs.EqDirectory = GameFolder(parser, programDir);
    inputs.CharName = name;
    inputs.ServerNumber = server;

    // The character as the window would list it: its log is the one found.
    CharacterCatalogue catalogue;
    try {
        catalogue = ListCharacters(inputs.EqDirectory, programDir);
    } catch (const Error&) {
        // The run names the missing folder or log itself.
    }
    const CatalogueRow* row = catalogue.Find(server, name);
    if (!row && IsNumeric(server))
        row = catalogue.Find(TwoDigits(ValOf(server)), name);
    std::optional<std::string> listedServerName;
    if (row) {
        inputs.ServerNumber = row->ServerNumber;
        inputs.LogPath = row->LogPath;
        // The name the list shows: for a server's short name that is the
        // short name itself when the server name file does not map it.
        listedServerName = row->ServerName;
    }

    const CharacterFiles files = MakeCharacterFiles(inputs.EqDirectory, inputs.ServerNumber, name, inputs.LogPath);
    std::error_code ec;
    if (options)
        inputs.Options = *options;
    else if (std::filesystem::exists(files.options, ec))
        inputs.Options = ToRunOptions(ReadCharacterOptions(files.options));
    inputs.CommentText = parser.isSet("comment") ? Latin1(parser.value("comment")) : ReadSheetComment(files.sheetData);
    if (parser.isSet("server-name"))
        inputs.ServerName = Latin1(parser.value("server-name"));
    else
        inputs.ServerName = listedServerName ? *listedServerName : ResolveServerName(programDir, inputs.ServerNumber);

    TerminalProgress progress(err, progressToTerminal);
    std::string sheet;
    struct Observer final : RunObserver {
        TerminalProgress& progress;
        std::string& sheet;
        Observer(TerminalProgress& p, std::string& s) : progress(p), sheet(s) {}
        void Progress(double units, int percent) override { progress.Progress(units, percent); }
        void RunFinished(const std::string& text) override {
            progress.Clear();
            sheet = text;
        }
    } observer(progress, sheet);
    try {
        GenerateRun(inputs, observer);
    } catch (...) {
        progress.Clear();
        throw;
    }
    if (!parser.isSet("quiet"))
        out << sheet << std::flush;
    return 0;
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
        {"options", "", "LIST"},
        {"comment", "", "TEXT"},
        {"server-name", "", "TEXT"},
        {"quiet", ""},
        {{"h", "help"}, ""},
        {"version", ""},
    });
    parser.addPositionalArgument("command", "");
    QStringList withProgram = arguments;
    withProgram.prepend("tabrinth-cli");
    if (!parser.parse(withProgram)) {
        err << "tabrinth-cli: " << parser.errorText().toStdString() << "\n" << kUsage;
        return 2;
    }
    if (parser.isSet("help")) {
        out << kUsage;
        return 0;
    }
    if (parser.isSet("version")) {
        out << "tabrinth-cli " << TABRINTH_VERSION << "\n";
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        err << "tabrinth-cli: " << (positional.isEmpty() ? "no command given" : "one command at a time") << "\n"
            << kUsage;
        return 2;
    }
    const QString command = positional.front();
    try {
        if (command == "list")
            return List(parser, out);
        if (command == "generate")
            return Generate(parser, out, err, progressToTerminal);
        throw UsageError{"unknown command '" + command.toStdString() + "'"};
    } catch (const UsageError& e) {
        err << "tabrinth-cli: " << e.message << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        err << "tabrinth-cli: error: " << e.what() << "\n";
        return 1;
    }
}

} // namespace tabrinth
