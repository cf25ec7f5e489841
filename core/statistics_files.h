#pragma once

#include "core/run_state.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tabrinth {

// The kill, death, faction, zone time and level time files: one record per
// table row, in table order, every cell a quoted text field.

void LoadTallyTable(std::string_view bytes, const std::filesystem::path& file, TallyRows& table);
void LoadFactionTable(std::string_view bytes, const std::filesystem::path& file, FactionRows& table);
void LoadTimeTable(std::string_view bytes, const std::filesystem::path& file, TimeRows& table);

std::string TallyFileBytes(const TallyRows& table);
std::string FactionFileBytes(const FactionRows& table);
std::string TimeFileBytes(const TimeRows& table);

} // namespace tabrinth
