#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tabrinth {

inline constexpr const char* kSettingsFileName = "tabrinth.cfg";
inline constexpr const char* kServerNameFileName = "server.dat";

// The game folder stored in the settings file of the program folder, or none
// when the file is empty. A missing file is created empty first.
std::optional<std::filesystem::path> LoadStoredDirectory(const std::filesystem::path& programDir);
// The same for a reader that only looks: a missing file is no folder stored,
// and nothing is created.
std::optional<std::filesystem::path> ReadStoredDirectory(const std::filesystem::path& programDir);
std::optional<std::filesystem::path> ParseStoredDirectory(std::string_view bytes, const std::filesystem::path& file);

// The directory dialog's OK stores the folder and the Clear Log and Spoiler
// boxes; closing the main window stores the folder alone.
void WriteSettings(const std::filesystem::path& programDir, const std::filesystem::path& eqDirectory);
void WriteSettings(const std::filesystem::path& programDir, const std::filesystem::path& eqDirectory, int clearLogState,
                   int spoilerState);

// A folder the program may keep its files in: it exists (or can be created)
// and a file can be created in it.
bool IsWritableFolder(const std::filesystem::path& folder);

} // namespace tabrinth
