#include "cli/arguments.h"
#include "cli/commands/commands.h"
#include "settings/server_names.h"
#include "text/numbers.h"

namespace tabrinth {
namespace {

class SetServerCommand final : public Command {
public:
    SetServerCommand()
        : Command("set-server", "--server SS --server-name TEXT [--program-dir DIR]",
                  "Give a server number a name in the server name file.") {}

    int Execute(const CommandContext& context) const override {
        const QCommandLineParser& parser = context.parser;
        std::ostream& out = context.out;
        Require(parser, "server");
        // The server need not be listed yet, but it is a part of file names all
        // the same.
        std::string server = NameText(parser.value("server"), "server");
        if (IsNumeric(server))
            server = TwoDigits(ValOf(server)); // as the list writes server numbers
        Require(parser, "server-name");
        const std::string name = Stored(parser, "server-name", false);
        const std::filesystem::path programDir = ProgramFolderOf(parser);
        AppendServerName(programDir, server, name);
        out << "Server " << server << " is " << name << "\n";
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeSetServerCommand() { return std::make_unique<SetServerCommand>(); }

} // namespace tabrinth
