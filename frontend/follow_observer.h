#pragma once

#include "core/character_files.h"
#include "core/generate_run.h"
#include "core/run_events.h"
#include "core/told_events.h"
#include "frontend/notifications.h"
#include "frontend/skills_report.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tabrinth {

// What a follow of a character has heard, whoever counted the lines. The
// first run of a follow tells what it counted itself (what the log held when
// following started: a catch-up); from then on the follow hears what the
// counting runs recorded among the character's told events after the last
// entry it heard, its own runs' lines and those another follow (another
// window, the command line) counted first alike: every event once.
class FollowHearing {
public:
    // No run of the follow got through yet: the next one tells its own.
    bool FirstPass() const { return !heardAny_; }
    // The entries told since the last one heard (none on the first pass),
    // and from now on those are heard.
    std::vector<const ToldEntry*> Hear(const ToldEvents& told);

    // A camp's summary waits until the camp is sure: the player may abandon
    // it within its 30 seconds and play on, and the summary is then told at
    // the camp that ends the evening. It is told once a line shows the 30
    // seconds over, the session ends, or the log has been quiet or is gone.
    const std::optional<ToldEntry>& HeldCamp() const { return camp_; }
    void HoldCamp(ToldEntry camp) { camp_ = std::move(camp); }
    std::optional<ToldEntry> TakeCamp() { return std::exchange(camp_, std::nullopt); }

private:
    std::optional<ToldEntry> camp_;
    bool heardAny_ = false;
    std::uint64_t lastHeard_ = 0;
};

// What one run of a follow tells, made by the one observer every follow
// uses: the feed's lines (events, cap notes, session summaries), what a
// notification may tell and every event and session heard, in order.
struct FollowRunReport {
    bool first = false;         // the follow's first pass, over what the log held
    RunFeed feed;               // events, cap notes and session summaries as lines
    std::vector<ToldEntry> heard; // every event and session summary, oldest first
    std::string lastTime;       // the stamp of the last event heard
    NotableEvents notable;
    std::vector<std::string> notices;
    std::string sheet;
    bool committed = false; // the run's changes took effect, even if it failed after
};

// The skill caps a follow's feed notes reaching; nothing when the class or
// the caps are unknown, which is no reason not to follow (problem, when
// given, says why when a file could not be read).
CapNotes FollowCapNotes(const CharacterFiles& files, const std::string& name, const std::filesystem::path& programDir,
                        const std::string& server, ReadLog readLog, std::string* problem = nullptr);

// The camp's summary held back, as the one line of a report (the log went
// quiet or away after a camp); nothing when no camp is held.
std::optional<FollowRunReport> HeldCampReport(FollowHearing& hearing, std::size_t keep);

// The observer of every run of a follow.
class FollowObserver final : public RunObserver {
public:
    // keep: how many feed lines are kept; carried: the minute of experience
    // the follow's last run left open.
    FollowObserver(FollowHearing& hearing, FollowRunReport& report, CapNotes capNotes, std::size_t keep,
                   ExperienceWindow carried);

    std::function<void(double units, int percent)> progress;

    bool WantsEvents() const override { return true; }
    void Event(const RunEvent& event) override;
    void SessionTold(const Session& session, std::string_view time) override;
    void CampAbandoned(const Session& session, std::string_view time) override;
    void Told(const ToldEvents& told) override;
    void LinesCounted(std::uintmax_t lines) override { report_.feed.LinesCounted(lines); }

private:
    void Progress(double units, int percent) override {
        if (progress)
            progress(units, percent);
    }
    void RunCommitted() override { report_.committed = true; }
    void Notice(const std::string& text) override { report_.notices.push_back(text); }
    void RunFinished(const std::string& sheetText) override { report_.sheet = sheetText; }
    void Heard(const RunEvent& event);
    void HeardSession(const Session& session, std::string_view time);
    void TellHeldCamp();

    FollowHearing& hearing_;
    FollowRunReport& report_;
    CapNotes capNotes_;
    bool firstPass_;
};

} // namespace tabrinth
