#pragma once

#include "core/clock.h"
#include "core/run_state.h"
#include "core/told_events.h"

#include <filesystem>
#include <string>

namespace tabrinth {

struct RunInputs {
    std::filesystem::path EqDirectory;
    std::string CharName;
    std::string ServerNumber;
    std::string ServerName;
    std::string CommentText;
    RunOptions Options;
    // The log the character was found by; empty rebuilds its name in the game folder.
    std::filesystem::path LogPath;
};

inline constexpr double kProgressStart = 15;
inline constexpr double kProgressFull = 7695;

// What a run tells its front end. Progress comes after every complete line
// (percent is -1 when the line was empty and the caption did not change);
// front ends redraw only when what they show changes.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void RunStarted() {}
    virtual void Progress(double units, int percent) {
        (void)units;
        (void)percent;
    }
    virtual void RunFinished(const std::string& sheetText) { (void)sheetText; }
    // Something the player should know that does not stop the run (a log
    // left alone because another file took its place), before RunFinished.
    virtual void Notice(const std::string& text) { (void)text; }
    // Each event read in the log, in the log's order, while the run reads it.
    // Front ends that show none leave WantsEvents false, and the handlers
    // then tell nobody.
    virtual bool WantsEvents() const { return false; }
    // The run's changes are committed: from here on they take effect even if
    // the run fails, so the events it told count.
    virtual void RunCommitted() {}
    virtual void Event(const RunEvent& event) { (void)event; }
    // How many complete lines of the log the run counted, once it has read
    // them all (lines an earlier run counted, read again only to find where
    // it stopped, are not among them).
    virtual void LinesCounted(std::uintmax_t lines) { (void)lines; }
    // A session ended, or its player camped (see SessionLog), told among the
    // events at the line that said so; only when WantsEvents.
    virtual void SessionTold(const Session& session, std::string_view time) {
        (void)session;
        (void)time;
    }
    // The camp whose summary was told is abandoned: the summary came too
    // early (see SessionLog); only when WantsEvents.
    virtual void CampAbandoned(const Session& session, std::string_view time) {
        (void)session;
        (void)time;
    }
    // What the counting runs of the character told so far, this one's
    // included, as its files hold them once it has committed; only for a
    // counting run. A follow hears from here what other runs counted.
    virtual void Told(const ToldEvents& told) { (void)told; }
};

// "LOADING, PLEASE WAIT... (42%)"
std::string ProgressCaption(int percent);

// Brings every file of the character up to date from its log and writes the
// character sheet. Throws Error, naming the file and the cause, when the run
// cannot go on; the log is never emptied after a failure.
void GenerateRun(const RunInputs& inputs, RunObserver& observer, const Clock& clock);
void GenerateRun(const RunInputs& inputs, RunObserver& observer);

} // namespace tabrinth
