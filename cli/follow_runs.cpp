#include "cli/follow_runs.h"

#include "cli/terminal_text.h"
#include "frontend/event_json.h"

#include <utility>

namespace tabrinth {

std::string EventDate(std::string_view stamp) {
    if (stamp.size() < 24 || stamp[10] != ' ' || stamp[19] != ' ')
        return {};
    return std::string(stamp.substr(0, 10)) + std::string(stamp.substr(19));
}

FollowPrinter::FollowPrinter(std::string name, std::string server, std::ostream& out, std::ostream& err, Style style)
    : name_(std::move(name)), server_(std::move(server)), out_(out), err_(err), style_(style) {}

void FollowPrinter::Notices(const std::vector<std::string>& notices) {
    for (const auto& notice : notices)
        err_ << "tabrinth-cli: note: " << ForTerminal(notice) << '\n';
    err_ << std::flush;
}

void FollowPrinter::Print(const FollowRunReport& report, bool last) {
    Notices(report.notices);
    const bool catchingUp = report.first && !style_.replay;
    const bool replayed = report.first && style_.replay;
    if (style_.json) {
        if (catchingUp)
            out_ << CaughtUpJson(report.feed.Tally(), report.feed.CountedLines(), report.lastTime, name_, server_)
                 << '\n';
        else
            for (const ToldEntry& entry : report.heard)
                out_ << (entry.isSession ? SessionJson(entry.session, entry.time, name_, server_)
                                         : EventJson(entry.Event(), name_, server_))
                     << '\n';
        out_ << std::flush;
        return;
    }
    if (catchingUp) {
        // What the log held is summed up, its last minute of experience
        // with it: a rate of those lines would be stale by now.
        if (report.feed.CountedLines() > 0)
            WriteLines({{std::string(), report.feed.Summary()}});
        shownDate_.clear(); // the next event's day is told again
        return;
    }
    // A replay ends with the minute of experience it left open, rather than
    // telling it among the game's new lines.
    WriteLines(report.feed.TimedLines(last || replayed));
}

void FollowPrinter::PrintMinute(const std::string& time, const std::string& text) {
    if (!style_.json)
        WriteLines({{time, text}});
}

void FollowPrinter::WriteLines(const std::vector<FeedLine>& lines) {
    const std::string tag = style_.several ? ForTerminal(name_) + "  " : std::string();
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

void FollowPrinter::Finish(const ExperienceWindow& open) {
    if (style_.json || open.Empty())
        return;
    WriteLines({{open.time, open.Text()}});
}

void FollowPrinter::Note(const std::string& text) {
    err_ << "tabrinth-cli: note: " << (style_.several ? ForTerminal(name_) + ": " : "") << ForTerminal(text)
         << std::endl;
}

} // namespace tabrinth
