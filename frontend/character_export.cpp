/*
 * Turns a character's loaded data, and when known the skills report with its class and caps, into
 * two export forms: one JSON document and a list of CSV tables, each a pair of file stem and
 * bytes. The JSON is built with nlohmann's ordered_json, so keys come out in the order written.
 * Text from the data files passes through Latin1ToUtf8, while text that came from the log's file
 * name passes through FileNameToUtf8. CsvTable builds each table row by row, quoting cells through
 * Cell, and IsoTime rewrites the game's stamps in the history and recap tables. CsvFilePaths names
 * the files, ExistingFiles finds those an export would replace, and WriteCsvFolder writes them.
 */
#include "frontend/character_export.h"

#include "report/skill_hints.h"
#include "settings/server_names.h"
#include "text/error.h"
#include "text/file_names.h"
#include "text/files.h"
#include "text/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace tabrinth {
namespace {

using nlohmann::ordered_json;

// "[Very Good]" as "Very Good".
std::string Rating(int value) {
    // Drops the first and last character, the brackets: "[Very Good]", 11 characters, keeps the 9
    // from index 1.
    const std::string_view word = RatingWord(value);
    return std::string(word.substr(1, word.size() - 2));
}

// Counts and seconds are kept as their renderings; a cell a hand edit made
// unreadable counts as Val would read it. Whole numbers are written as such
// ("2", not "2.0"), which is what other tools expect of a count.
ordered_json Number(const std::string& text) {
    // Below 2^53 every whole double converts to long long exactly, so "2" becomes the integer 2.
    // "0.5" and any whole value past the bound stay doubles.
    const double value = ValOf(text);
    if (value == std::floor(value) && std::fabs(value) < 9007199254740992.0)
        return static_cast<long long>(value);
    return value;
}

// Counts and first levels are kept as text in the rows and turned into JSON numbers here.
ordered_json Tallies(const TallyRows& rows) {
    ordered_json list = ordered_json::array();
    for (const auto& row : rows)
        list.push_back(
            {{"name", Latin1ToUtf8(row.name)}, {"count", Number(row.count)}, {"firstLevel", Number(row.firstLevel)}});
    return list;
}

// key names the first field, "zone" or "level", so that one helper serves both time tables.
ordered_json Times(const TimeRows& rows, const char* key) {
    ordered_json list = ordered_json::array();
    for (const auto& row : rows)
        list.push_back({{key, Latin1ToUtf8(row.name)}, {"seconds", Number(row.seconds)}});
    return list;
}

// Whether text is a number as the data files render one: "12", "-3",
// "0.5", ".5", "1.5E+07".
bool IsNumber(std::string_view text) {
    // An optional leading minus; a plus sign in front is not accepted.
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    // Moves i past a run of digits and returns how many it passed.
    auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    // Digits on both sides of the point count together, so ".5" and "5." pass while "." or "-"
    // alone fail.
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    // An exponent needs at least one digit after its optional sign: "1E+07" passes, "1E" fails.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    // Trailing text fails the whole check: "12abc" is not a number.
    return i == text.size();
}

// A CSV cell: quoted when it holds a separator, a quote or a line break.
// Names come from the game and from files a hand may have edited; one that
// starts as a formula would ("=", "+", "-", "@", or a tab or CR before one)
// is run by a spreadsheet that opens the table, so it gets an apostrophe
// before it, which spreadsheets take for "text follows". A number stays a
// number.
std::string Cell(std::string_view text) {
    // Only the first character is looked at: "-3" is formula-like but a number, so it is kept,
    // while "-x" becomes "'-x" and "=SUM(A1)" becomes "'=SUM(A1)".
    const bool formulaLike = !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
    std::string value = formulaLike && !IsNumber(text) ? "'" + std::string(text) : std::string(text);
    // The apostrophe is added before quoting, so it lands inside the quotes. A leading tab alone
    // does not cause quoting; a comma, quote, CR or LF does. For example, a"b is written as
    // "a""b".
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string cell = "\"";
    for (char c : value) {
        if (c == '"')
            cell += '"';
        cell += c;
    }
    return cell + '"';
}

// The constructor writes the header row, so every table starts with one; each row ends in CR LF.
class CsvTable {
public:
    explicit CsvTable(std::initializer_list<std::string_view> header) { Row(header); }
    void Row(std::initializer_list<std::string_view> cells) {
        bool first = true;
        for (std::string_view cell : cells) {
            if (!first)
                bytes_ += ',';
            bytes_ += Cell(cell);
            first = false;
        }
        bytes_ += "\r\n";
    }
    // Callable only on an rvalue, and it moves the text out, so it is meant to be called once, as
    // std::move(table).bytes(), when the table is done.
    std::string bytes() && { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Level names are text, so "12" matches level 12. Several rows for one level are summed, and a
// level with no row gives 0.
double SecondsOnLevel(const TimeRows& rows, int level) {
    double seconds = 0;
    for (const TimeRow& row : rows)
        if (ValOf(row.name) == level)
            seconds += ValOf(row.seconds);
    return seconds;
}

// A whole number of seconds as such, as the level times are written.
ordered_json Seconds(double seconds) {
    if (seconds == std::floor(seconds) && std::fabs(seconds) < 9007199254740992.0)
        return static_cast<long long>(seconds);
    return seconds;
}

} // namespace

// Each byte from 0x80 up is taken as the code point of the same value and written as two UTF-8
// bytes. For example, 0xE9 becomes 0xC3 0xA9: 0xC0|3, then 0x80|0x29. Bytes below 0x80 are copied
// as they are, so the reserve is only a lower bound.
std::string Latin1ToUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

namespace {

// The first skill whose name matches exactly, or null when the report does not hold it.
const SkillStanding* StandingOf(const SkillsReport& report, std::string_view skill) {
    const auto found = std::find_if(report.skills.begin(), report.skills.end(),
                                    [&](const SkillStanding& standing) { return standing.name == skill; });
    return found == report.skills.end() ? nullptr : &*found;
}

} // namespace

std::string ExportJson(const ExportHeader& header, const CharacterData& data, const SkillsReport* caps) {
    ordered_json skills = ordered_json::array();
    for (const auto& row : data.skills.rows()) {
        // A value of 0 is a heading the player put there to group skills.
        if (row.value == 0) {
            skills.push_back({{"name", Latin1ToUtf8(row.name)}, {"heading", true}});
            continue;
        }
        ordered_json skill = {{"name", Latin1ToUtf8(row.name)}, {"value", row.value}, {"rating", Rating(row.value)}};
        // Without caps or a matching standing, cap and classMaximum are written as null rather
        // than left out, so every non-heading skill carries both keys. tradeSkill appears only
        // when true.
        const SkillStanding* standing = caps ? StandingOf(*caps, row.name) : nullptr;
        skill["cap"] = standing && standing->cap ? ordered_json(*standing->cap) : ordered_json(nullptr);
        skill["classMaximum"] =
            standing && standing->classMaximum ? ordered_json(*standing->classMaximum) : ordered_json(nullptr);
        // Trade skills are told apart: the level does not cap them.
        if (IsTradeSkill(row.name))
            skill["tradeSkill"] = true;
        skills.push_back(std::move(skill));
    }
    // class stays null when there are no caps or the class is not known; capLevel is null when the
    // level is not known.
    ordered_json cls = nullptr;
    if (caps && caps->cls)
        cls = {{"name", caps->cls->className},
               {"source", std::string(SourceWord(caps->cls->source))},
               {"levelShown", caps->cls->levelShown},
               {"capLevel", caps->level == kLevelNotKnown ? ordered_json(nullptr) : ordered_json(caps->level)},
               {"ruleset", caps->ruleset}};
    ordered_json faction = ordered_json::array();
    for (const auto& row : data.FactionTable)
        faction.push_back({{"group", Latin1ToUtf8(row.group)}, {"factor", Number(row.factor)}});
    ordered_json history = ordered_json::array();
    for (const auto& record : data.history)
        history.push_back({{"kind", HistoryKindWord(record.kind)},
                           {"time", Latin1ToUtf8(record.time)},
                           {"name", Latin1ToUtf8(record.name)},
                           {"value", record.value}});
    // percentGained is thousandths divided by 1000, so 1234 is written as 1.234. secondsOnLevel is
    // summed from the level time table.
    ordered_json experience = ordered_json::array();
    for (const ExperienceRow& row : data.Experience.levels)
        experience.push_back({{"level", row.level},
                              {"soloGains", row.solo},
                              {"groupGains", row.group},
                              {"raidGains", row.raid},
                              {"gainsWithShare", row.figured},
                              {"percentGained", static_cast<double>(row.thousandths) / 1000.0},
                              {"abilityPoints", row.abilityPoints},
                              {"secondsOnLevel", Seconds(SecondsOnLevel(data.LevelTimeTable, row.level))}});
    ordered_json recaps = ordered_json::array();
    for (const DeathRecap& recap : data.Recaps.deaths) {
        ordered_json lines = ordered_json::array();
        for (const std::string& line : recap.lines)
            lines.push_back(Latin1ToUtf8(line));
        recaps.push_back({{"time", Latin1ToUtf8(recap.time)},
                          {"killer", Latin1ToUtf8(recap.killer)},
                          {"level", recap.level},
                          {"lines", lines}});
    }
    // formatVersion is written first; ordered_json keeps this order when dumped.
    const ordered_json document = {
        {"formatVersion", kExportFormatVersion},
        {"character",
         {{"name", FileNameToUtf8(header.CharName)},
          {"serverNumber", FileNameToUtf8(header.ServerNumber)},
          {"serverName", Latin1ToUtf8(header.ServerName)},
          {"level", data.Level == kLevelNotKnown ? ordered_json(nullptr) : ordered_json(data.Level)},
          {"zone", Latin1ToUtf8(data.SheetZone)},
          {"comment", Latin1ToUtf8(data.CommentText)},
          {"fishCaught", data.FishCount}}},
        {"class", cls},
        {"skills", skills},
        {"kills", Tallies(data.KillTable)},
        {"deaths", Tallies(data.DeathTable)},
        {"faction", faction},
        {"zoneTimes", Times(data.ZoneTimeTable, "zone")},
        {"levelTimes", Times(data.LevelTimeTable, "level")},
        {"history", history},
        {"experience", experience},
        {"deathRecaps", recaps},
    };
    // The JSON is indented by two spaces and ends with a newline.
    return document.dump(2) + "\n";
}

// Ten tables in a fixed order: character, skills, kills, deaths, faction, zones, levels, history,
// experience, recaps.
std::vector<std::pair<std::string, std::string>> ExportCsvTables(const ExportHeader& header,
                                                                 const CharacterData& data, const SkillsReport* caps) {
    std::vector<std::pair<std::string, std::string>> tables;
    auto u = [](std::string_view text) { return Latin1ToUtf8(text); };
    {
        CsvTable table({"name", "server number", "server name", "level", "zone", "comment", "fish caught", "class"});
        // The sheet's "Unknown Server (48)" is no name a table can sort or
        // match on: the number is.
        const std::string& serverName =
            IsUnknownServerName(header.ServerName) ? header.ServerNumber : header.ServerName;
        // The name and the server's number come from the log's file name,
        // whose text is not the log's; a server's name from the server file.
        const std::string serverText =
            &serverName == &header.ServerNumber ? FileNameToUtf8(serverName) : u(serverName);
        // The level cell is empty when the level is not known, and the class cell is empty without
        // caps or a known class. The server text was picked above by comparing addresses, which
        // tells which of the two strings the reference bound to.
        table.Row({FileNameToUtf8(header.CharName), FileNameToUtf8(header.ServerNumber), serverText,
                   data.Level == kLevelNotKnown ? std::string() : TrimText(data.Level),
                   u(data.SheetZone), u(data.CommentText), TrimText(data.FishCount),
                   caps && caps->cls ? caps->cls->className : std::string()});
        tables.emplace_back("character", std::move(table).bytes());
    }
    {
        CsvTable table({"skill", "value", "rating", "cap", "class maximum", "trade skill"});
        // An empty optional gives an empty cell, not 0.
        auto figure = [](const std::optional<int>& value) { return value ? std::to_string(*value) : std::string(); };
        for (const auto& row : data.skills.rows()) {
            // A heading row, of value 0, skips the lookup; every cell but its name is left empty.
            const SkillStanding* standing = caps && row.value ? StandingOf(*caps, row.name) : nullptr;
            table.Row({u(row.name), row.value ? TrimText(row.value) : "", row.value ? Rating(row.value) : "",
                       standing ? figure(standing->cap) : "", standing ? figure(standing->classMaximum) : "",
                       row.value && IsTradeSkill(row.name) ? "yes" : ""});
        }
        tables.emplace_back("skills", std::move(table).bytes());
    }
    // Kills and deaths share one layout, so one loop runs over stem and table pairs. Counts go out
    // as the text kept, with Cell still guarding against formulas.
    for (const auto& [stem, rows] : {std::pair{"kills", &data.KillTable}, std::pair{"deaths", &data.DeathTable}}) {
        CsvTable table({"name", "count", "first level"});
        for (const auto& row : *rows)
            table.Row({u(row.name), row.count, row.firstLevel});
        tables.emplace_back(stem, std::move(table).bytes());
    }
    {
        CsvTable table({"group", "factor"});
        for (const auto& row : data.FactionTable)
            table.Row({u(row.group), row.factor});
        tables.emplace_back("faction", std::move(table).bytes());
    }
    for (const auto& [stem, rows] :
         {std::pair{"zones", &data.ZoneTimeTable}, std::pair{"levels", &data.LevelTimeTable}}) {
        // The first column is named after the stem: "zone" for zones, otherwise "level".
        CsvTable table({std::string_view(stem) == "zones" ? "zone" : "level", "seconds"});
        for (const auto& row : *rows)
            table.Row({u(row.name), row.seconds});
        tables.emplace_back(stem, std::move(table).bytes());
    }
    {
        CsvTable table({"kind", "time", "name", "value"});
        for (const auto& record : data.history)
            table.Row({HistoryKindWord(record.kind), u(IsoTime(record.time)), u(record.name), std::to_string(record.value)});
        tables.emplace_back("history", std::move(table).bytes());
    }
    {
        CsvTable table({"level", "solo gains", "group gains", "raid gains", "gains with share", "percent gained",
                        "ability points", "seconds on level"});
        // A level where the game wrote no share has none: an empty cell, not
        // a share of 0.
        for (const ExperienceRow& row : data.Experience.levels)
            table.Row({std::to_string(row.level), std::to_string(row.solo), std::to_string(row.group),
                       std::to_string(row.raid), std::to_string(row.figured),
                       row.figured > 0 ? ShareText(row.thousandths) : std::string(),
                       std::to_string(row.abilityPoints),
                       PlainText(SecondsOnLevel(data.LevelTimeTable, row.level))});
        tables.emplace_back("experience", std::move(table).bytes());
    }
    {
        // One row a line, the death's time and killer on each, so that a
        // spreadsheet can filter by death.
        CsvTable table({"death time", "killer", "level", "line"});
        // A death whose recap has no lines gives no row.
        for (const DeathRecap& recap : data.Recaps.deaths)
            for (const std::string& line : recap.lines)
                table.Row({u(IsoTime(recap.time)), u(recap.killer), std::to_string(recap.level), u(line)});
        tables.emplace_back("recaps", std::move(table).bytes());
    }
    return tables;
}

std::string IsoTime(std::string_view stamp) {
    static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // "Sat Nov 28 18:00:00 2026": fixed columns, the day padded with a blank
    // or a nought.
    auto digits = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i)
            if (stamp[i] < '0' || stamp[i] > '9')
                return false;
        return true;
    };
    // The string must be exactly 24 characters, with fixed separators and digit columns. The day's
    // tens column may be a blank or a digit, and the weekday is not checked. For example, "Sat Nov
    // 28 18:00:00 2026" passes.
    if (stamp.size() != 24 || stamp[3] != ' ' || stamp[7] != ' ' || stamp[10] != ' ' || stamp[13] != ':' ||
        stamp[16] != ':' || stamp[19] != ' ' || !digits(11, 2) || !digits(14, 2) || !digits(17, 2) ||
        !digits(20, 4) || !(stamp[8] == ' ' || digits(8, 1)) || !digits(9, 1))
        return std::string(stamp);
    const auto month = std::find(kMonths.begin(), kMonths.end(), stamp.substr(4, 3));
    // " 5" and "05" both read as 5.
    const int day = (stamp[8] == ' ' ? 0 : stamp[8] - '0') * 10 + (stamp[9] - '0');
    const int hours = (stamp[11] - '0') * 10 + (stamp[12] - '0');
    const int minutes = (stamp[14] - '0') * 10 + (stamp[15] - '0');
    const int seconds = (stamp[17] - '0') * 10 + (stamp[18] - '0');
    // Seconds up to 60 are let through. A month name not in the list, or a field out of range,
    // returns the text unchanged.
    if (month == kMonths.end() || day < 1 || day > 31 || hours > 23 || minutes > 59 || seconds > 60)
        return std::string(stamp);
    // The index is counted from 0, so "Nov" at index 10 becomes 11.
    const int monthNumber = static_cast<int>(month - kMonths.begin()) + 1;
    // The year from column 20 and the time from column 11 give "2026-11-28 18:00:00".
    std::string iso(stamp.substr(20, 4));
    iso += '-';
    iso += static_cast<char>('0' + monthNumber / 10);
    iso += static_cast<char>('0' + monthNumber % 10);
    iso += '-';
    iso += static_cast<char>('0' + day / 10);
    iso += static_cast<char>('0' + day % 10);
    iso += ' ';
    iso += stamp.substr(11, 8);
    return iso;
}

// "Thornwick" and "48" give "Thornwick_48".
std::string ExportStem(const ExportHeader& header) { return header.CharName + "_" + header.ServerNumber; }

// There is one path for each table, in the same order, which WriteCsvFolder relies on when it
// pairs files and tables by index.
std::vector<std::filesystem::path> CsvFilePaths(const std::filesystem::path& folder, const ExportHeader& header,
                                                const std::vector<std::pair<std::string, std::string>>& tables) {
    std::vector<std::filesystem::path> files;
    for (const auto& table : tables)
        // Through the file-name text's own form (UTF-8 on Windows), never
        // the narrow code page.
        files.push_back(folder / PathFromText(ExportStem(header) + "_" + table.first + ".csv"));
    return files;
}

std::vector<std::filesystem::path> ExistingFiles(const std::vector<std::filesystem::path>& files) {
    std::vector<std::filesystem::path> existing;
    for (const auto& file : files) {
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is missing still counts as
        // existing. On error the status is unknown, and the file is left out.
        if (std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
            existing.push_back(file);
    }
    return existing;
}

std::vector<std::filesystem::path> WriteCsvFolder(const std::filesystem::path& folder, const ExportHeader& header,
                                                  const std::vector<std::pair<std::string, std::string>>& tables) {
    std::error_code ec;
    // A failure here is not checked directly: is_directory decides below, so a folder that already
    // exists is fine.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec))
        throw Error(folder, 0, "the folder for the tables cannot be made");
    const std::vector<std::filesystem::path> files = CsvFilePaths(folder, header, tables);
    for (std::size_t i = 0; i < tables.size(); ++i)
        ReplaceFile(files[i], "\xEF\xBB\xBF" + tables[i].second);
    return files;
}

} // namespace tabrinth
