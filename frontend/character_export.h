#pragma once

#include "core/character_data.h"
#include "frontend/skills_report.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabrinth {

// The version of the export layout; docs/export-schema-v2.json describes it
// (version 1 lacked the experience and the death recaps, its fields are
// unchanged). Raised when the layout changes.
inline constexpr int kExportFormatVersion = 2;

struct ExportHeader {
    std::string CharName;
    std::string ServerNumber;
    std::string ServerName;
};

// The data files hold the game's 8-bit text; other tools expect UTF-8.
std::string Latin1ToUtf8(std::string_view text);

// Everything known of the character as one JSON document, UTF-8. caps: the
// character's class and its skills against their caps, when known; without
// it the class is null and no skill has a cap.
std::string ExportJson(const ExportHeader& header, const CharacterData& data, const SkillsReport* caps = nullptr);

// The same as CSV tables (file stem, bytes), UTF-8, CR LF, a header row each:
// character, skills, kills, deaths, faction, zones, levels, history,
// experience (one row a level), recaps (one row a line before a death). A text
// a spreadsheet would take for a formula starts with an apostrophe. Times are
// IsoTime's; a server the server name file does not name is given as its
// number.
std::vector<std::pair<std::string, std::string>> ExportCsvTables(const ExportHeader& header, const CharacterData& data,
                                                                 const SkillsReport* caps = nullptr);

// The game's stamp "Sat Nov 28 18:00:00 2026" as "2026-11-28 18:00:00",
// which spreadsheets read as a date; any other text as it is.
std::string IsoTime(std::string_view stamp);

// What an export's files are named after: "Thornwick_48", the server as in
// the character's files.
std::string ExportStem(const ExportHeader& header);

// The files WriteCsvFolder writes for these tables: "Thornwick_48_skills.csv"
// and so on, in folder.
std::vector<std::filesystem::path> CsvFilePaths(const std::filesystem::path& folder, const ExportHeader& header,
                                                const std::vector<std::pair<std::string, std::string>>& tables);

// Those of files that exist already, which an export would replace.
std::vector<std::filesystem::path> ExistingFiles(const std::vector<std::filesystem::path>& files);

// Writes the tables as one file each in folder (made when missing), named as
// CsvFilePaths names them, with a byte order mark so that spreadsheets read
// them as UTF-8. Returns the files.
std::vector<std::filesystem::path> WriteCsvFolder(const std::filesystem::path& folder, const ExportHeader& header,
                                                  const std::vector<std::pair<std::string, std::string>>& tables);

} // namespace tabrinth
