#pragma once

#include "core/run_state.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tabrinth {

// Fills Level, SheetZone, FishCount, the skill table and LongestSkillName
// from the bytes of a sheet data file. An empty file stands for a character
// without data. The comment stored there is not kept: the run writes back the
// comment it was given.
void ReadSheetData(std::string_view bytes, const std::filesystem::path& file, RunState& state);

// The bytes of a sheet data file.
std::string SheetDataBytes(const RunState& state, const std::string& commentText);

// The comment stored in a sheet data file, for the comment box; empty when
// the file is empty or too short to hold one.
std::string ReadSheetComment(const std::filesystem::path& file);

} // namespace tabrinth
