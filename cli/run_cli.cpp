#include "cli/run_cli.h"

#include "core/character_files.h"
#include "core/clock.h"
#include "core/generate_run.h"
#include "core/sheet_data.h"
#include "frontend/program_folder.h"
#include "settings/catalogue.h"
#include "settings/character_options.h"
#include "settings/program_settings.h"
#include "settings/server_names.h"
#include "text/error.h"
#include "text/files.h"
#include "text/numbers.h"
#include "text/path_text.h"
#include "ui/sheet_printer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrinter>
#include <array>
#include <optional>

namespace tabrinth {
namespace {

constexpr const char* kUsage = R"(Usage:
  tabrinth-cli generate --server SS --name NAME [--eq-dir DIR] [--program-dir DIR]
                        [--options LIST] [--comment TEXT] [--server-name TEXT] [--quiet]
  tabrinth-cli list [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli display --server SS --name NAME [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli print --server SS --name NAME --pdf FILE [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli delete --server SS --name NAME --yes [--eq-dir DIR] [--program-dir DIR]
  tabrinth-cli set-server --server SS --server-name TEXT [--program-dir DIR]
  tabrinth-cli --help | --version

Commands:
  generate   Bring a character's files up to date from its log and print its sheet.
  list       List the characters that have logs: name, server number, server name.
  display    Print the character's stored sheet.
  print      Write the stored sheet as the window prints it, to a PDF file.
  delete     Erase the character's files in the data folder (never its log).
  set-server Give a server number a name in the server name file.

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
  --pdf FILE          The PDF file print writes.
  --yes               Confirms delete.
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

Character FindCharacter(const QCommandLineParser& parser) {
    Character character;
    character.server = Required(parser, "server");
    character.name = Required(parser, "name");
    character.programDir = ProgramFolder(parser.value("program-dir"));
    character.eqDirectory = GameFolder(parser, character.programDir);
    std::filesystem::path logPath;
    try {
        const CharacterCatalogue catalogue = ListCharacters(character.eqDirectory, character.programDir);
        const CatalogueRow* row = catalogue.Find(character.server, character.name);
        if (!row && IsNumeric(character.server))
            row = catalogue.Find(TwoDigits(ValOf(character.server)), character.name);
        if (row) {
            character.server = row->ServerNumber;
            character.listedServerName = row->ServerName;
            logPath = row->LogPath;
        }
    } catch (const Error&) {
        // A character whose log is gone still has its files; a run names
        // the missing folder or log itself.
    }
    character.files = MakeCharacterFiles(character.eqDirectory, character.server, character.name, logPath);
    return character;
}

int Generate(const QCommandLineParser& parser, std::ostream& out, std::ostream& err, bool progressToTerminal) {
    std::optional<RunOptions> options;
    if (parser.isSet("options"))
        options = ParseOptionList(parser.value("options"));
    const Character character = FindCharacter(parser);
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
    inputs.CommentText = parser.isSet("comment") ? Latin1(parser.value("comment")) : ReadSheetComment(files.sheetData);
    // The name the list shows: for a server's short name that is the short
    // name itself when the server name file does not map it.
    if (parser.isSet("server-name"))
        inputs.ServerName = Latin1(parser.value("server-name"));
    else
        inputs.ServerName =
            character.listedServerName.value_or(ResolveServerName(character.programDir, inputs.ServerNumber));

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
            err << "tabrinth-cli: note: " << text << '\n';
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
        out << sheet << std::flush;
    return 0;
}

std::string StoredSheet(const CharacterFiles& files) {
    std::error_code ec;
    if (!std::filesystem::exists(files.report, ec))
        throw Error("No character sheet yet: press Generate first.");
    return ReadWholeFile(files.report);
}

int Display(const QCommandLineParser& parser, std::ostream& out) {
    out << StoredSheet(FindCharacter(parser).files) << std::flush;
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
    printer.setDocName("Character sheet of " + QString::fromLatin1(character.name.c_str()));
    const QString failure =
        PrintSheet(printer, PrintHeaderLine(QString::fromLatin1(character.name.c_str()), SystemClock().Now()),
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
            names += (names.empty() ? "" : ", ") + PathText(file);
        throw Error("these files cannot be deleted (the others were): " + names);
    }
    out << "Deleted the files of " << character.name << " (server " << character.server << ")\n";
    return 0;
}

int SetServer(const QCommandLineParser& parser, std::ostream& out) {
    std::string server = Required(parser, "server");
    if (IsNumeric(server))
        server = TwoDigits(ValOf(server)); // as the list writes server numbers
    const QString name = parser.value("server-name");
    if (name.isEmpty())
        throw UsageError{"--server-name is required"};
    if (name.contains(u'"'))
        throw Error("a server name cannot hold a double quote");
    for (QChar c : name)
        if (c.unicode() > 0xFF)
            throw Error("a server name can only hold Western European (Latin-1) letters");
    const std::filesystem::path programDir = ProgramFolder(parser.value("program-dir"));
    AppendServerName(programDir, server, Latin1(name));
    out << "Server " << server << " is " << Latin1(name) << "\n";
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
        {"pdf", "", "FILE"},
        {"yes", ""},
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
        if (command == "display")
            return Display(parser, out);
        if (command == "print")
            return Print(parser, out);
        if (command == "delete")
            return Delete(parser, out);
        if (command == "set-server")
            return SetServer(parser, out);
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
