#include "cli/character_lookup.h"

#include "cli/arguments.h"
#include "cli/terminal_text.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "settings/program_settings.h"
#include "text/error.h"
#include "text/files.h"
#include "text/numbers.h"
#include "text/path_text.h"

#include <QString>
#include <algorithm>
#include <utility>

namespace tabrinth {
namespace {

QString Folded(const std::string& name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded();
}

// "Thornwick (48)"
std::string Listed(const CatalogueRow& row) { return CharacterText(row.CharName, row.ServerNumber); }

// The characters the command being run has looked up.
std::vector<std::string>& InHand() {
    static std::vector<std::string> characters;
    return characters;
}

// The listed characters nearest to a name that matches none, closest first.
std::vector<std::string> ClosestNames(const CharacterCatalogue& catalogue, const std::string& name) {
    const QString wanted = Folded(name);
    const std::size_t reach = std::max<std::size_t>(2, static_cast<std::size_t>(wanted.size()) / 3);
    std::vector<std::pair<std::size_t, const CatalogueRow*>> near;
    for (const auto& row : catalogue.rows()) {
        const QString listed = Folded(row.CharName);
        const std::size_t distance = EditDistance(wanted, listed);
        // A name given in part ("thorn") is as good a hint as a misspelt one.
        if (distance <= reach || (wanted.size() >= 3 && listed.startsWith(wanted)))
            near.emplace_back(distance, &row);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < near.size() && i < 3; ++i)
        names.push_back(Listed(*near[i].second));
    return names;
}

// A row's log as the player knows it: relative to the game folder when it
// is inside it.
std::filesystem::path LogInGameFolder(const CatalogueRow& row, const std::filesystem::path& eqDirectory) {
    const std::filesystem::path relative = row.LogPath.lexically_relative(eqDirectory);
    return relative.empty() || *relative.begin() == ".." ? row.LogPath : relative;
}

// Whether a row's log is the file --log names, or lies in the folder it
// names; a relative PATH is taken from the current folder, else from the
// game folder.
bool IsChosenLog(const CatalogueRow& row, const std::filesystem::path& chosen,
                 const std::filesystem::path& eqDirectory) {
    std::vector<std::filesystem::path> candidates{chosen};
    if (chosen.is_relative())
        candidates.push_back(eqDirectory / chosen);
    std::error_code ec;
    for (const auto& candidate : candidates)
        if (std::filesystem::equivalent(row.LogPath, candidate, ec) ||
            std::filesystem::equivalent(row.LogPath.parent_path(), candidate, ec))
            return true;
    return false;
}

// The character a name and (when given) a server pick from the list: the
// name as the list writes it, else the one character whose name differs only
// in case. log: the --log given, which keeps only the rows of that log.
const CatalogueRow& PickCharacter(const CharacterCatalogue& catalogue, const std::filesystem::path& eqDirectory,
                                  const std::string& name, const std::optional<std::string>& server,
                                  const std::optional<std::filesystem::path>& log = std::nullopt) {
    auto onServer = [&](const CatalogueRow& row) { return !server || IsServerOf(row, *server); };
    std::vector<const CatalogueRow*> exact, anyCase, elsewhere;
    for (const auto& row : catalogue.rows()) {
        if (log && !IsChosenLog(row, *log, eqDirectory))
            continue;
        const bool sameName = row.CharName == name;
        const bool sameFolded = Folded(row.CharName) == Folded(name);
        if (sameName && onServer(row))
            exact.push_back(&row);
        if (sameFolded && onServer(row))
            anyCase.push_back(&row);
        if (sameFolded && !onServer(row))
            elsewhere.push_back(&row);
    }
    if (exact.size() == 1)
        return *exact.front();
    const std::vector<const CatalogueRow*>& matches = exact.empty() ? anyCase : exact;
    if (matches.size() == 1)
        return *matches.front();
    if (matches.size() > 1) {
        // Two logs that the list writes alike (a log in the game folder and
        // one in its Logs folder) differ only by their files.
        const bool alike = std::all_of(matches.begin(), matches.end(), [&](const CatalogueRow* row) {
            return Listed(*row) == Listed(*matches.front());
        });
        std::vector<std::string> listed;
        for (const CatalogueRow* row : matches)
            listed.push_back(Listed(*row) + (alike ? " from " + PathText(LogInGameFolder(*row, eqDirectory)) : ""));
        // A server name may be given to more than one server number.
        const bool oneName = std::all_of(matches.begin(), matches.end(), [&](const CatalogueRow* row) {
            return row->CharName == matches.front()->CharName;
        });
        throw UsageError{name + " may be " + Joined(listed) + ": give " +
                         (alike     ? "--log with the log or its folder"
                          : !server ? "--server"
                          : oneName ? "--server with the number the list writes"
                                    : "the name as the list writes it")};
    }
    if (!elsewhere.empty()) {
        std::vector<std::string> listed;
        for (const CatalogueRow* row : elsewhere)
            listed.push_back(Listed(*row));
        throw Error("no log of " + name + " on server " + *server + " in the game folder; the list has " +
                    Joined(listed) + " (game folder: " + PathText(eqDirectory) + ")");
    }
    std::string where = server ? " on server " + *server : "";
    if (log)
        where += " at " + PathText(*log);
    const std::vector<std::string> closest = ClosestNames(catalogue, name);
    throw Error("no log of " + name + where + " in the game folder" +
                (closest.empty() ? "; " : "; did you mean " + Joined(closest) + "? ") +
                "tabrinth-cli list shows its characters (game folder: " + PathText(eqDirectory) + ")");
}

} // namespace

// Only a character the list shows: its name and server come from a log file
// name, so they can never lead outside the game folder and the data folder.
Character CharacterOfRow(const CatalogueRow& row, const std::filesystem::path& programDir,
                         const std::filesystem::path& eqDirectory) {
    Character character;
    character.programDir = programDir;
    character.eqDirectory = eqDirectory;
    character.name = row.CharName;
    character.server = row.ServerNumber;
    character.listedServerName = row.ServerName;
    character.files = MakeCharacterFiles(character.eqDirectory, character.server, character.name, row.LogPath);
    return character;
}

// Every --name given, with the one --server for all of them.
std::vector<Character> FindCharacters(const QCommandLineParser& parser) {
    Require(parser, "name");
    const std::optional<std::string> server = ServerArgument(parser);
    std::vector<std::string> names;
    for (const QString& name : parser.values("name")) {
        if (name.isEmpty())
            throw UsageError{"--name is required"};
        names.push_back(NameText(name, "name"));
    }
    std::optional<std::filesystem::path> log;
    if (parser.isSet("log")) {
        Require(parser, "log");
        log = ToPath(parser.value("log"));
    }
    const std::filesystem::path programDir = ProgramFolderOf(parser);
    const std::filesystem::path eqDirectory = GameFolder(parser, programDir);
    const CharacterCatalogue catalogue = ListCharacters(eqDirectory, programDir);
    std::vector<Character> found;
    for (const std::string& name : names) {
        Character character =
            CharacterOfRow(PickCharacter(catalogue, eqDirectory, name, server, log), programDir, eqDirectory);
        const bool twice = std::any_of(found.begin(), found.end(), [&](const Character& c) {
            return c.name == character.name && c.server == character.server;
        });
        if (!twice)
            found.push_back(std::move(character));
    }
    for (const Character& character : found)
        if (std::find(InHand().begin(), InHand().end(), CharacterText(character.name, character.server)) ==
            InHand().end())
            InHand().push_back(CharacterText(character.name, character.server));
    return found;
}

Character FindCharacter(const QCommandLineParser& parser) {
    if (parser.values("name").size() > 1)
        throw UsageError{"one --name at a time; only follow takes several"};
    return FindCharacters(parser).front();
}

std::string CharacterInHand() { return InHand().size() == 1 ? InHand().front() : std::string(); }

void ForgetCharacterInHand() { InHand().clear(); }

bool IsServerOf(const CatalogueRow& row, const std::string& server) {
    if (IsNumeric(server))
        return IsNumeric(row.ServerNumber) && row.ServerNumber == TwoDigits(ValOf(server));
    // The number and the short name are the log's, as the file system
    // writes names; the shown name is from the server name file, whose
    // texts are Latin-1.
    const QString given = FromName(server).toCaseFolded();
    return given == FromName(row.ServerNumber).toCaseFolded() ||
           given ==
               QString::fromLatin1(row.ServerName.data(), static_cast<qsizetype>(row.ServerName.size())).toCaseFolded();
}

std::string StoredSheet(const CharacterFiles& files) {
    std::error_code ec;
    if (!std::filesystem::exists(files.report, ec))
        throw Error("No character sheet yet: run tabrinth-cli generate first.");
    return ReadWholeFile(files.report);
}

void RequireGenerated(const CharacterFiles& files) {
    std::error_code ec;
    if (!std::filesystem::exists(files.sheetData, ec) || std::filesystem::file_size(files.sheetData, ec) == 0)
        throw Error("Nothing is known of this character yet: run tabrinth-cli generate first.");
}

} // namespace tabrinth
