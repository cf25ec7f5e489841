/*
 * Implements the delete subcommand. It resolves one character from the command line, requires an
 * explicit --yes, and asks DeleteCharacterFiles to erase that character's files. It then reports
 * either success or the files that stayed; MakeDeleteCommand hands out a fresh instance.
 */
#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"
#include "core/character_files.h"
#include "text/error.h"

namespace tabrinth {
namespace {

class DeleteCommand final : public Command {
public:
    DeleteCommand()
        : Command("delete", "[--server SS] --name NAME --yes [--eq-dir DIR] [--program-dir DIR]",
                  "Erase the character's files in the data folder (never its log).") {}

    int Execute(const CommandContext& context) const override {
        const QCommandLineParser& parser = context.parser;
        std::ostream& out = context.out;
        // The character is looked up before --yes is checked, so an unknown name or server fails
        // first even when confirmation is missing.
        const Character character = FindCharacter(parser);
        if (!parser.isSet("yes"))
            throw UsageError{"delete erases the character's files; add --yes to confirm"};
        // DeleteCharacterFiles returns the paths it could not remove; the rest are already gone,
        // so a non-empty list means a partial delete.
        const std::vector<std::filesystem::path> kept = DeleteCharacterFiles(character.files);
        if (!kept.empty()) {
            throw Error("these files cannot be deleted (the others were): " + FileList(kept));
        }
        out << "Deleted the files of " << character.name << " (server " << character.server << ")\n";
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeDeleteCommand() { return std::make_unique<DeleteCommand>(); }

} // namespace tabrinth
