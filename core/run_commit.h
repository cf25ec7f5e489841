#pragma once

#include "core/character_files.h"
#include "text/files.h"
#include "text/platform.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tabrinth {

struct RunOutput {
    std::filesystem::path target; // in the data folder
    std::string bytes;
    // Made even when it would be empty and there is none yet.
    bool made = false;
};

// With Clear Log: which log a run read, how far it handled it, and the
// fingerprint of the handled bytes as they were read. The log is emptied of
// them only while it is still that file and still holds those bytes.
struct LogTrim {
    std::filesystem::path log;
    std::uintmax_t handled = 0;
    std::string fingerprint;
    std::optional<platform::FileIdentity> identity;
};

// The trim of the first handled bytes of a log as it stands now (for tests
// and tools; a run takes its fingerprint from the bytes it streamed).
LogTrim TrimOfLogAsItIs(const std::filesystem::path& log, std::uintmax_t handled);

// Makes a run's outputs take effect as one step, even across a crash or a
// power cut: every output is written to a temporary file and flushed first;
// then a journal, itself replaced atomically, records which files replace
// which and which log to empty of how many bytes; then the files are replaced
// and the log emptied up to that point; then the journal goes. A run that
// stops anywhere before the journal exists changed nothing that counts; one
// that stops after it is completed by FinishInterruptedRun.
void CommitRun(const CharacterFiles& files, const std::vector<RunOutput>& outputs, std::optional<LogTrim> trim,
               std::vector<std::string>* notes = nullptr);

// With a history to append: the run's records are in files.historyPending,
// and the history was historyAt bytes long when the run began. The commit
// cuts the history back to that length and appends them, so doing it again
// after a crash adds nothing twice.
struct HistoryAppend {
    std::uintmax_t historyAt = 0;
};

// The first half of CommitRun: once it returns, the run is committed and
// FinishInterruptedRun makes it take effect, now or after a crash. A journal
// left by an earlier run (an emptying that had to wait for its log) is kept
// in the new one.
// committed is called as soon as the journal is in place, before anything
// after it can fail.
void PrepareCommit(const CharacterFiles& files, const std::vector<RunOutput>& outputs, std::optional<LogTrim> trim,
                   std::optional<HistoryAppend> history = std::nullopt,
                   const std::function<void()>& committed = nullptr);

// Before the log is emptied, a run waits until the game has not written for
// quietEnough, longest at most. Tools that write the log themselves just
// before each run (the fuzz target) set no wait at all.
struct QuietWait {
    std::chrono::milliseconds quietEnough{100};
    std::chrono::milliseconds longest{2000};
};
void SetQuietWait(QuietWait wait);

// Completes a commit that a crash interrupted; returns false when there was
// none. Every run calls it first, and so does the window when a character is
// selected. What a player should know (a log left alone because it was
// replaced, an emptying that waits for its log) goes to notes. A log that is
// missing or cannot be written to now keeps its emptying in the journal for
// a later run.
bool FinishInterruptedRun(const CharacterFiles& files, std::vector<std::string>* notes = nullptr);

// The fingerprint of a file's first length bytes, as a run takes it of the
// bytes it streams.
std::string FingerprintOfFile(NativeFile& file, const std::filesystem::path& path, std::uintmax_t length);

// A log's name relative to the game folder, with "/", as journals and place
// files name it.
std::string RelativeLogName(const CharacterFiles& files, const std::filesystem::path& log);

// The emptying of this log the journal still holds for later, if any.
std::optional<LogTrim> PendingTrimOf(const CharacterFiles& files, const std::filesystem::path& log);

} // namespace tabrinth
