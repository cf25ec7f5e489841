#pragma once

#include "core/run_state.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace tabrinth {

// The option boxes of a character in the order Clear Log, Spoiler, Fishes,
// Kills, Faction, Time, Keep Log. A state is 0 (unticked), 1 (ticked) or 2
// (greyed, which counts as ticked for a run). A file of six records, as
// earlier versions wrote, means Keep Log off.
using OptionStates = std::array<int, 7>;

// Reads the options file (created empty when missing). Missing records and
// values other than 0, 1 and 2 give 0.
OptionStates ReadCharacterOptions(const std::filesystem::path& optionsFile);
OptionStates ParseCharacterOptions(std::string_view bytes, const std::filesystem::path& optionsFile);
void WriteCharacterOptions(const std::filesystem::path& optionsFile, const OptionStates& states);
RunOptions ToRunOptions(const OptionStates& states);

} // namespace tabrinth
