/*
 * Implements overview: it catalogues the characters and builds one overview row each with
 * BuildOverview against the current time. The rows are printed as JSON or as text, and entries the
 * catalogue passed over are then reported on standard error.
 */
#include "frontend/overview.h"

#include "cli/arguments.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"
#include "settings/catalogue.h"

#include <QDateTime>

namespace tabrinth {
namespace {

class OverviewCommand final : public Command {
public:
    OverviewCommand()
        : Command("overview", "[--json] [--eq-dir DIR] [--program-dir DIR]",
                  "Every character at a glance, from its files alone: class, level, zone, when\n"
                  "it last played, play time in all and in the last 7 days, kills, deaths, the\n"
                  "skill raised most in the last 7 days and its options.") {}

    int Execute(const CommandContext& context) const override {
        const std::filesystem::path programDir = ProgramFolderOf(context.parser);
        const std::filesystem::path eqDirectory = GameFolder(context.parser, programDir);
        const CharacterCatalogue catalogue = ListCharacters(eqDirectory, programDir);
        const std::vector<OverviewRow> rows = BuildOverview(catalogue, eqDirectory, QDateTime::currentDateTime());
        if (context.parser.isSet("json")) {
            context.out << OverviewJson(rows);
        } else {
            // Names and zones from the files, line by line as a terminal gets them.
            const std::string text = OverviewText(rows);
            // Each complete line goes through ForTerminal separately and gets its own '\n'. Text
            // after the last newline is not printed, so "a\nb" prints only "a".
            for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
                context.out << ForTerminal(std::string_view(text).substr(from, end - from)) << '\n';
        }
        context.out << std::flush;
        TellPassedOver(catalogue, context.err);
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeOverviewCommand() { return std::make_unique<OverviewCommand>(); }

} // namespace tabrinth
