#pragma once

#include "core/character_files.h"
#include "core/history.h"
#include "core/run_state.h"

#include <string>

namespace tabrinth {

// Everything the files hold of one character, read for showing or handing to
// other tools; nothing is written.
struct CharacterData {
    std::int16_t Level = 1;
    std::string SheetZone;
    std::int32_t FishCount = 0;
    std::string CommentText;
    SkillTable skills;
    TallyRows KillTable;
    TallyRows DeathTable;
    FactionRows FactionTable;
    TimeRows ZoneTimeTable;
    TimeRows LevelTimeTable;
    HistoryRecords history;
    ExperienceData Experience;
    DeathRecaps Recaps;
    std::vector<Session> Sessions;
};

// Reads the character's data files; a missing file counts as empty. Throws
// Error with the file and the line when one is malformed.
CharacterData LoadCharacterData(const CharacterFiles& files);
// The sheet data file alone: level, zone, fish and skills, for a view that
// needs no tallies, times or history.
CharacterData LoadSheetData(const CharacterFiles& files);
// What a progress summary needs: the sheet data, the level times, the
// experience, the death recaps and the sessions, without the history.
CharacterData LoadProgressData(const CharacterFiles& files);

} // namespace tabrinth
