/*
 * Implements profile: it writes a self-contained HTML page for one character, to a file, into a
 * folder, or to standard output with "-". With --all it writes a page for every catalogued
 * character plus an index.html into a folder. Page owners take the listed server name when there
 * is one and resolve it otherwise. Existing files block the write unless --force is set, and the
 * check covers every target before anything is written.
 */
#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"
#include "frontend/character_export.h"
#include "frontend/character_page.h"
#include "frontend/overview.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "settings/catalogue.h"
#include "settings/rulesets.h"
#include "settings/server_names.h"
#include "text/error.h"
#include "text/files.h"

#include <QDateTime>
#include <system_error>

namespace tabrinth {
namespace {

PageOwner OwnerOf(const Character& character) {
    // The name goes through FromName before it is stored, and a listed server name wins over one
    // resolved from the program folder.
    return {FromName(character.name).toStdString(), character.server,
            character.listedServerName.value_or(ResolveServerName(character.programDir, character.server))};
}

std::string PageOf(const Character& character, const std::string& madeAt) {
    return CharacterPageOf(character.files, OwnerOf(character),
                           RulesetOfServer(character.programDir, character.server), madeAt);
}

// A page shared already is never replaced without a word.
void RefuseToReplace(const std::vector<std::filesystem::path>& existing) {
    if (existing.empty())
        return;
    throw Error(FileList(existing) + (existing.size() == 1 ? " is" : " are") +
                " there already; add --force to replace, or choose another --out; nothing was written");
}

class ProfileCommand final : public Command {
public:
    ProfileCommand()
        : Command("profile",
                  "([--server SS] --name NAME --out FILE.html|- | --all --out FOLDER)\n"
                  "[--force] [--eq-dir DIR] [--program-dir DIR]",
                  "Write the character's page to share: one HTML file with its skills\n"
                  "against their caps, levels and experience as charts, zones, kills,\n"
                  "deaths and sessions; nothing in it is fetched and nothing runs.\n"
                  "With --all, a page for every character and an index.html.") {}

    int Execute(const CommandContext& context) const override {
        const QCommandLineParser& parser = context.parser;
        Require(parser, "out");
        const bool force = parser.isSet("force");
        // One timestamp, to the minute, is taken once and stamps every page and the index of this
        // run.
        const std::string madeAt = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdString();
        // --all is rejected together with --name or with "-", since many pages need a folder.
        if (parser.isSet("all")) {
            if (parser.isSet("name"))
                throw UsageError{"--all writes every character's page: leave out --name"};
            if (parser.value("out") == "-")
                throw UsageError{"--all writes its pages into a folder: give one with --out"};
            return WriteAll(context, ToPath(parser.value("out")), force, madeAt);
        }
        // --name is required only without --all.
        Require(parser, "name");
        const Character character = FindCharacter(parser);
        const std::string html = PageOf(character, madeAt);
        if (parser.value("out") == "-") {
            context.out << html << std::flush;
            return 0;
        }
        std::filesystem::path file = ToPath(parser.value("out"));
        std::error_code ec;
        // A folder gets the file named after the character.
        if (std::filesystem::is_directory(file, ec))
            file /= ToPath(QString::fromStdString(PageFileName(OwnerOf(character))));
        if (!force)
            RefuseToReplace(ExistingFiles({file}));
        ReplaceFile(file, html);
        context.out << "Wrote the page of " << character.name << " to " << FromPath(file).toStdString() << "\n";
        return 0;
    }

private:
    static int WriteAll(const CommandContext& context, const std::filesystem::path& folder, bool force,
                        const std::string& madeAt) {
        const std::filesystem::path programDir = ProgramFolderOf(context.parser);
        const std::filesystem::path eqDirectory = GameFolder(context.parser, programDir);
        const CharacterCatalogue catalogue = ListCharacters(eqDirectory, programDir);
        const std::vector<OverviewRow> rows = BuildOverview(catalogue, eqDirectory, QDateTime::currentDateTime());
        std::vector<Character> characters;
        std::vector<PageIndexRow> index;
        std::vector<std::filesystem::path> files;
        // rows[i] is read as the overview of catalogue row i, so both lists are walked by the same
        // index.
        for (std::size_t i = 0; i < catalogue.Count(); ++i) {
            characters.push_back(CharacterOfRow(catalogue.Row(i), programDir, eqDirectory));
            const OverviewRow& row = rows[i];
            const PageOwner owner = OwnerOf(characters.back());
            index.push_back({owner, row.className, row.level, row.lastPlayed, PageFileName(owner)});
            files.push_back(folder / ToPath(QString::fromStdString(index.back().file)));
        }
        // index.html is added last, so files[i] matches characters[i] and files.back() is the
        // index.
        files.push_back(folder / "index.html");
        if (!force)
            RefuseToReplace(ExistingFiles(files));
        // The folder is created only after the check passes, so a refusal leaves no new folder
        // behind.
        std::filesystem::create_directories(folder);
        // Character pages are written first, then the index.
        for (std::size_t i = 0; i < characters.size(); ++i)
            ReplaceFile(files[i], PageOf(characters[i], madeAt));
        ReplaceFile(files.back(), PageIndexHtml(index, madeAt));
        // The noun follows the count: one character gives "Wrote 1 page and index.html to ...".
        context.out << "Wrote " << characters.size() << (characters.size() == 1 ? " page" : " pages")
                    << " and index.html to " << FromPath(folder).toStdString() << "\n";
        TellPassedOver(catalogue, context.err);
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeProfileCommand() { return std::make_unique<ProfileCommand>(); }

} // namespace tabrinth
