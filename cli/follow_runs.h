#pragma once

#include "core/generate_run.h"
#include "core/run_events.h"
#include "frontend/skills_report.h"

#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// The day of the game's stamp "Wed Apr 24 20:14:03 2002": "Wed Apr 24 2002";
// empty for a line without a stamp.
std::string EventDate(std::string_view stamp);

// Runs of a follow: each run's events are printed once it has committed them.
// Several followed characters share the output streams, whose lines must
// not mix: each run prints under the lock.
class FollowRuns final : public RunObserver {
public:
    struct Style {
        bool json = false;    // JSON Lines, every event
        bool several = false; // text lines and notes start with the character's name
    };
    FollowRuns(RunInputs inputs, CapNotes capNotes, std::ostream& out, std::ostream& err, std::mutex& printing,
               Style style);

    const RunInputs& inputs() const { return inputs_; }

    // everyEvent: list every event even of a first run over a long backlog.
    // last: no run follows, so the minute of experience still open is told.
    void Run(bool everyEvent, bool last = false);

    void PrintRun(bool everyEvent, bool last);

    // Following ends: the minute of experience still open is told.
    void Finish();

    // A note of the follow itself, as one line on standard error.
    void Note(const std::string& text);

private:
    bool WantsEvents() const override { return true; }
    void RunCommitted() override { committed_ = true; }
    void Event(const RunEvent& event) override;
    void Progress(double, int) override { feed_.Progress(); }
    void Notice(const std::string& text) override;
    void TellNotes();
    void WriteNotes(); // under the printing lock

    RunInputs inputs_;
    CapNotes capNotes_;
    std::ostream& out_;
    std::ostream& err_;
    std::mutex& printing_;
    Style style_;
    RunFeed feed_;
    std::vector<std::string> dates_; // the day of each event of the run
    std::string lastWindowTime_;     // of the last experience gain
    std::vector<std::string> json_;  // the run's events, with --json
    std::vector<std::string> notes_;
    std::string shownDate_;
    bool firstRun_ = true;
    bool committed_ = false; // the current run's changes take effect
};

} // namespace tabrinth
