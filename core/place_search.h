#pragma once

#include "core/character_files.h"
#include "core/log_place.h"
#include "core/log_stream.h"
#include "text/files.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tabrinth {

// The place's anchors: the lines before place.offset as the stream that
// ended there cut them (the last of `lines` ends at the offset). A place
// with no line before it has none.
void TakeAnchors(NativeFile& log, const std::filesystem::path& path, LogPlace& place, const RecentLineStarts& lines);

// How many bytes before a place its anchored lines take (they end at it).
std::uintmax_t AnchoredLength(const LogPlace& place);

// Where a place went in a log whose bytes before it changed (a line deleted
// or edited above it, the log rewritten by an editor): the end of its last
// line, found by its bytes at the lines the log holds, preferring a match
// with the line repeated as often and the line before it, then one with
// the line repeated as often, then the one nearest the old offset; when the
// last line is nowhere, the end of the line before it. `anchored` is how many
// bytes before the place the lines found take. nullopt when the lines are
// nowhere in the first size bytes.
struct FoundPlace {
    std::uintmax_t at = 0;
    std::uintmax_t anchored = 0;
};
std::optional<FoundPlace> FindPlace(NativeFile& log, const std::filesystem::path& path, std::uintmax_t size,
                                    const LogPlace& place);

// The logs the game or another tool archived or copied a character's log
// into: "eqlog_Name_server-MM-DD-YY.txt" and the like, in the game folder
// and its Logs folder, beside the log itself.
std::vector<std::filesystem::path> ArchivesOf(const CharacterFiles& files);

// An archive's lines a run counts before the log, from `from` to its end.
struct ArchivedTail {
    std::filesystem::path path;
    NativeFile file;
    std::uintmax_t from = 0;
    std::uintmax_t size = 0;
};

// For a log that no longer holds its place: the archive that does (its
// bytes before the place match, or it is the log itself, renamed, and holds
// the place's lines), the longest when several do; then the logs begun
// after it and archived before the log now read began, in the order of
// their first stamps (a shorter copy of one of them left out). Empty when no
// archive holds the place.
std::vector<ArchivedTail> FindArchivedTails(const CharacterFiles& files, const LogPlace& place, NativeFile& log,
                                            const std::filesystem::path& logPath);

} // namespace tabrinth
