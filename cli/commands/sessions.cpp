/*
 * Implements sessions: it reads --last, finds one generated character, loads its progress data and
 * prints its sessions as JSON or as terminal text.
 */
#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"
#include "core/character_data.h"
#include "frontend/sessions_view.h"

namespace tabrinth {
namespace {

class SessionsCommand final : public Command {
public:
    SessionsCommand()
        : Command("sessions", "[--server SS] --name NAME [--last N] [--json] [--eq-dir DIR] [--program-dir DIR]",
                  "The evenings of play, oldest first: each session's start, end and length,\n"
                  "the zones entered, levels gained and lost, experience gained (in percent\n"
                  "of a level where the game writes shares) and gains, skill-ups, kills and\n"
                  "deaths. A session runs from a login to the last line before the next\n"
                  "login or before an hour without a line. Counted by counting runs only.") {}

    int Execute(const CommandContext& context) const override {
        const QCommandLineParser& parser = context.parser;
        std::ostream& out = context.out;
        // The --last value is read before the character is looked up, and both outputs take it as
        // their limit.
        const std::size_t last = LastOption(parser, "sessions");
        const Character character = FindCharacter(parser);
        RequireGenerated(character.files);
        // Only the progress data is loaded; its Sessions list feeds both the JSON and the text
        // output.
        const CharacterData data = LoadProgressData(character.files);
        out << (parser.isSet("json") ? SessionsJson(data.Sessions, last)
                                     : ForTerminalLines(SessionsText(data.Sessions, last)))
            << std::flush;
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeSessionsCommand() { return std::make_unique<SessionsCommand>(); }

} // namespace tabrinth
