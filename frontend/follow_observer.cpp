#include "frontend/follow_observer.h"

#include "core/sheet_data.h"
#include "settings/rulesets.h"
#include "text/error.h"

namespace tabrinth {
namespace {

// A skill-up that left the skill where it was (a line read again after a
// run that did not count) changed nothing, and is not told.
bool ChangesNothing(const RunEvent& event) { return event.kind == RunEvent::Kind::SkillUp && event.from == event.to; }

// The game logs the player out 30 seconds after the camp's line.
constexpr std::int64_t kCampSeconds = 30;

// Whether a line at time shows the held camp done: 30 seconds passed (a
// time that is no date cannot tell, and lets it go).
bool CampDone(const ToldEntry& camp, std::string_view time) {
    const auto from = GameSeconds(camp.time), to = GameSeconds(time);
    return !from || !to || *to - *from >= kCampSeconds;
}

void TellSession(FollowRunReport& report, const ToldEntry& entry) {
    report.feed.NoteAt(entry.time, "Session: " + SessionSummaryText(entry.session));
    report.heard.push_back(entry);
}

} // namespace

std::vector<const ToldEntry*> FollowHearing::Hear(const ToldEvents& told) {
    std::vector<const ToldEntry*> heard;
    if (heardAny_)
        for (const ToldEntry& entry : told.entries)
            if (entry.number > lastHeard_)
                heard.push_back(&entry);
    heardAny_ = true;
    lastHeard_ = told.last;
    return heard;
}

CapNotes FollowCapNotes(const CharacterFiles& files, const std::string& name, const std::filesystem::path& programDir,
                        const std::string& server, ReadLog readLog, std::string* problem) {
    try {
        const std::optional<CharacterClass> cls = KnownClass(files, name, std::nullopt, nullptr, readLog);
        if (!cls)
            return {};
        return CapNotes(LoadSkillCaps(RulesetOfServer(programDir, server)), cls->className,
                        CapLevel(LoadSheetData(files).Level, cls));
    } catch (const std::exception& e) {
        if (problem)
            *problem = e.what();
        return {};
    }
}

FollowObserver::FollowObserver(FollowHearing& hearing, FollowRunReport& report, CapNotes capNotes, std::size_t keep,
                               ExperienceWindow carried)
    : hearing_(hearing), report_(report), capNotes_(std::move(capNotes)), firstPass_(hearing.FirstPass()) {
    report_.first = firstPass_;
    report_.feed = RunFeed(keep, std::move(carried));
}

void FollowObserver::Event(const RunEvent& event) {
    if (firstPass_)
        Heard(event);
}

void FollowObserver::SessionTold(const Session& session, std::string_view time) {
    if (firstPass_)
        HeardSession(session, time);
}

std::optional<FollowRunReport> HeldCampReport(FollowHearing& hearing, std::size_t keep) {
    std::optional<ToldEntry> camp = hearing.TakeCamp();
    if (!camp)
        return std::nullopt;
    FollowRunReport report;
    report.feed = RunFeed(keep, ExperienceWindow());
    report.committed = true;
    TellSession(report, *camp);
    report.lastTime = camp->time;
    return report;
}

void FollowObserver::CampAbandoned(const Session&, std::string_view) {
    if (firstPass_)
        hearing_.TakeCamp();
}

void FollowObserver::Told(const ToldEvents& told) {
    for (const ToldEntry* entry : hearing_.Hear(told)) {
        if (entry->abandoned)
            hearing_.TakeCamp();
        else if (entry->isSession)
            HeardSession(entry->session, entry->time);
        else
            Heard(entry->Event());
    }
}

void FollowObserver::Heard(const RunEvent& event) {
    if (ChangesNothing(event))
        return;
    if (hearing_.HeldCamp() && CampDone(*hearing_.HeldCamp(), event.time))
        TellHeldCamp();
    report_.feed.Add(event);
    const std::optional<std::string> note = capNotes_.Note(event);
    if (note)
        report_.feed.Note(event, *note);
    report_.notable.Add(event, note);
    ToldEntry entry;
    entry.kind = event.kind;
    entry.time = event.time;
    entry.name = event.name;
    entry.from = event.from;
    entry.to = event.to;
    report_.heard.push_back(std::move(entry));
    report_.lastTime = event.time;
}

// When the player camps, or the next login or a line after the silence
// shows the evening over.
void FollowObserver::HeardSession(const Session& session, std::string_view time) {
    // The same camp told again (its line read twice) replaces the one held.
    if (!(session.camped && hearing_.HeldCamp() && hearing_.HeldCamp()->session.start == session.start))
        TellHeldCamp();
    ToldEntry entry;
    entry.isSession = true;
    entry.time = time;
    entry.session = session;
    if (session.camped)
        hearing_.HoldCamp(std::move(entry));
    else
        TellSession(report_, entry);
}

void FollowObserver::TellHeldCamp() {
    if (std::optional<ToldEntry> camp = hearing_.TakeCamp())
        TellSession(report_, *camp);
}

} // namespace tabrinth
