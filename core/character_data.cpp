/*
 * Reads a character's data files into one CharacterData at three depths: the sheet data alone,
 * that plus what a progress summary needs, or everything. Each file is read whole, with a missing
 * one read as empty, and its bytes go with its path to that file's parser. The two wider loaders
 * start from LoadSheetData and then fill further fields.
 */
#include "core/character_data.h"

#include "core/sheet_data.h"
#include "core/statistics_files.h"
#include "text/files.h"

#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

std::string ReadIfPresent(const fs::path& path) {
    // A path whose existence cannot be checked counts as missing: the error code keeps exists from
    // throwing, and the parser gets an empty string.
    std::error_code ec;
    return fs::exists(path, ec) ? ReadWholeFile(path) : std::string();
}

} // namespace

CharacterData LoadSheetData(const CharacterFiles& files) {
    CharacterData data;
    // The sheet reader fills a RunState; only level, zone, fish count and skills are taken from
    // it, the skills moved rather than copied.
    RunState state;
    ReadSheetData(ReadIfPresent(files.sheetData), files.sheetData, state);
    data.Level = state.Level;
    data.SheetZone = state.SheetZone;
    data.FishCount = state.FishCount;
    data.skills = std::move(state.skills);
    return data;
}

CharacterData LoadProgressData(const CharacterFiles& files) {
    CharacterData data = LoadSheetData(files);
    LoadTimeTable(ReadIfPresent(files.levelTimes), files.levelTimes, data.LevelTimeTable);
    data.Experience = ParseExperienceFile(ReadIfPresent(files.experience), files.experience);
    data.Recaps = ParseRecapFile(ReadIfPresent(files.recaps), files.recaps);
    data.Sessions = ParseSessionsFile(ReadIfPresent(files.sessions), files.sessions);
    return data;
}

CharacterData LoadCharacterData(const CharacterFiles& files) {
    CharacterData data = LoadSheetData(files);
    std::error_code ec;
    // The comment is read by path rather than from bytes already read, so it is asked for only
    // when the file exists.
    if (fs::exists(files.sheetData, ec))
        data.CommentText = ReadSheetComment(files.sheetData);
    LoadTallyTable(ReadIfPresent(files.kills), files.kills, data.KillTable);
    LoadTallyTable(ReadIfPresent(files.deaths), files.deaths, data.DeathTable);
    LoadFactionTable(ReadIfPresent(files.factions), files.factions, data.FactionTable);
    LoadTimeTable(ReadIfPresent(files.zoneTimes), files.zoneTimes, data.ZoneTimeTable);
    LoadTimeTable(ReadIfPresent(files.levelTimes), files.levelTimes, data.LevelTimeTable);
    data.history = LoadHistory(ReadIfPresent(files.history), files.history);
    data.Experience = ParseExperienceFile(ReadIfPresent(files.experience), files.experience);
    data.Recaps = ParseRecapFile(ReadIfPresent(files.recaps), files.recaps);
    data.Sessions = ParseSessionsFile(ReadIfPresent(files.sessions), files.sessions);
    return data;
}

} // namespace tabrinth
