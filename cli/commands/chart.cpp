/*
 * Draws one chart of a character to a PNG file, an SVG file or both, without ever showing a
 * window. Execute checks --kind, --axis and the output options before it looks anything up. It
 * then finds the character, loads its data, picks the skills to draw, builds the chart view off
 * screen and saves it with each chosen writer. In a build without charts the command stays in the
 * table, but every run fails with an Error.
 */
#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"
#include "core/character_data.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "settings/rulesets.h"
#include "text/error.h"
#ifdef TABRINTH_WITH_CHARTS
#include "ui/chart_views.h"
#endif
#include <QApplication>
#include <QCoreApplication>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <tuple>

namespace tabrinth {
namespace {

#ifdef TABRINTH_WITH_CHARTS
// The skills --skills names, as the character's files write them. A name
// the character has no skill of would draw an empty chart without a word:
// it is refused, with the skills there are.
QStringList ChosenSkills(const QString& list, const Character& character, const CharacterData& data) {
    // The skills that can be asked for are those ranked by progress, then any other sheet skill
    // with a nonzero value, each listed once.
    QStringList known = SkillsByProgress(data);
    for (const auto& row : data.skills.rows()) {
        const QString name = QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size()));
        if (row.value != 0 && !known.contains(name))
            known << name;
    }
    QStringList chosen, unknown;
    // Empty entries are skipped and each kept entry is trimmed and matched without regard to case;
    // the known spelling is kept, once however often it is given.
    for (const QString& given : list.split(',', Qt::SkipEmptyParts)) {
        const QString skill = given.trimmed();
        const auto match = std::find_if(known.begin(), known.end(), [&](const QString& name) {
            return name.compare(skill, Qt::CaseInsensitive) == 0;
        });
        if (match == known.end())
            unknown << skill;
        else if (!chosen.contains(*match))
            chosen << *match;
    }
    // All unknown names are gathered first, so one error names them all, with the known skills
    // sorted for reading.
    if (!unknown.isEmpty()) {
        known.sort(Qt::CaseInsensitive);
        throw Error("--skills: " + character.name + " has no skill " + unknown.join(", ").toStdString() +
                    (known.isEmpty() ? "; the sheet lists no skills yet"
                                     : "; the skills of " + character.name + ": " + known.join(", ").toStdString()));
    }
    return chosen;
}
#endif

class ChartCommand final : public Command {
public:
    ChartCommand()
        : Command("chart",
                  "[--server SS] --name NAME --kind skills|levels|zones|kills|experience\n"
                  "(--png FILE | --svg FILE) [--skills LIST] [--axis calendar|play-time]\n"
                  "[--eq-dir DIR] [--program-dir DIR]",
                  "Draw one view of the character's charts to a PNG or SVG file.") {}

#ifdef TABRINTH_WITH_CHARTS
    int Execute(const CommandContext& context) const override {
        const QCommandLineParser& parser = context.parser;
        std::ostream& out = context.out;
        // Every usage check comes before the character is looked up, so a bad command line is
        // refused without reading any file.
        Require(parser, "kind");
        const std::optional<ChartKind> kind = ChartKindFromWord(parser.value("kind"));
        if (!kind)
            throw UsageError{"--kind is skills, levels, zones, kills or experience"};
        ChartAxis axis = ChartAxis::Calendar;
        if (parser.isSet("axis")) {
            const std::optional<ChartAxis> given = ChartAxisFromWord(parser.value("axis"));
            if (!given)
                throw UsageError{"--axis is calendar or play-time"};
            if (*given == ChartAxis::PlayTime && !HasTimeLines(*kind))
                throw UsageError{"--axis play-time is for the skills, levels and experience charts; the " +
                                 parser.value("kind").toStdString() + " chart shows totals"};
            axis = *given;
        }
        // An empty --png or --svg counts as not given.
        const bool png = parser.isSet("png") && !parser.value("png").isEmpty();
        const bool svg = parser.isSet("svg") && !parser.value("svg").isEmpty();
        if (!png && !svg)
            throw UsageError{"--png or --svg is required"};
        // The cast fails when the running application is only a QCoreApplication, in which case no
        // widget could be made.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            throw Error("charts need the graphical libraries, which were not started");
        const Character character = FindCharacter(parser);
        const CharacterData data = LoadCharacterData(character.files);
        const QStringList skills =
            parser.isSet("skills") ? ChosenSkills(parser.value("skills"), character, data) : PreselectedSkills(data);
        // Beside each skill, its cap at each level, when the class is known.
        SkillCapAt capAt;
        // capAt keeps its default value when the ruleset, caps or class file fail with an Error;
        // other exceptions still pass through.
        try {
            capAt = CapsOfClass(LoadSkillCaps(RulesetOfServer(character.programDir, character.server)),
                                ReadClassFile(character.files.characterClass));
        } catch (const Error&) {
            // Values without caps rather than no chart.
        }
        std::unique_ptr<QWidget> view(MakeChartView(*kind, data, skills, nullptr, capAt, axis));
        const QString owner = ChartOwner(FromName(character.name), FromName(character.server),
                                         FromName(character.listedServerName.value_or(std::string())));
        SetChartOwner(view.get(), owner);
        const QString title = "Tabrinth chart: " + parser.value("kind") + " \u2014 " + owner;
        // Laid out at the picture's size without ever being shown.
        view->resize(1000, 640);
        // Activating the layout now gives the children their places at 1000 by 640 before anything
        // is drawn.
        view->layout()->activate();
        // PNG is written before SVG: when both are asked for and the SVG fails, the PNG is already
        // written and the Error still ends the command.
        for (const auto& [wanted, file, save] : {std::tuple{png, parser.value("png"), &SaveViewAsPng}, std::tuple {
                                                     svg,
                                                     parser.value("svg"),
                                                     &SaveViewAsSvg
                                                 }}) {
            if (!wanted)
                continue;
            // A writer reports failure as non-empty text, which becomes the Error.
            if (const QString failure = save(view.get(), file, title); !failure.isEmpty())
                throw Error(failure.toStdString());
            out << "Drew the " << parser.value("kind").toStdString() << " chart of " << character.name << " to "
                << file.toStdString() << "\n";
        }
        return 0;
    }
#else
    // Refuses every run, so --help still lists the command in a build without charts.
    int Execute(const CommandContext&) const override { throw Error("this build of Tabrinth has no charts"); }
#endif
};

} // namespace

// Called by CommandTable once, when the table is first built.
std::unique_ptr<Command> MakeChartCommand() { return std::make_unique<ChartCommand>(); }

} // namespace tabrinth
