#pragma once

#include "core/character_data.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabrinth {

// The version of the export layout; docs/export-schema-v1.json describes it.
// Raised when a field changes meaning or goes away, not when one is added.
inline constexpr int kExportFormatVersion = 1;

struct ExportHeader {
    std::string CharName;
    std::string ServerNumber;
    std::string ServerName;
};

// The data files hold the game's 8-bit text; other tools expect UTF-8.
std::string Latin1ToUtf8(std::string_view text);

// Everything known of the character as one JSON document, UTF-8.
std::string ExportJson(const ExportHeader& header, const CharacterData& data);

// The same as CSV tables (file stem, bytes), UTF-8, CR LF, a header row each:
// character, skills, kills, deaths, faction, zones, levels, history. A text
// a spreadsheet would take for a formula starts with an apostrophe.
std::vector<std::pair<std::string, std::string>> ExportCsvTables(const ExportHeader& header, const CharacterData& data);

// Writes the tables as one file each in folder (made when missing), with a
// byte order mark so that spreadsheets read them as UTF-8. Returns the files.
std::vector<std::filesystem::path> WriteCsvFolder(const std::filesystem::path& folder,
                                                  const std::vector<std::pair<std::string, std::string>>& tables);

} // namespace tabrinth
