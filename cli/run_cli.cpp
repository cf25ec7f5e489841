/*
 * The command-line front end. It parses the arguments, answers --help and --version, and requires
 * exactly one positional command. It looks that command up and runs it with the parser and both
 * streams. Exit statuses come out as follows: 0 for help or version, the command's own status when
 * it runs, 2 for a parse error or a UsageError, and 1 for any other std::exception. That last
 * message is built by ErrorText from the exception and CharacterInHand().
 */
#include "cli/run_cli.h"

#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/command_table.h"
#include "cli/terminal_text.h"
#include "frontend/user_text.h"

#include <QCommandLineParser>
#include <exception>
#include <string>

namespace tabrinth {
namespace {

// The one mistake and where the whole usage is: a page of usage would bury it.
int UsageFailure(std::ostream& err, const std::string& message) {
    err << "tabrinth-cli: " << ForTerminal(message) << "\nsee tabrinth-cli --help\n";
    // Status 2 marks a usage error, apart from 1 for a failure while running.
    return 2;
}

} // namespace

int RunCli(const QStringList& arguments, std::ostream& out, std::ostream& err, bool progressToTerminal) {
    QCommandLineParser parser;
    // A word after one dash counts as a long option, so -name works as --name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    AddOptions(parser);
    parser.addPositionalArgument("command", "");
    QStringList withProgram = arguments;
    // QCommandLineParser takes the first entry as the program name, and the caller's list lacks
    // it.
    withProgram.prepend("tabrinth-cli");
    if (!parser.parse(withProgram))
        return UsageFailure(err, parser.errorText().toStdString());
    if (parser.isSet("help")) {
        out << UsageText();
        return 0;
    }
    if (parser.isSet("version")) {
        out << "tabrinth-cli " << TABRINTH_VERSION << "\n";
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    // Zero or several positional words are both usage errors, each with its own message.
    if (positional.size() != 1)
        return UsageFailure(err, positional.isEmpty() ? "no command given" : "one command at a time");
    const QString name = positional.front();
    // Cleared before any command runs, so an error message can name only a character that this run
    // took up.
    ForgetCharacterInHand();
    try {
        const Command* command = FindCommand(name);
        if (!command) {
            std::string hint;
            for (const std::string& near : ClosestCommands(name))
                hint += (hint.empty() ? "; did you mean " : " or ") + near;
            throw UsageError{"unknown command '" + name.toStdString() + "'" + (hint.empty() ? "" : hint + "?")};
        }
        // Whatever the command returns is the exit status.
        return command->Execute({parser, out, err, progressToTerminal});
    } catch (const UsageError& e) {
        return UsageFailure(err, e.message);
    } catch (const std::exception& e) {
        // What went wrong and whose it is first; the folder, often long, last.
        err << "tabrinth-cli: error: " << ForTerminal(ErrorText(e, CharacterInHand())) << "\n";
        return 1;
    }
}

} // namespace tabrinth
