#include "frontend/overview.h"

#include "core/character_class.h"
#include "core/character_files.h"
#include "core/history.h"
#include "core/progress_data.h"
#include "core/run_state.h"
#include "core/sessions.h"
#include "core/sheet_data.h"
#include "core/statistics_files.h"
#include "frontend/character_export.h"
#include "frontend/program_folder.h"
#include "frontend/progress_summary.h"
#include "frontend/user_text.h"
#include "settings/character_options.h"
#include "settings/server_names.h"
#include "text/error.h"
#include "text/file_names.h"
#include "text/files.h"
#include "text/numbers.h"
#include "text/stamps.h"

#include <QFileInfo>
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

constexpr long long kWeekSeconds = 7LL * 24 * 3600;
// How much of the history's end is read at a time, going back until the
// week is covered: a year of history is never read for one week of it.
constexpr std::size_t kHistoryBlock = 1 << 16;

std::string ReadIfPresent(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec) ? ReadWholeFile(path) : std::string();
}

// Seconds of a "2002-04-24 20:14:03" time on one calendar, the game's local
// time; nothing for any other text.
std::optional<long long> CivilSeconds(std::string_view iso) {
    if (iso.size() != 19 || iso[4] != '-' || iso[7] != '-' || iso[10] != ' ' || iso[13] != ':' || iso[16] != ':')
        return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        long long value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (iso[i] < '0' || iso[i] > '9')
                return -1LL;
            value = value * 10 + (iso[i] - '0');
        }
        return value;
    };
    long long y = number(0, 4);
    const long long m = number(5, 2), d = number(8, 2), hh = number(11, 2), mm = number(14, 2), ss = number(17, 2);
    if (y < 0 || m < 1 || m > 12 || d < 1 || d > 31 || hh < 0 || mm < 0 || ss < 0)
        return std::nullopt;
    // Days from 1970-01-01 (Howard Hinnant's days_from_civil).
    y -= m <= 2;
    const long long era = y / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe - 719468;
    return ((days * 24 + hh) * 60 + mm) * 60 + ss;
}

// The history's records from the last whole record that starts before the
// week's beginning (or from its start), read from its end backwards. Each
// block's whole records are read once: what a block begins with, part of a
// record, waits for the block before it.
HistoryRecords HistoryOfTheWeek(const fs::path& path, long long weekStart) {
    std::error_code ec;
    if (!fs::exists(path, ec))
        return {};
    NativeFile file = OpenOrThrow(path, OpenMode::Read, "opened");
    const std::uintmax_t size = file.Size(ec);
    if (ec)
        throw Error(path, 0, "its size cannot be taken" + Reason(ec));
    std::uintmax_t from = size;
    std::string partial; // the start of the part read already, up to its first whole record
    std::vector<HistoryRecords> blocks; // the newest first
    while (from > 0) {
        const std::uintmax_t start = from > kHistoryBlock ? from - kHistoryBlock : 0;
        std::string bytes = ReadRange(file, path, start, static_cast<std::size_t>(from - start));
        bytes += partial;
        from = start;
        std::size_t first = 0;
        if (from > 0) {
            // The block may start inside a record: the first whole one
            // follows the first line end.
            const std::size_t end = bytes.find("\r\n");
            if (end == std::string::npos) {
                partial = std::move(bytes);
                continue;
            }
            first = end + 2;
        }
        partial = bytes.substr(0, first);
        HistoryRecords records = LoadHistory(std::string_view(bytes).substr(first), path);
        const std::optional<long long> oldest =
            records.empty() ? std::nullopt : CivilSeconds(IsoTime(records.front().time));
        blocks.push_back(std::move(records));
        if (oldest && *oldest < weekStart)
            break;
    }
    HistoryRecords week;
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        week.insert(week.end(), std::make_move_iterator(block->begin()), std::make_move_iterator(block->end()));
    return week;
}

double Total(const TimeRows& rows) {
    double seconds = 0;
    for (const auto& row : rows)
        seconds += ValOf(row.seconds);
    return seconds;
}

long long Total(const TallyRows& rows) {
    double count = 0;
    for (const auto& row : rows)
        count += ValOf(row.count);
    return static_cast<long long>(count);
}

void FillFromHistory(OverviewRow& row, const fs::path& history, const fs::path& experience, long long now) {
    const long long weekStart = now - kWeekSeconds;
    const HistoryRecords records = HistoryOfTheWeek(history, weekStart);
    if (!records.empty())
        row.lastPlayed = IsoTime(records.back().time);
    std::map<std::string, int> skillUps;
    // The moments of the week the files hold: the history's, and each minute
    // with experience, which a fight between two zones fills.
    std::vector<long long> moments;
    auto inWeek = [&](std::string_view time) -> std::optional<long long> {
        const std::optional<long long> at = CivilSeconds(IsoTime(time));
        return at && *at >= weekStart && *at <= now ? at : std::nullopt;
    };
    for (const HistoryRecord& record : records) {
        const std::optional<long long> at = inWeek(record.time);
        if (!at)
            continue;
        moments.push_back(*at);
        if (record.kind == HistoryRecord::Kind::SkillUp)
            ++skillUps[record.name];
    }
    for (const ExperiencePoint& point : ParseExperienceFile(ReadIfPresent(experience), experience).points)
        if (const std::optional<long long> at = inWeek(point.time))
            moments.push_back(*at);
    std::sort(moments.begin(), moments.end());
    for (std::size_t i = 1; i < moments.size(); ++i)
        if (moments[i] - moments[i - 1] <= kAwayAfterSeconds)
            row.weekPlaySeconds += static_cast<double>(moments[i] - moments[i - 1]);
    // A history that starts this week (it is read from its start then) holds
    // every counting run: all the time counted was played this week.
    if (!records.empty() && inWeek(records.front().time))
        row.weekPlaySeconds = std::max(row.weekPlaySeconds, row.playSeconds);
    // The most raised skill; between equals, the first by name, so the
    // row does not change from one look to the next.
    for (const auto& [skill, ups] : skillUps) {
        if (ups > row.weekTopSkillUps) {
            row.weekTopSkill = skill;
            row.weekTopSkillUps = ups;
        }
    }
}

OverviewRow RowOf(const CatalogueRow& listed, const fs::path& eqDirectory, long long now) {
    OverviewRow row;
    row.CharName = listed.CharName;
    row.ServerNumber = listed.ServerNumber;
    row.ServerName = listed.ServerName;
    const CharacterFiles files = MakeCharacterFiles(eqDirectory, listed.ServerNumber, listed.CharName, listed.LogPath);
    try {
        std::error_code ec;
        if (fs::exists(files.sheetData, ec)) {
            RunState state;
            ReadSheetData(ReadWholeFile(files.sheetData), files.sheetData, state);
            row.level = state.Level;
            row.zone = state.SheetZone;
        }
        if (const auto cls = ReadClassFile(files.characterClass))
            row.className = cls->className;
        TimeRows levels;
        LoadTimeTable(ReadIfPresent(files.levelTimes), files.levelTimes, levels);
        row.playSeconds = Total(levels);
        TallyRows tallies;
        LoadTallyTable(ReadIfPresent(files.kills), files.kills, tallies);
        row.kills = Total(tallies);
        tallies.clear();
        LoadTallyTable(ReadIfPresent(files.deaths), files.deaths, tallies);
        row.deaths = Total(tallies);
        if (fs::exists(files.options, ec)) {
            const RunOptions options = ToRunOptions(ParseCharacterOptions(ReadWholeFile(files.options), files.options));
            row.keepLog = options.KeepLog;
            row.clearLog = options.ClearLog;
        }
        FillFromHistory(row, files.history, files.experience, now);
        // The last session ends at the last stamped line a counting run read,
        // which may be long after the last moment of the history (chat, a
        // fight without a kill): that line is when the character last played.
        const std::vector<Session> sessions = ParseSessionsFile(ReadIfPresent(files.sessions), files.sessions);
        if (!sessions.empty() && GameSeconds(sessions.back().end)) {
            const std::string end = IsoTime(sessions.back().end);
            if (row.lastPlayed.empty() || CivilSeconds(end) > CivilSeconds(row.lastPlayed))
                row.lastPlayed = end;
        }
    } catch (const Error& e) {
        row.problem = ErrorText(e);
    }
    if (row.lastPlayed.empty()) {
        const QFileInfo log(FromPath(listed.LogPath.empty() ? files.log : listed.LogPath));
        if (log.exists()) {
            row.lastPlayed = log.lastModified().toString("yyyy-MM-dd HH:mm:ss").toStdString();
            row.lastPlayedFromLog = true;
        }
    }
    return row;
}

// "12:03:04", or "-" for nothing.
std::string Duration(double seconds) {
    return seconds > 0 ? FormatDuration(TrimText(static_cast<double>(static_cast<long long>(seconds)))) : "-";
}

std::string Options(const OverviewRow& row) {
    if (row.keepLog)
        return "keep-log";
    if (row.clearLog)
        return "clear-log";
    return "-";
}

} // namespace

std::vector<OverviewRow> BuildOverview(const CharacterCatalogue& catalogue, const fs::path& eqDirectory,
                                       const QDateTime& now) {
    const long long nowSeconds = CivilSeconds(now.toString("yyyy-MM-dd HH:mm:ss").toStdString()).value_or(0);
    std::vector<OverviewRow> rows;
    rows.reserve(catalogue.Count());
    for (const CatalogueRow& listed : catalogue.rows())
        rows.push_back(RowOf(listed, eqDirectory, nowSeconds));
    return rows;
}

std::string ServerText(const std::string& serverNumber, const std::string& serverName) {
    // "Unknown Server (48)" already holds the number: shown once, shorter.
    if (serverName.empty() || IsUnknownServerName(serverName))
        return "Server " + serverNumber;
    return serverName;
}

std::string OverviewText(const std::vector<OverviewRow>& rows) {
    std::vector<std::vector<std::string>> cells = {{"Name", "Server", "Class", "Level", "Zone", "Last played", "Played",
                                                    "Week", "Kills", "Deaths", "Most raised this week", "Options"}};
    for (const OverviewRow& row : rows) {
        std::string lastPlayed =
            row.lastPlayed.empty() ? "-" : row.lastPlayed + (row.lastPlayedFromLog ? " (log)" : "");
        cells.push_back({row.CharName, ServerText(row.ServerNumber, row.ServerName),
                         row.className.empty() ? "-" : row.className, row.level ? LevelText(*row.level) : "-",
                         row.zone.empty() ? "-" : row.zone, lastPlayed, Duration(row.playSeconds),
                         Duration(row.weekPlaySeconds), std::to_string(row.kills), std::to_string(row.deaths),
                         row.weekTopSkill.empty() ? "-" : row.weekTopSkill + " +" + std::to_string(row.weekTopSkillUps),
                         Options(row)});
    }
    std::vector<std::size_t> widths(cells.front().size(), 0);
    for (const auto& line : cells)
        for (std::size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], TextWidth(line[i]));
    std::string text;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        std::string line;
        for (std::size_t i = 0; i < cells[r].size(); ++i) {
            line += cells[r][i];
            if (i + 1 < cells[r].size())
                line += std::string(widths[i] - TextWidth(cells[r][i]) + 2, ' ');
        }
        text += line + "\n";
        if (r > 0 && !rows[r - 1].problem.empty())
            text += "  (" + rows[r - 1].problem + ")\n";
    }
    return text;
}

std::string OverviewJson(const std::vector<OverviewRow>& rows) {
    // Names from the game and the files: 8-bit text, given to JSON as Latin-1
    // so that any byte comes out as a valid string.
    auto u = [](const std::string& text) {
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toStdString();
    };
    auto orNull = [&](const std::string& text) { return text.empty() ? nlohmann::json() : nlohmann::json(u(text)); };
    nlohmann::json all = nlohmann::json::array();
    for (const OverviewRow& row : rows) {
        nlohmann::json item;
        // The name and the server's number are the log's file name's text.
        item["name"] = FileNameToUtf8(row.CharName);
        item["server"] = FileNameToUtf8(row.ServerNumber);
        item["serverName"] = u(row.ServerName);
        item["class"] = orNull(row.className);
        item["level"] = row.level && *row.level != kLevelNotKnown ? nlohmann::json(*row.level) : nlohmann::json();
        item["zone"] = orNull(row.zone);
        item["lastPlayed"] = orNull(row.lastPlayed);
        item["lastPlayedFrom"] =
            row.lastPlayed.empty() ? nlohmann::json() : nlohmann::json(row.lastPlayedFromLog ? "log" : "history");
        item["playSeconds"] = static_cast<long long>(row.playSeconds);
        item["weekPlaySeconds"] = static_cast<long long>(row.weekPlaySeconds);
        item["kills"] = row.kills;
        item["deaths"] = row.deaths;
        item["weekTopSkill"] = orNull(row.weekTopSkill);
        item["weekTopSkillUps"] = row.weekTopSkillUps;
        item["keepLog"] = row.keepLog;
        item["clearLog"] = row.clearLog;
        item["problem"] = orNull(row.problem);
        all.push_back(std::move(item));
    }
    return all.dump(2) + "\n";
}

} // namespace tabrinth
