#pragma once

#include "cli/command.h"

#include <memory>

namespace tabrinth {

// One per file in this folder; command_table.cpp lists them in the order
// --help shows them.
std::unique_ptr<Command> MakeGenerateCommand();
std::unique_ptr<Command> MakeListCommand();
std::unique_ptr<Command> MakeOverviewCommand();
std::unique_ptr<Command> MakeFollowCommand();
std::unique_ptr<Command> MakeDisplayCommand();
std::unique_ptr<Command> MakePrintCommand();
std::unique_ptr<Command> MakeDeleteCommand();
std::unique_ptr<Command> MakeSetServerCommand();
std::unique_ptr<Command> MakeChartCommand();
std::unique_ptr<Command> MakeExportCommand();
std::unique_ptr<Command> MakeProfileCommand();
std::unique_ptr<Command> MakeSkillsCommand();
std::unique_ptr<Command> MakeProgressCommand();
std::unique_ptr<Command> MakeDeathsCommand();
std::unique_ptr<Command> MakeSessionsCommand();

} // namespace tabrinth
