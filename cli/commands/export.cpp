/*
 * Implements export: it loads everything stored for one character plus its skill caps report, then
 * writes it as one JSON document or as a set of CSV tables. Output goes to standard output, or to
 * the file or folder given by --out. Existing output is kept unless --force is set. The check for
 * existing files covers every target and runs before anything is written, so a refusal writes
 * nothing.
 */
#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"
#include "core/character_data.h"
#include "frontend/character_export.h"
#include "frontend/program_folder.h"
#include "frontend/skills_report.h"
#include "settings/rulesets.h"
#include "settings/server_names.h"
#include "text/error.h"
#include "text/files.h"

namespace tabrinth {
namespace {

// A server name listed with the character wins; only without one is the name resolved from the
// program folder's server names.
ExportHeader HeaderOf(const Character& character) {
    return {character.name, character.server,
            character.listedServerName.value_or(ResolveServerName(character.programDir, character.server))};
}

// Another export (of this character or before it was named so) is never
// replaced without a word.
void RefuseToReplace(const std::vector<std::filesystem::path>& existing) {
    // An empty list means nothing would be overwritten; otherwise the message says "is" for one
    // file and "are" for several.
    if (existing.empty())
        return;
    throw Error(FileList(existing) + (existing.size() == 1 ? " is" : " are") +
                " there already; add --force to replace, or choose another --out; nothing was written");
}

class ExportCommand final : public Command {
public:
    ExportCommand()
        : Command("export",
                  "[--server SS] --name NAME --format json|csv [--out FILE] [--force]\n"
                  "[--eq-dir DIR] [--program-dir DIR]",
                  "Write everything known of the character as JSON or CSV.") {}

    int Execute(const CommandContext& context) const override {
        const QCommandLineParser& parser = context.parser;
        std::ostream& out = context.out;
        // The format is required and checked before the character lookup, so a wrong --format
        // fails before any character files are read.
        Require(parser, "format");
        const QString format = parser.value("format");
        if (format != "json" && format != "csv")
            throw UsageError{"--format is json or csv"};
        const Character character = FindCharacter(parser);
        const CharacterData data = LoadCharacterData(character.files);
        const ExportHeader header = HeaderOf(character);
        const SkillsReport caps = StoredSkillsReport(character.files, character.name, data,
                                                     RulesetOfServer(character.programDir, character.server));
        // An --out given as an empty string counts as no --out, so the export goes to standard
        // output.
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
                // Every table after the first is preceded by an extra CRLF, and each is headed by
                // a "# stem" line, e.g. "# skills" then its bytes.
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
        // The count and file names come from the paths WriteCsvFolder reports as written.
        out << "Exported " << character.name << " to " << written.size() << " tables in "
            << FromPath(folder).toStdString() << ":";
        for (const auto& file : written)
            out << ' ' << FromPath(file.filename()).toStdString();
        out << "\n";
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeExportCommand() { return std::make_unique<ExportCommand>(); }

} // namespace tabrinth
