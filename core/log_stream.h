#pragma once

#include "core/generate_run.h"
#include "core/run_state.h"
#include "text/files.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// The reading half of a run: the log streamed line by line through the
// handlers, and the copy of its lines into the log backup. Apart from
// GenerateRun so that benchmarks and tests can drive it alone.

// Appends the lines a run handled to the log backup.
class BackupWriter {
public:
    BackupWriter(const std::filesystem::path& path, const std::string& header);
    BackupWriter(const BackupWriter&) = delete;
    BackupWriter& operator=(const BackupWriter&) = delete;

    // Whole lines exactly as they go into the backup, each ending in CR LF.
    void AddLines(std::string_view bytes);
    // One line, without its line end.
    void AddLine(std::string_view line);
    // Part of a very long line that is not complete yet: written so that
    // memory stays small, and taken back by DropUnfinished when the line
    // never ends.
    void AddUnfinished(std::string_view part);
    void FinishLine(); // the line end after AddUnfinished parts
    void DropUnfinished();
    // Writes what is gathered and flushes the backup to the disk.
    void Close();

private:
    static constexpr std::size_t kGatherLimit = 1 << 16;
    void Write(std::string_view bytes);
    void WriteGathered();

    std::filesystem::path path_;
    NativeFile file_;
    std::uintmax_t written_ = 0;  // the file's size, as far as we wrote it
    std::uintmax_t finished_ = 0; // up to the end of the last whole line
    std::string gathered_;        // the header and lines that were put together
};

// The first and last bytes of a log's handled part that its fingerprint is
// made of.
inline constexpr std::size_t kFingerprintSpan = 4096;

// Identifies the first length bytes of a log by their length, their first
// and their last kFingerprintSpan bytes (head and tail), so that a log
// emptied already, replaced or rewritten is never taken for the one read.
std::string LogFingerprint(std::uintmax_t length, std::string_view head, std::string_view tail);

// Where the last lines a stream completed begin, as its reader cut them: a
// Keep Log place is found again by these lines.
struct RecentLineStarts {
    static constexpr std::size_t kKept = 32;
    std::array<std::uintmax_t, kKept> starts{};
    std::uintmax_t count = 0; // lines completed
    void Add(std::uintmax_t start) { starts[count++ % kKept] = start; }
    // Where the line `back` lines before the last one begins (0: the last).
    std::optional<std::uintmax_t> Back(std::size_t back) const {
        if (back >= kKept || back >= count)
            return std::nullopt;
        return starts[(count - 1 - back) % kKept];
    }
};

struct StreamedLog {
    std::uintmax_t handled = 0; // the offset just after the last complete line
    std::string fingerprint;    // of the bytes before it, as they were read
    RecentLineStarts lines;
};

// Every line handler, in the order each line must see them, with the stamp
// capture steps between them.
void HandleLine(std::string_view line, RunState& state);
// The same for each of lines in turn, as the reader does it: the lines must
// stay as they are until it returns.
void HandleLines(const std::vector<std::string_view>& lines, RunState& state);

// Streams the first state.LogSize bytes of the open log line by line,
// reporting progress per line. Lines are cut as LogLineCutter cuts them (an
// LF ends a line, CRs and NULs are dropped), so a line whose last byte read
// is a CR waits for what follows, as any unfinished line does.
// Returns where the handled part ends and its fingerprint: whatever follows
// was not handled.
// startAt: where reading starts (a line's start); lines that end at or
// before countFrom are copied to the backup but not handled (they were
// counted by an earlier run). The fingerprint covers the handled part only
// when reading starts at 0.
StreamedLog StreamLog(NativeFile& log, const std::filesystem::path& logPath, RunState& state, RunObserver& observer,
                      BackupWriter* backup, std::uintmax_t startAt = 0, std::uintmax_t countFrom = 0);
StreamedLog StreamLog(const std::filesystem::path& logPath, RunState& state, RunObserver& observer,
                      BackupWriter* backup);

} // namespace tabrinth
