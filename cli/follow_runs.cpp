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

void FollowRuns::Run(bool last) {
    // A minute of experience still open goes on in the next run, and is
    // told once the game is past it: one line a minute, however often
    // the runs come.
    feed_ = RunFeed(std::numeric_limits<std::size_t>::max(), feed_.OpenWindow());
    json_.clear();
    caughtUp_ = EventTally();
    lastCaughtUp_.clear();
    notes_.clear();
    committed_ = false;
    try {
        GenerateRun(inputs_, *this);
    } catch (...) {
        // A run that failed after its commit counted its events all the
        // same: they are told before the failure is.
        if (committed_)
            PrintRun(last);
        TellNotes();
        throw;
    }
    PrintRun(last);
}

void FollowRuns::PrintRun(bool last) {
    const std::lock_guard lock(printing_);
    WriteNotes();
    const bool catchingUp = CatchingUp();
    const bool replayed = firstRun_ && style_.replay;
    firstRun_ = false;
    if (style_.json) {
        if (catchingUp)
            out_ << CaughtUpJson(caughtUp_, feed_.CountedLines(), lastCaughtUp_, inputs_.CharName, inputs_.ServerNumber)
                 << '\n';
        for (const auto& line : json_)
            out_ << line << '\n';
        out_ << std::flush;
        return;
    }
    if (catchingUp) {
        // What the log held is summed up, its last minute of experience
        // with it: a rate of those lines would be stale by now.
        if (feed_.CountedLines() > 0)
            WriteLines({{std::string(), feed_.Summary()}});
        feed_ = RunFeed();
        shownDate_.clear(); // the next event's day is told again
        return;
    }
    // A replay ends with the minute of experience it left open, rather than
    // telling it among the game's new lines.
    const bool closeWindow = last || replayed;
    WriteLines(feed_.TimedLines(closeWindow));
    if (closeWindow)
        feed_ = RunFeed();
}

void FollowRuns::WriteLines(const std::vector<FeedLine>& lines) {
    const std::string tag = style_.several ? ForTerminal(inputs_.CharName) + "  " : std::string();
    // An event line shows the time of day only: the date goes on a line
    // of its own before the first event of each day.
    for (const FeedLine& line : lines) {
        const std::string date = EventDate(line.time);
        if (!date.empty() && date != shownDate_) {
            shownDate_ = date;
            out_ << tag << ForTerminal(shownDate_) << '\n';
        }
        out_ << tag << ForTerminal(line.text) << '\n';
    }
    out_ << std::flush;
}

void FollowRuns::Finish() {
    if (style_.json || feed_.OpenWindow().Empty())
        return;
    const std::lock_guard lock(printing_);
    WriteLines({{feed_.OpenWindow().time, feed_.OpenWindow().Text()}});
    feed_ = RunFeed();
}

void FollowRuns::Note(const std::string& text) {
    const std::lock_guard lock(printing_);
    err_ << "tabrinth-cli: note: " << (style_.several ? ForTerminal(inputs_.CharName) + ": " : "") << ForTerminal(text)
         << std::endl;
}

void FollowRuns::Event(const RunEvent& event) {
    if (style_.json) {
        if (CatchingUp()) {
            caughtUp_.Add(event);
            lastCaughtUp_ = event.time;
        } else {
            json_.push_back(EventJson(event, inputs_.CharName, inputs_.ServerNumber));
        }
        return;
    }
    feed_.Add(event);
    if (const std::optional<std::string> note = capNotes_.Note(event))
        feed_.Note(event, *note);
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
