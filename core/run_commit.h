#pragma once

#include "core/character_files.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tabrinth {

struct RunOutput {
    std::filesystem::path target; // in the data folder
    std::string bytes;
};

// Makes a run's outputs take effect as one step, even across a crash: every
// output is written to a temporary file first; then a journal, itself
// replaced atomically, records which files replace which and how far the log
// was handled; then the files are replaced and the log emptied up to that
// point; then the journal goes. A run that stops anywhere before the journal
// exists changed nothing that counts; one that stops after it is completed by
// FinishInterruptedRun.
// handledLogBytes: with Clear Log, the offset just after the last log line the
// run handled; nullopt leaves the log alone.
void CommitRun(const CharacterFiles& files, const std::vector<RunOutput>& outputs,
               std::optional<std::uintmax_t> handledLogBytes);

// The first half of CommitRun: once it returns, the run is committed and
// FinishInterruptedRun makes it take effect, now or after a crash.
void PrepareCommit(const CharacterFiles& files, const std::vector<RunOutput>& outputs,
                   std::optional<std::uintmax_t> handledLogBytes);

// Completes a commit that a crash interrupted; returns false when there was
// none. Every run calls it first, and so does the window when a character is
// selected.
bool FinishInterruptedRun(const CharacterFiles& files);

} // namespace tabrinth
