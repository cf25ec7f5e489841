#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tabrinth {

struct CatalogueRow {
    std::string CharName;
    std::string ServerNumber;
    std::string ServerName;
    std::filesystem::path LogPath; // the log the row was made from
};

// A log whose name cannot be a character's: it is passed over, never listed
// as a character that could not run.
struct PassedOverLog {
    std::filesystem::path log;
    std::string reason; // "the character name cannot hold a double quote (\")"
};

// The characters the window offers, in the order they were found.
class CharacterCatalogue {
public:
    void Clear() { rows_.clear(); }
    void Append(CatalogueRow row) { rows_.push_back(std::move(row)); }
    void Insert(std::size_t index, CatalogueRow row);
    const CatalogueRow& Row(std::size_t index) const { return rows_.at(index); }
    void Remove(std::size_t index);
    // Every row of that server number gets the name.
    void RenameServer(const std::string& serverNumber, const std::string& serverName);
    std::size_t Count() const noexcept { return rows_.size(); }
    const std::vector<CatalogueRow>& rows() const noexcept { return rows_; }

    // The first row of that server number and name, or nullptr.
    const CatalogueRow* Find(const std::string& serverNumber, const std::string& charName) const;

    // The logs discovery passed over, for the front ends to tell.
    void PassOver(PassedOverLog log) { passedOver_.push_back(std::move(log)); }
    const std::vector<PassedOverLog>& passedOver() const noexcept { return passedOver_; }

private:
    std::vector<CatalogueRow> rows_;
    std::vector<PassedOverLog> passedOver_;
};

// Finds the characters from the names of the logs in the game folder and in
// its Logs folder (any letter case), where today's game writes them as
// eqlog_<Name>_<server>.txt. The game folder's rows come first, each folder's
// in file name order. Names are the file system's own (FileNameText). A log
// whose character name or server fails NameProblem is passed over and noted
// in passedOver(). Throws Error when a folder does not exist or cannot be
// listed.
CharacterCatalogue ListCharacters(const std::filesystem::path& eqDirectory, const std::filesystem::path& programDir);

// Puts each row of `kept` that the catalogue lacks (the same name and
// server) back where ListCharacters would list its log: a followed
// character stays listed while the game has its log moved away to archive
// it and has not yet begun the new one.
void KeepRows(CharacterCatalogue& catalogue, const std::vector<CatalogueRow>& kept,
              const std::filesystem::path& eqDirectory);

// How many characters ListCharacters would list for the folder, without
// looking up a server's name; 0 when the folder cannot be listed.
std::size_t CountCharacters(const std::filesystem::path& eqDirectory);

// The orders of file names: letters folded to lower case, ties by exact bytes.
bool FileNameLess(const std::string& a, const std::string& b);

} // namespace tabrinth
