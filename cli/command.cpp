/*
 * Stores a command's name, usage lines and description, moving each string into its member.
 */
#include "cli/command.h"

#include <utility>

namespace tabrinth {

Command::Command(std::string name, std::string usage, std::string description)
    : name_(std::move(name)), usage_(std::move(usage)), description_(std::move(description)) {}

} // namespace tabrinth
