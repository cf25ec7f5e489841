#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace tabrinth {

inline constexpr const char* kFollowedFileName = "tabrinth-followed.cfg";

// A followed character: its name and server, as the catalogue names them.
using FollowedKey = std::pair<std::string, std::string>;

// The characters followed when the window last closed, kept per game folder
// in the settings folder, so that the next start follows them again. The
// file holds records (CR LF after each):
//   "Tabrinth followed characters","1"
//   "follow","<game folder>","<server>","<name>"
// A record of another kind, or with more fields, comes from a newer version:
// its extra fields are passed over when read, and the file is rewritten with
// its header, its records of other kinds and the records of the characters
// still followed as they were. A file that cannot be read follows nobody: it is a
// convenience, never a reason to fail the start.
std::set<FollowedKey> ParseFollowedCharacters(std::string_view bytes, const std::filesystem::path& gameFolder);
std::set<FollowedKey> LoadFollowedCharacters(const std::filesystem::path& programDir,
                                             const std::filesystem::path& gameFolder);

// The file's bytes with the game folder's characters replaced by these,
// every other game folder's records (and records this version does not
// know) kept.
std::string FollowedCharactersBytes(std::string_view old, const std::filesystem::path& gameFolder,
                                    const std::set<FollowedKey>& followed);
// Replaces the file atomically. Throws Error when it cannot be written.
void StoreFollowedCharacters(const std::filesystem::path& programDir, const std::filesystem::path& gameFolder,
                             const std::set<FollowedKey>& followed);

} // namespace tabrinth
