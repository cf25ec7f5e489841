/*
 * Implements list: it finds the program and game folders, catalogues the characters with logs, and
 * writes one tab-separated line per character with name, server number and server name. Each field
 * passes through ForTerminal. TellPassedOver then reports on standard error what the catalogue
 * passed over.
 */
#include "cli/arguments.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"
#include "settings/catalogue.h"

namespace tabrinth {
namespace {

class ListCommand final : public Command {
public:
    ListCommand()
        : Command("list", "[--eq-dir DIR] [--program-dir DIR]",
                  "List the characters that have logs: name, server number, server name.") {}

    int Execute(const CommandContext& context) const override {
        const std::filesystem::path programDir = ProgramFolderOf(context.parser);
        const CharacterCatalogue catalogue = ListCharacters(GameFolder(context.parser, programDir), programDir);
        for (const auto& row : catalogue.rows())
            context.out << ForTerminal(row.CharName) << '\t' << ForTerminal(row.ServerNumber) << '\t'
                        << ForTerminal(row.ServerName) << '\n';
        TellPassedOver(catalogue, context.err);
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeListCommand() { return std::make_unique<ListCommand>(); }

} // namespace tabrinth
