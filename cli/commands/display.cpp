/*
 * Implements display: it finds one character from the options, reads its stored sheet and writes
 * it to standard output through ForTerminal.
 */
#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"

namespace tabrinth {
namespace {

class DisplayCommand final : public Command {
public:
    DisplayCommand()
        : Command("display", "[--server SS] --name NAME [--eq-dir DIR] [--program-dir DIR]",
                  "Print the character's stored sheet.") {}

    int Execute(const CommandContext& context) const override {
        const QCommandLineParser& parser = context.parser;
        std::ostream& out = context.out;
        // The whole sheet is passed through ForTerminal in one piece and flushed, so it is
        // complete on the stream when the command returns.
        out << ForTerminal(StoredSheet(FindCharacter(parser).files)) << std::flush;
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeDisplayCommand() { return std::make_unique<DisplayCommand>(); }

} // namespace tabrinth
