#pragma once

#include "core/run_state.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// What the history keeps of a counting run: the moments progress is drawn
// from, with the game's time stamp as the log wrote it.
struct HistoryRecord {
    enum class Kind { SkillUp, LevelGained, LevelLost, Death, ZoneEntered };
    Kind kind = Kind::SkillUp;
    std::string time;
    // The skill, the cause of death or the zone; empty for a level.
    std::string name;
    // The skill's new value or the new level; 0 for a death or a zone.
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
// to the next sink, when there is one.
class HistoryRecorder final : public RunEventSink {
public:
    explicit HistoryRecorder(RunEventSink* next = nullptr) : next_(next) {}
    void OnEvent(const RunEvent& event) override;
    const HistoryRecords& records() const noexcept { return records_; }

private:
    RunEventSink* next_;
    HistoryRecords records_;
};

} // namespace tabrinth
