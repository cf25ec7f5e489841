#include "settings/catalogue.h"

#include "settings/server_names.h"
#include "text/error.h"
#include "text/numbers.h"

#include <algorithm>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

void CharacterCatalogue::Remove(std::size_t index) {
    if (index < rows_.size())
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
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

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), Fold);
    return text;
}

// "eqlog*.txt", whatever the letter case.
bool IsLogName(const std::string& name) {
    if (name.size() < 9)
        return false;
    std::string folded = Folded(name);
    return folded.starts_with("eqlog") && folded.ends_with(".txt");
}

} // namespace

bool FileNameLess(const std::string& a, const std::string& b) {
    auto folded = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                               [](char x, char y) {
                                                   return static_cast<unsigned char>(Fold(x)) <
                                                          static_cast<unsigned char>(Fold(y));
                                               });
    if (folded)
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
            return static_cast<unsigned char>(Fold(x)) < static_cast<unsigned char>(Fold(y));
        }))
        return false;
    return a < b;
}

CharacterCatalogue ListCharacters(const fs::path& eqDirectory, const fs::path& programDir) {
    std::error_code ec;
    if (!fs::is_directory(eqDirectory, ec))
        throw Error(eqDirectory, 0, "the game folder does not exist or is not a folder");
    std::vector<std::string> names;
    fs::directory_iterator it(eqDirectory, ec);
    if (ec)
        throw Error(eqDirectory, 0, "the game folder cannot be listed: " + ec.message());
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            throw Error(eqDirectory, 0, "the game folder cannot be listed: " + ec.message());
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        std::string name = it->path().filename().string();
        // Hidden files are not listed.
        if (name.starts_with('.') || !IsLogName(name))
            continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), FileNameLess);

    CharacterCatalogue catalogue;
    for (const auto& name : names) {
        if (name.ends_with("prelogin.txt"))
            continue;
        // Positions count from 1 in the file name: the server number starts
        // at 7, the name after the first "_" from there on.
        std::size_t underscore = name.find('_', 6);
        std::string charName = underscore == std::string::npos ? name.substr(0, name.size() - 4)
                                                                : name.substr(underscore + 1, name.size() - 4 - underscore - 1);
        std::string serverNumber = TwoDigits(ValOf(std::string_view(name).substr(6)));
        catalogue.Append({charName, serverNumber, ResolveServerName(programDir, serverNumber), eqDirectory / name});
    }
    return catalogue;
}

} // namespace tabrinth
