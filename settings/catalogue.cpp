#include "settings/catalogue.h"

#include "settings/character_names.h"
#include "settings/server_names.h"
#include "text/error.h"
#include "text/file_names.h"
#include "text/numbers.h"
#include "text/path_text.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

void CharacterCatalogue::Remove(std::size_t index) {
    if (index < rows_.size())
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
}

void CharacterCatalogue::Insert(std::size_t index, CatalogueRow row) {
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(index, rows_.size())), std::move(row));
}

void CharacterCatalogue::RenameServer(const std::string& serverNumber, const std::string& serverName) {
    for (auto& row : rows_)
        if (row.ServerNumber == serverNumber)
            row.ServerName = serverName;
}

const CatalogueRow* CharacterCatalogue::Find(const std::string& serverNumber, const std::string& charName) const {
    for (const auto& row : rows_)
        if (row.ServerNumber == serverNumber && row.CharName == charName)
            return &row;
    return nullptr;
}

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Folded(std::string_view text) { return FoldedName(text); }

// "eqlog*.txt", whatever the letter case.
bool IsLogName(const std::string& name) {
    if (name.size() < 9)
        return false;
    std::string folded = Folded(name);
    return folded.starts_with("eqlog") && folded.ends_with(".txt");
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Letters beyond ASCII come as bytes from 0x80 up, whatever their encoding.
bool IsNameLetter(char c) { return IsLetter(c) || static_cast<unsigned char>(c) >= 0x80; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text after "eqlog_" starts with a digit: the server number comes first.
bool IsOldKind(const std::string& name) {
    return name.size() > 6 && Folded(name.substr(0, 6)) == "eqlog_" && IsDigit(name[6]);
}

// "eqlog_48_Thornwick.txt": the server number, "_", the character name.
// Every other name of the game folder is cut the same way, as it always was.
// The server's name is left for NameServer.
CatalogueRow OldKindRow(const std::string& name) {
    // Positions count from 1 in the file name: the server number starts at
    // 7, the name after the first "_" from there on.
    std::size_t underscore = name.find('_', 6);
    std::string charName = underscore == std::string::npos
                               ? name.substr(0, name.size() - 4)
                               : name.substr(underscore + 1, name.size() - 4 - underscore - 1);
    std::string serverNumber = TwoDigits(ValOf(std::string_view(name).substr(6)));
    return {std::move(charName), std::move(serverNumber), {}, {}};
}

// "eqlog_Kizant_xegony.txt", as the game names its logs today: the character
// name in letters, "_", the server's short name in letters and digits. The
// short name stands where the old kind has the number, in every file name.
std::optional<CatalogueRow> NewKindRow(const std::string& name) {
    if (name.size() < 10 || Folded(name.substr(0, 6)) != "eqlog_")
        return std::nullopt;
    const std::string_view stem = std::string_view(name).substr(6, name.size() - 10);
    const std::size_t underscore = stem.find('_');
    if (underscore == std::string_view::npos || underscore == 0 || underscore + 1 == stem.size())
        return std::nullopt;
    const std::string_view charName = stem.substr(0, underscore);
    const std::string_view server = stem.substr(underscore + 1);
    if (!std::all_of(charName.begin(), charName.end(), IsNameLetter) ||
        !std::all_of(server.begin(), server.end(), [](char c) { return IsLetter(c) || IsDigit(c); }))
        return std::nullopt;
    return CatalogueRow{std::string(charName), std::string(server), {}, {}};
}

void NameServer(CatalogueRow& row, bool newKind, const fs::path& programDir) {
    if (!newKind) {
        row.ServerName = ResolveServerName(programDir, row.ServerNumber);
        return;
    }
    // A short name is readable already: it never needs naming by hand.
    std::optional<std::string> known = LookUpServerName(programDir, row.ServerNumber);
    if (known) {
        row.ServerName = std::move(*known);
    } else {
        row.ServerName = row.ServerNumber;
        row.ServerName[0] = Upper(row.ServerName[0]);
    }
}

// What keeps the row's names from naming the character's files ("the
// character name cannot hold ..."), or "" when nothing does.
std::string RowProblem(const CatalogueRow& row) {
    if (std::string problem = NameProblem(row.CharName); !problem.empty())
        return "the character name " + problem;
    if (std::string problem = NameProblem(row.ServerNumber); !problem.empty())
        return "the server " + problem;
    return {};
}

struct FolderListing {
    std::vector<std::string> logNames; // "eqlog*.txt", in file name order
    std::vector<fs::path> logsFolders; // subfolders named "Logs" in any letter case
};

// Hidden files are not listed. Throws Error when the folder cannot be listed.
FolderListing ListFolder(const fs::path& folder, const std::string& what) {
    FolderListing listing;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        throw Error(folder, 0, what + " cannot be listed: " + ec.message());
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            throw Error(folder, 0, what + " cannot be listed: " + ec.message());
        std::string name = FileNameText(it->path().filename());
        if (name.starts_with('.'))
            continue;
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsLogName(name))
            listing.logNames.push_back(std::move(name));
        else if (it->is_directory(typeError) && Folded(name) == "logs")
            listing.logsFolders.push_back(it->path());
    }
    std::sort(listing.logNames.begin(), listing.logNames.end(), FileNameLess);
    // A case-sensitive file system may hold both "Logs" and "logs".
    std::sort(listing.logsFolders.begin(), listing.logsFolders.end(), [](const fs::path& a, const fs::path& b) {
        return FileNameLess(FileNameText(a.filename()), FileNameText(b.filename()));
    });
    return listing;
}

} // namespace

bool FileNameLess(const std::string& a, const std::string& b) {
    // std::string compares its bytes as unsigned values.
    const std::string foldedA = Folded(a);
    const std::string foldedB = Folded(b);
    return foldedA != foldedB ? foldedA < foldedB : a < b;
}

namespace {

// Calls visit(row, newKind, log) for every log that names a character, with
// the row's names but not its server's: the game folder's logs first, in the
// order they always had, then the logs today's game writes into its Logs
// folder. Throws Error as ListCharacters does.
template <typename Visit> void ForEachCharacterLog(const fs::path& eqDirectory, Visit visit) {
    std::error_code ec;
    if (!fs::is_directory(eqDirectory, ec))
        throw Error(eqDirectory, 0, "the game folder does not exist or is not a folder");
    const FolderListing game = ListFolder(eqDirectory, "the game folder");
    for (const auto& name : game.logNames) {
        if (name.ends_with("prelogin.txt"))
            continue;
        if (std::optional<CatalogueRow> row = NewKindRow(name))
            visit(std::move(*row), true, eqDirectory / PathFromText(name));
        else
            visit(OldKindRow(name), false, eqDirectory / PathFromText(name));
    }
    for (const auto& logs : game.logsFolders) {
        for (const auto& name : ListFolder(logs, "the Logs folder").logNames) {
            if (name.ends_with("prelogin.txt"))
                continue;
            if (std::optional<CatalogueRow> row = NewKindRow(name))
                visit(std::move(*row), true, logs / PathFromText(name));
            else if (IsOldKind(name))
                visit(OldKindRow(name), false, logs / PathFromText(name));
            // Anything else there (archived copies such as
            // eqlog_Kizant_xegony-09-20-25.txt) is not a character's log.
        }
    }
}

} // namespace

CharacterCatalogue ListCharacters(const fs::path& eqDirectory, const fs::path& programDir) {
    CharacterCatalogue catalogue;
    ForEachCharacterLog(eqDirectory, [&](CatalogueRow row, bool newKind, fs::path log) {
        // A log whose name cannot name the character's files is noted, never
        // listed as a character that could not run.
        if (std::string problem = RowProblem(row); !problem.empty()) {
            catalogue.PassOver({std::move(log), std::move(problem)});
            return;
        }
        NameServer(row, newKind, programDir);
        row.LogPath = std::move(log);
        catalogue.Append(std::move(row));
    });
    return catalogue;
}

void KeepRows(CharacterCatalogue& catalogue, const std::vector<CatalogueRow>& kept, const fs::path& eqDirectory) {
    // The order ListCharacters lists logs in: the game folder's first, then
    // each Logs folder's, each by file name.
    auto listedBefore = [&eqDirectory](const fs::path& a, const fs::path& b) {
        const bool aInGame = a.parent_path() == eqDirectory;
        const bool bInGame = b.parent_path() == eqDirectory;
        if (aInGame != bInGame)
            return aInGame;
        const std::string folderA = FileNameText(a.parent_path().filename());
        const std::string folderB = FileNameText(b.parent_path().filename());
        if (folderA != folderB)
            return FileNameLess(folderA, folderB);
        return FileNameLess(FileNameText(a.filename()), FileNameText(b.filename()));
    };
    for (const CatalogueRow& row : kept) {
        if (catalogue.Find(row.ServerNumber, row.CharName))
            continue;
        std::size_t at = 0;
        while (at < catalogue.Count() && !listedBefore(row.LogPath, catalogue.Row(at).LogPath))
            ++at;
        catalogue.Insert(at, row);
    }
}

std::size_t CountCharacters(const fs::path& eqDirectory) {
    std::size_t count = 0;
    try {
        ForEachCharacterLog(eqDirectory, [&](const CatalogueRow& row, bool, const fs::path&) {
            if (RowProblem(row).empty())
                ++count;
        });
    } catch (const Error&) {
        return 0;
    }
    return count;
}

} // namespace tabrinth
