#pragma once

#include "cli/command.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace tabrinth {

// Every command of tabrinth-cli, in the order --help lists them. A new
// command is a file in commands/ and a row here.
const std::vector<std::unique_ptr<Command>>& CommandTable();

// The command of that name, or nullptr.
const Command* FindCommand(const QString& name);

// The commands a mistyped name may have meant, closest first (at most 3).
std::vector<std::string> ClosestCommands(const QString& name);

// The whole --help text, made from the table and the options.
std::string UsageText();

} // namespace tabrinth
