#pragma once

#include "core/run_state.h"
#include "text/report_line.h"

#include <string>

namespace tabrinth {

struct SheetHeader {
    std::string CharName;
    std::string ServerName;
    std::string CommentText;
};

// The top of the sheet: name, level, server, zone, dash line, comment, one
// line per skill, totals, average and, with Fishes, the fishing line.
void WriteSheetSkills(ReportWriter& out, const SheetHeader& header, const RunState& state);

// The kills or deaths section, and the faction section. The caller decides
// whether a section is printed.
enum class TallyKind { Kills, Deaths };
void WriteTallySection(ReportWriter& out, const TallyRows& table, TallyKind kind);
void WriteFactionSection(ReportWriter& out, const FactionRows& table);

// "Time Spent in Zone" and "Time Spent on Level".
void ZoneTimeSection(ReportWriter& out, const TimeRows& table);
void LevelTimeSection(ReportWriter& out, const TimeRows& table);

} // namespace tabrinth
