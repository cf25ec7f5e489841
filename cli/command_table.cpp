/*
 * Holds the single table of commands and answers questions about it: which command a word names,
 * which names a mistyped word may have meant, and the whole --help text. The table is built on the
 * first call of CommandTable. Every other function here walks it in the order that call's list
 * gives.
 */
#include "cli/command_table.h"

#include "cli/arguments.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"

#include <algorithm>

namespace tabrinth {
const std::vector<std::unique_ptr<Command>>& CommandTable() {
    // This static local is filled by the lambda on first use, so each Make function runs once and
    // every later call returns the same commands.
    static const std::vector<std::unique_ptr<Command>> table = [] {
        std::vector<std::unique_ptr<Command>> commands;
        for (auto make :
             {MakeGenerateCommand, MakeListCommand, MakeOverviewCommand, MakeFollowCommand, MakeDisplayCommand,
              MakePrintCommand, MakeDeleteCommand, MakeSetServerCommand, MakeChartCommand, MakeExportCommand,
              MakeProfileCommand, MakeSkillsCommand, MakeProgressCommand, MakeDeathsCommand, MakeSessionsCommand})
            commands.push_back(make());
        return commands;
    }();
    return table;
}

// The match is exact and case-sensitive; a mistyped word gets nullptr and is left to
// ClosestCommands.
const Command* FindCommand(const QString& name) {
    for (const auto& command : CommandTable())
        if (name == QString::fromStdString(command->name()))
            return command.get();
    return nullptr;
}

std::vector<std::string> ClosestCommands(const QString& name) {
    const QString wanted = name.toCaseFolded();
    // The allowed distance grows with the word: a 12-letter word may be 4 edits off, and any word
    // under 9 letters still gets 2.
    const std::size_t reach = std::max<std::size_t>(2, static_cast<std::size_t>(wanted.size()) / 3);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (const auto& command : CommandTable()) {
        const QString listed = QString::fromStdString(command->name());
        const std::size_t distance = EditDistance(wanted, listed);
        // A name begun ("sess") is as good a hint as a misspelt one.
        if (distance <= reach || (wanted.size() >= 3 && listed.startsWith(wanted)))
            near.emplace_back(distance, command->name());
    }
    // The sort is stable, so commands that are equally near keep their table order.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < near.size() && i < 3; ++i)
        names.push_back(near[i].second);
    return names;
}

std::string UsageText() {
    constexpr std::size_t kNameWidth = 10; // the longest command's name
    std::string text = "Usage:\n";
    for (const auto& command : CommandTable()) {
        const std::string lead = "  tabrinth-cli " + command->name() + " ";
        text += Indented(command->usage(), lead, std::string(lead.size(), ' '));
    }
    text += "  tabrinth-cli --help | --version\n\nCommands:\n";
    for (const auto& command : CommandTable()) {
        std::string name = command->name();
        // Short names are padded to the column width; a longer name is kept whole and pushes its
        // description to the right.
        name.resize(std::max(name.size(), kNameWidth), ' ');
        text += Indented(command->description(), "  " + name + " ", std::string(kNameWidth + 3, ' '));
    }
    return text + "\nOptions:\n" + OptionsHelp();
}

} // namespace tabrinth
