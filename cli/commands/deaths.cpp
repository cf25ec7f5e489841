/*
 * Prints, as text or JSON, what led up to a character's recent deaths, using the data the last
 * generate stored.
 */
#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"
#include "core/character_data.h"
#include "frontend/progress_summary.h"

namespace tabrinth {
namespace {

class DeathsCommand final : public Command {
public:
    DeathsCommand()
        : Command("deaths", "[--server SS] --name NAME [--last N] [--json] [--eq-dir DIR] [--program-dir DIR]",
                  "What happened before each recent death: the lines of the 30 seconds\n"
                  "before it that bear on it (damage, spells, misses), at most 40.") {}

    int Execute(const CommandContext& context) const override {
        const QCommandLineParser& parser = context.parser;
        std::ostream& out = context.out;
        // --last is read before the character is looked up, so a bad count is refused first.
        const std::size_t last = LastOption(parser, "deaths");
        const Character character = FindCharacter(parser);
        // Throws when the sheet data file is missing or empty, before any loading.
        RequireGenerated(character.files);
        const CharacterData data = LoadCharacterData(character.files);
        // --json writes DeathsJson as it is; the text form goes through ForTerminalLines first.
        out << (parser.isSet("json") ? DeathsJson(data.Recaps, last) : ForTerminalLines(DeathsText(data.Recaps, last)))
            << std::flush;
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeDeathsCommand() { return std::make_unique<DeathsCommand>(); }

} // namespace tabrinth
