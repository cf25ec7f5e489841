#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/terminal_text.h"
#include "settings/catalogue.h"
#include "settings/server_names.h"
#include "text/error.h"
#include "text/numbers.h"

#include <set>

namespace tabrinth {
namespace {

// A server the list shows, named any way --server takes it (its shown name
// in any case too), is kept in the file by the number or the short name its
// logs carry, which is what the file is looked up by.
std::string AsTheLogsWriteIt(const QCommandLineParser& parser, const std::filesystem::path& programDir,
                             const std::string& server) {
    std::set<std::string> listed;
    try {
        const CharacterCatalogue catalogue = ListCharacters(GameFolder(parser, programDir), programDir);
        for (const CatalogueRow& row : catalogue.rows())
            if (IsServerOf(row, server))
                listed.insert(row.ServerNumber);
    } catch (const Error&) {
        // No game folder to look in: the server is taken as given.
    }
    if (listed.size() > 1)
        throw UsageError{"--server " + server + " names the servers " + Joined({listed.begin(), listed.end()}) +
                         ": give the number the list writes"};
    if (listed.size() == 1)
        return *listed.begin();
    return IsNumeric(server) ? TwoDigits(ValOf(server)) : server; // as the list writes server numbers
}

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
        Require(parser, "server-name");
        const std::string name = Stored(parser, "server-name", false);
        const std::filesystem::path programDir = ProgramFolderOf(parser);
        server = AsTheLogsWriteIt(parser, programDir, server);
        AppendServerName(programDir, server, name);
        out << "Server " << server << " is " << name << "\n";
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeSetServerCommand() { return std::make_unique<SetServerCommand>(); }

} // namespace tabrinth
