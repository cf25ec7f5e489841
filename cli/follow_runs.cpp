#include "cli/follow_runs.h"

#include "cli/terminal_text.h"
#include "frontend/event_json.h"

#include <limits>
#include <optional>
#include <utility>

namespace tabrinth {

std::string EventDate(std::string_view stamp) {
    if (stamp.size() < 24 || stamp[10] != ' ' || stamp[19] != ' ')
        return {};
    return std::string(stamp.substr(0, 10)) + std::string(stamp.substr(19));
}

FollowRuns::FollowRuns(RunInputs inputs, CapNotes capNotes, std::ostream& out, std::ostream& err, std::mutex& printing,
                       Style style)
    : inputs_(std::move(inputs)), capNotes_(std::move(capNotes)), out_(out), err_(err), printing_(printing),
      style_(style) {}

void FollowRuns::Run(bool everyEvent, bool last) {
    // A minute of experience still open goes on in the next run, and is
    // told once the game is past it: one line a minute, however often
    // the runs come.
    feed_ = RunFeed(std::numeric_limits<std::size_t>::max(), feed_.OpenWindow());
    dates_.clear();
    json_.clear();
    notes_.clear();
    committed_ = false;
    try {
        GenerateRun(inputs_, *this);
    } catch (...) {
        // A run that failed after its commit counted its events all the
        // same: they are told before the failure is.
        if (committed_)
            PrintRun(everyEvent, last);
        TellNotes();
        throw;
    }
    PrintRun(everyEvent, last);
}

void FollowRuns::PrintRun(bool everyEvent, bool last) {
    const std::lock_guard lock(printing_);
    WriteNotes();
    if (style_.json) {
        for (const auto& line : json_)
            out_ << line << '\n';
        out_ << std::flush;
        firstRun_ = false;
        return;
    }
    std::vector<std::string> lines = feed_.Lines(firstRun_ && !everyEvent, false);
    if (last && !feed_.OpenWindow().Empty() && lines.size() == dates_.size()) {
        lines.push_back(feed_.OpenWindow().Text());
        dates_.push_back(EventDate(feed_.OpenWindow().time));
    }
    const std::string tag = style_.several ? ForTerminal(inputs_.CharName) + "  " : std::string();
    // An event line shows the time of day only: the date goes on a line
    // of its own before the first event of each day.
    const bool oneLineEachEvent = lines.size() == dates_.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (oneLineEachEvent && !dates_[i].empty() && dates_[i] != shownDate_) {
            shownDate_ = dates_[i];
            out_ << tag << ForTerminal(shownDate_) << '\n';
        }
        out_ << tag << ForTerminal(lines[i]) << '\n';
    }
    // After a summary, the next event's day is told again.
    if (!oneLineEachEvent)
        shownDate_.clear();
    out_ << std::flush;
    firstRun_ = false;
}

void FollowRuns::Finish() {
    if (style_.json || feed_.OpenWindow().Empty())
        return;
    const std::lock_guard lock(printing_);
    out_ << (style_.several ? ForTerminal(inputs_.CharName) + "  " : std::string())
         << ForTerminal(feed_.OpenWindow().Text()) << '\n'
         << std::flush;
    feed_ = RunFeed();
}

void FollowRuns::Note(const std::string& text) {
    const std::lock_guard lock(printing_);
    err_ << "tabrinth-cli: note: " << (style_.several ? ForTerminal(inputs_.CharName) + ": " : "") << ForTerminal(text)
         << std::endl;
}

void FollowRuns::Event(const RunEvent& event) {
    if (style_.json) {
        json_.push_back(EventJson(event, inputs_.CharName, inputs_.ServerNumber));
        return;
    }
    // An experience gain shows in the line of its minute, which comes
    // when the minute is over; the dates follow the lines.
    const std::size_t before = feed_.LinesAdded();
    feed_.Add(event);
    if (feed_.LinesAdded() > before)
        dates_.push_back(event.kind == RunEvent::Kind::Experience ? EventDate(lastWindowTime_) : EventDate(event.time));
    if (event.kind == RunEvent::Kind::Experience)
        lastWindowTime_ = event.time;
    if (const std::optional<std::string> note = capNotes_.Note(event)) {
        feed_.Note(event, *note);
        dates_.push_back(EventDate(event.time));
    }
}

void FollowRuns::Notice(const std::string& text) { notes_.push_back("tabrinth-cli: note: " + ForTerminal(text)); }

void FollowRuns::TellNotes() {
    const std::lock_guard lock(printing_);
    WriteNotes();
}

void FollowRuns::WriteNotes() {
    for (const auto& note : notes_)
        err_ << note << '\n';
    err_ << std::flush;
    notes_.clear();
}

} // namespace tabrinth
