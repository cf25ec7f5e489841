#pragma once

#include "core/run_state.h"
#include "text/files.h"
#include "text/records.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// What the history keeps of a counting run: the moments progress is drawn
// from, with the game's time stamp as the log wrote it.
struct HistoryRecord {
    enum class Kind { SkillUp, LevelGained, LevelLost, Death, ZoneEntered, LevelShown };
    Kind kind = Kind::SkillUp;
    std::string time;
    // The skill, the cause of death or the zone; empty for a level.
    std::string name;
    // The skill's new value or the new level (gained, lost, or shown by the
    // character's own /who); 0 for a death or a zone.
    long value = 0;

    friend bool operator==(const HistoryRecord&, const HistoryRecord&) = default;
};

using HistoryRecords = std::vector<HistoryRecord>;

// The word a history record starts with ("Skill", "Level Gained", ...).
std::string_view HistoryKindWord(HistoryRecord::Kind kind);

// One record per moment, in the order lived: kind, time, name as quoted
// text, value as a bare number. A record of an unknown kind or without a
// number where the value belongs is refused with the file and the line.
HistoryRecords LoadHistory(std::string_view bytes, const std::filesystem::path& file);
std::string HistoryFileBytes(const HistoryRecords& records);

// Keeps what the history wants of a run's events and hands every event on
// to the next sink, when there is one. The records go to a file of their own
// (pending) as they come, a block at a time, so that memory stays small
// however many a first run over a long log finds; the run's commit then
// appends that file to the history. Nothing is written when nothing is kept.
class HistoryRecorder final : public RunEventSink {
public:
    HistoryRecorder(std::filesystem::path pending, RunEventSink* next = nullptr)
        : pending_(std::move(pending)), next_(next) {}
    void OnEvent(const RunEvent& event) override;
    // Writes what is left and flushes the file to the disk; returns how many
    // bytes it holds (0: no file was made).
    std::uintmax_t Finish();

private:
    void Spill();

    std::filesystem::path pending_;
    RunEventSink* next_;
    std::string gathered_;
    RecordWriter record_; // the event being kept
    NativeFile file_;
    std::uintmax_t written_ = 0;
};

// The history must end with a whole record before a run appends to it.
void RequireWholeHistory(const std::filesystem::path& history);

} // namespace tabrinth
