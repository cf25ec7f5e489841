/*
 * Implements progress: for one character whose files have been generated, it loads the stored
 * character data and summarizes it. The summary covers level, experience rate, next-level
 * estimate, ability points and recent deaths, and is printed as JSON or as terminal text.
 */
#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"
#include "core/character_data.h"
#include "frontend/progress_summary.h"

namespace tabrinth {
namespace {

class ProgressCommand final : public Command {
public:
    ProgressCommand()
        : Command("progress", "[--server SS] --name NAME [--json] [--eq-dir DIR] [--program-dir DIR]",
                  "The level, the share of it gained so far, the experience rate per hour\n"
                  "played, the estimate to the next level, ability points and recent deaths.\n"
                  "The estimate assumes the pace of the current level goes on: the shares\n"
                  "the game wrote on it over the time played on it, once there are 5 gains\n"
                  "and 10 minutes; a game that writes no shares is estimated from the\n"
                  "average time of the last 3 levels. Counted by counting runs only.") {}

    int Execute(const CommandContext& context) const override {
        const QCommandLineParser& parser = context.parser;
        std::ostream& out = context.out;
        const Character character = FindCharacter(parser);
        // The generated files are required before anything is loaded, so a character without them
        // fails here.
        RequireGenerated(character.files);
        const ProgressSummary summary = SummarizeProgress(LoadCharacterData(character.files));
        // Text output goes through ForTerminalLines; JSON is written as SummarizeProgress's result
        // renders it.
        out << (parser.isSet("json") ? ProgressJson(summary) : ForTerminalLines(ProgressText(summary))) << std::flush;
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeProgressCommand() { return std::make_unique<ProgressCommand>(); }

} // namespace tabrinth
