/*
 * Gathers what a run of a character takes into RunInputs. Options, comment and server name each
 * come from the command line when given. Otherwise they come from the character's options file,
 * its sheet data, or the listed or resolved server name. InputsFor checks the command-line values
 * before looking the character up, so a bad value fails before any lookup. It then hands the found
 * character to InputsOf, which parses those values again to fill the inputs.
 */
#include "cli/run_inputs.h"

#include "cli/arguments.h"
#include "core/sheet_data.h"
#include "settings/character_options.h"
#include "settings/server_names.h"

#include <optional>
#include <string>

namespace tabrinth {

RunInputs InputsOf(const QCommandLineParser& parser, const Character& character) {
    std::optional<RunOptions> options;
    if (parser.isSet("options"))
        options = ParseOptionList(parser.value("options"));
    std::optional<std::string> comment;
    std::optional<std::string> serverName;
    if (parser.isSet("comment"))
        comment = Stored(parser, "comment", true);
    if (parser.isSet("server-name"))
        serverName = Stored(parser, "server-name", false);
    const CharacterFiles& files = character.files;

    RunInputs inputs;
    inputs.EqDirectory = character.eqDirectory;
    inputs.CharName = character.name;
    inputs.ServerNumber = character.server;
    inputs.LogPath = files.log;
    std::error_code ec;
    // Command-line options win, then the options file; if neither is there, Options keeps the
    // default RunInputs gives it.
    if (options)
        inputs.Options = *options;
    else if (std::filesystem::exists(files.options, ec))
        inputs.Options = ToRunOptions(ReadCharacterOptions(files.options));
    // The comment on the command line replaces the sheet's, even when given empty.
    inputs.CommentText = comment ? *comment : ReadSheetComment(files.sheetData);
    // The name the list shows: for a server's short name that is the short
    // name itself when the server name file does not map it.
    if (serverName)
        inputs.ServerName = *serverName;
    else
        inputs.ServerName =
            character.listedServerName.value_or(ResolveServerName(character.programDir, inputs.ServerNumber));
    return inputs;
}

RunInputs InputsFor(const QCommandLineParser& parser, Character& found) {
    // Parsed only to fail early; the results are dropped, and InputsOf parses the same values
    // again.
    if (parser.isSet("options"))
        ParseOptionList(parser.value("options"));
    if (parser.isSet("comment"))
        Stored(parser, "comment", true);
    if (parser.isSet("server-name"))
        Stored(parser, "server-name", false);
    // Written back through the reference so the caller keeps the character the inputs were built
    // for.
    found = FindCharacter(parser);
    return InputsOf(parser, found);
}

} // namespace tabrinth
