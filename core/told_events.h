#pragma once

#include "core/run_state.h"
#include "core/sessions.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

namespace tabrinth {

// What the counting runs of a character told, kept for every follow of it:
// a follow whose lines another run counted (the window beside the command
// line, two command lines) hears them from here, so each follow hears each
// event once, whoever counted it. Every entry has a number that only grows
// (the first entry ever told is 1), so that a follow knows what it heard
// last; the oldest entries are dropped past kToldKept.
struct ToldEntry {
    std::uint64_t number = 0;
    bool isSession = false;
    // A session's camp abandoned: the summary told at the camp is taken back.
    bool abandoned = false;
    // An event: its kind, stamp, name and values as the run told them.
    RunEvent::Kind kind = RunEvent::Kind::SkillUp;
    std::string time; // a session's: the time of the line that told it
    std::string name;
    long from = 0;
    long to = 0;
    Session session;

    // The event, its texts pointing into this entry.
    RunEvent Event() const { return RunEvent{kind, time, name, from, to}; }
    friend bool operator==(const ToldEntry&, const ToldEntry&) = default;
};

inline constexpr std::size_t kToldKept = 1000;

struct ToldEvents {
    std::uint64_t last = 0; // the number of the last entry ever told
    std::deque<ToldEntry> entries;

    void Add(ToldEntry entry);
    friend bool operator==(const ToldEvents&, const ToldEvents&) = default;
};

// The file, Skills_SS_Name.evt: a header record, a "last" record with the
// number of the last entry, then one record per entry. Throws Error naming
// the file and the line when a record cannot be read.
ToldEvents ParseToldEvents(std::string_view bytes, const std::filesystem::path& file);
std::string ToldEventsBytes(const ToldEvents& told);
// The file as it stands (nothing told yet when there is none).
ToldEvents LoadToldEvents(const std::filesystem::path& file);

// Keeps every event of a counting run among the told ones and hands it on.
class ToldRecorder final : public RunEventSink {
public:
    ToldRecorder(ToldEvents& told, RunEventSink* next) : told_(told), next_(next) {}
    void OnEvent(const RunEvent& event) override;

private:
    ToldEvents& told_;
    RunEventSink* next_;
};

} // namespace tabrinth
