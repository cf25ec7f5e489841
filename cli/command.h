#pragma once

#include <QCommandLineParser>
#include <ostream>
#include <string>

namespace tabrinth {

// What a command is given: the parsed command line and the two streams.
struct CommandContext {
    const QCommandLineParser& parser;
    std::ostream& out;
    std::ostream& err;
    bool progressToTerminal; // standard error is a terminal that may show a bar
};

// One command of tabrinth-cli. The table of commands (command_table.h) makes
// --help from the name, usage and description of each, and picks the one the
// command line names.
class Command {
public:
    // usage: the arguments after the name, one line of the help each ('\n'
    // between them); description: the lines of its row under Commands.
    Command(std::string name, std::string usage, std::string description);
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const std::string& name() const { return name_; }
    const std::string& usage() const { return usage_; }
    const std::string& description() const { return description_; }

    // Returns the exit status; throws UsageError for a mistake on the command
    // line and Error (or another exception) for a failure.
    virtual int Execute(const CommandContext& context) const = 0;

private:
    std::string name_;
    std::string usage_;
    std::string description_;
};

} // namespace tabrinth
