#pragma once

#include <chrono>
#include <filesystem>
#include <vector>

namespace tabrinth {

// Where to look for the game. On Windows the roots of the fixed drives; on
// Linux the user's home and data folders, under which Wine, Lutris, Bottles
// and Steam keep their Windows prefixes.
struct GameSearchRoots {
    std::vector<std::filesystem::path> drives{}; // "C:\", "D:\", or a Wine prefix's drive_c
    std::filesystem::path home{};                // Linux: $HOME
    std::filesystem::path dataHome{};            // Linux: $XDG_DATA_HOME, else home/.local/share
};

// Whether a folder looks like the game's: it holds eqgame.exe, or the game's
// logs (eqlog_*.txt, directly or in Logs/).
bool HoldsGame(const std::filesystem::path& folder);

// The game folders found in the usual places under the roots, each once, in
// the order they were found. The search looks only a few levels below each
// usual install folder and gives up when the time runs out, so a large or
// slow disk cannot keep the first start waiting.
std::vector<std::filesystem::path> FindGameFolders(const GameSearchRoots& roots,
                                                   std::chrono::milliseconds budget = std::chrono::milliseconds(300));

} // namespace tabrinth
