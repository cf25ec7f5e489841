/*
 * Runs the skills command. It first checks any --class word, so a word that names no class fails
 * as a usage error before a character is looked up. It then finds the character, requires its
 * generated files and loads its sheet data. It settles the class from the log and the --class
 * choice, and picks the ruleset from the character's server. Last, it prints the skills report,
 * built with that ruleset's skill caps, as JSON or as text.
 */
#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"
#include "core/character_class.h"
#include "core/character_data.h"
#include "core/sheet_data.h"
#include "frontend/skills_report.h"
#include "settings/rulesets.h"

namespace tabrinth {
namespace {

class SkillsCommand final : public Command {
public:
    SkillsCommand()
        : Command("skills", "--server SS --name NAME [--json] [--class CLASS] [--eq-dir DIR] [--program-dir DIR]",
                  "Every skill with its value, its cap at the character's level and the class\n"
                  "maximum, marked capped, behind (20 or more under the cap) or maxed.") {}

    int Execute(const CommandContext& context) const override {
        const QCommandLineParser& parser = context.parser;
        std::ostream& out = context.out;
        std::ostream& err = context.err;
        std::optional<std::string> chosen;
        if (parser.isSet("class")) {
            // ClassOfWord also takes the joined and older spellings and level titles, and always
            // gives back the class name itself, so "Grave Lord" is stored as "Shadow Knight".
            const std::optional<std::string_view> cls = ClassOfWord(parser.value("class").toStdString());
            if (!cls)
                throw UsageError{
                    "--class takes a class as /who writes it below level 51, e.g. Warrior or Shadow Knight"};
            // The view points into a static table, but it is copied anyway so that chosen owns its
            // text.
            chosen = std::string(*cls);
        }
        const Character character = FindCharacter(parser);
        RequireGenerated(character.files);
        const CharacterData data = LoadSheetData(character.files);
        std::string whoWins;
        // ReadLog::Always means the log is read for a /who line even when --class is given;
        // whoWins is filled only when such a line overrides the choice.
        const std::optional<CharacterClass> cls =
            KnownClass(character.files, character.name, chosen, &whoWins, ReadLog::Always);
        // An overriding /who is only a note on standard error: the report still goes out and the
        // status stays 0.
        if (!whoWins.empty())
            err << "tabrinth-cli: note: the log's /who shows " << whoWins << ", which wins over --class\n";
        const std::string ruleset = RulesetOfServer(character.programDir, character.server);
        const SkillsReport report = MakeSkillsReport(character.name, data, cls, ruleset, LoadSkillCaps(ruleset));
        // Flushed here so the whole report is out before the status is returned.
        out << (parser.isSet("json") ? SkillsJson(report) : SkillsText(report)) << std::flush;
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeSkillsCommand() { return std::make_unique<SkillsCommand>(); }

} // namespace tabrinth
