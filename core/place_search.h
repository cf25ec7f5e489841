#pragma once

#include "core/character_files.h"
#include "core/log_place.h"
#include "text/files.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tabrinth {

// The last two lines before offset in an open log, as a place keeps them.
void TakeAnchors(NativeFile& log, const std::filesystem::path& path, LogPlace& place);

// Where a place went in a log whose bytes before it changed (a line deleted
// or edited above it, the log rewritten by an editor): the end of its last
// line, found by its bytes, preferring a match whose line before matches
// too, then the one nearest the old offset. nullopt when the line is
// nowhere in the first size bytes.
std::optional<std::uintmax_t> FindPlace(NativeFile& log, const std::filesystem::path& path, std::uintmax_t size,
                                        const LogPlace& place);

// The logs the game or another tool archived a character's log into:
// "eqlog_Name_server-MM-DD-YY.txt" and the like, in the game folder and its
// Logs folder, beside the log itself.
std::vector<std::filesystem::path> ArchivesOf(const CharacterFiles& files);

// The archive a place belongs to, open, and where its lines after the place
// start: the archive with the log's old identity that still holds the bytes
// before the place or its last lines; else any archive that holds the bytes
// before the place; else the last lines, looked for in the newest archives.
struct ArchivedTail {
    std::filesystem::path path;
    NativeFile file;
    std::uintmax_t from = 0;
    std::uintmax_t size = 0;
};
std::optional<ArchivedTail> FindArchivedTail(const CharacterFiles& files, const LogPlace& place);

} // namespace tabrinth
