#pragma once

#include "core/generate_run.h"
#include "core/run_state.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace tabrinth {

// The reading half of a run: the log streamed line by line through the
// handlers, and the copy of its lines into the log backup. Apart from
// GenerateRun so that benchmarks and tests can drive it alone.

// Appends the lines a run handled to the log backup.
class BackupWriter {
public:
    BackupWriter(const std::filesystem::path& path, const std::string& header);
    ~BackupWriter();
    BackupWriter(const BackupWriter&) = delete;
    BackupWriter& operator=(const BackupWriter&) = delete;

    // Whole lines exactly as they go into the backup, each ending in CR LF.
    void AddLines(std::string_view bytes);
    // One line, without its line end.
    void AddLine(std::string_view line);
    void Close();

private:
    static constexpr std::size_t kGatherLimit = 1 << 16;
    void Write(std::string_view bytes);
    void WriteGathered();

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::string gathered_; // the header and lines that were put together
};

// Every line handler, in the order each line must see them, with the stamp
// capture steps between them.
void HandleLine(std::string_view line, RunState& state);

// Streams the first state.LogSize bytes of the log line by line, reporting
// progress per line. Returns the offset just after the last complete line:
// whatever follows it was not handled.
std::uintmax_t StreamLog(const std::filesystem::path& logPath, RunState& state, RunObserver& observer,
                         BackupWriter* backup);

} // namespace tabrinth
