#pragma once

#include "core/character_files.h"
#include "core/generate_run.h"
#include "frontend/follow_observer.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QThread;

namespace tabrinth {

class LogFollower;

// A character as a follow names it apart from the others: its name and its
// server number.
using CharacterKey = std::pair<std::string, std::string>;

// How the first run of a follow, over what the log held, is told: summed up
// when it holds more than a backlog's events (the window's feed), always
// summed up, or each event told (the command line, with --replay).
enum class FirstPassTold { SummedWhenLong, Summed, Replayed };

// What a follow says of itself that is no event.
enum class FollowNote {
    LogGone,      // the log was moved away (archived): following waits for the game to write it again
    Busy,         // another run holds the character: following tries again in a second
    CapsUnknown,  // the caps could not be read: the feed notes no cap
};

// One follow of one character: the watcher of its log, a Keep Log run on a
// worker thread each time the game has written (never two at once), a try
// again a second later when another run holds the character, the wait for
// a log the game moved away, the first pass over what the log held and the
// minute of experience carried from one run to the next (told once the
// game is past it, or once the log has been quiet for a minute). What each
// run tells comes from the one observer (FollowObserver). Both front ends
// follow through it; it shows nothing itself.
class CharacterFollow : public QObject {
    Q_OBJECT
public:
    // inputs: the run's inputs (Keep Log is made sure of at every run).
    CharacterFollow(RunInputs inputs, std::filesystem::path programDir, QObject* parent = nullptr);
    // A run still going is waited for: it must not outlive what it reports to.
    ~CharacterFollow() override;

    const CharacterKey& key() const { return key_; }
    const CharacterFiles& files() const { return files_; }
    const RunInputs& inputs() const { return inputs_; }

    // Settings, before Start.
    FirstPassTold firstPass = FirstPassTold::SummedWhenLong;
    std::size_t keep = std::numeric_limits<std::size_t>::max(); // feed lines kept of a run
    int quietMinuteMilliseconds = 60'000;
    // The inputs of each run, when they may change while following (the
    // window's boxes); nothing stops the follow (already told why).
    std::function<std::optional<RunInputs>()> inputsOf;
    // Whether a run may not start now, as another run of this front end
    // works on the character's files: the run waits for RunWaiting().
    std::function<bool()> heldElsewhere;

    // Following leaves the log to the game and counts each line once: the
    // character's files say Keep Log from now on. True when they had to be
    // changed (wasClear: Clear Log was ticked). Throws Error when the files
    // cannot be written.
    static bool ForceKeepLog(const CharacterFiles& files, bool* wasClear = nullptr);

    void Start();
    // Stops watching; a run going finishes (and reports) first.
    void Stop();
    bool IsFollowing() const { return following_; }
    bool IsRunning() const { return thread_ != nullptr; }
    // One run now, whether or not following (the command line's --once).
    void RunOnce();
    // The run that waited for heldElsewhere may go now.
    void RunWaiting();
    // The minute of experience still open, told by the front end at the end.
    const ExperienceWindow& OpenMinute() const { return open_; }
    // A camp's summary held back is reported now (the end of a --once run,
    // or of following), after the open minute.
    void TellHeldCamp();
    // The first pass is still to come.
    bool FirstPassPending() const { return hearing_.FirstPass(); }
    // Blocks until the run going has ended (its report still to come).
    void Wait();

signals:
    void runStarted();
    // From the run's thread, queued.
    void progress(double units, int percent);
    // A run ended and its changes took effect: what it tells.
    void reported(const tabrinth::FollowRunReport& report);
    // A minute of experience left open is over (the log quiet, or gone);
    // a camp's summary held back is reported then too.
    void minuteClosed(const std::string& time, const std::string& text);
    void noted(tabrinth::FollowNote note, const QString& detail);
    // A run failed for another reason than another run's hold: following
    // stopped. error holds the exception.
    void failed(const QString& message, std::exception_ptr error, const QStringList& notices);
    // A run ended, whatever its outcome.
    void runEnded();

private:
    void LogChanged();
    void StartRun();
    void OnRunEnded();
    bool LogIsGone();
    void CloseMinute();

    RunInputs inputs_;
    std::filesystem::path programDir_;
    CharacterFiles files_;
    CharacterKey key_;
    LogFollower* watcher_ = nullptr;
    QThread* thread_ = nullptr;
    QTimer retry_;
    QTimer quiet_;
    FollowHearing hearing_;
    ExperienceWindow open_;
    // The run under way, written by its thread and read once it has ended.
    struct Run {
        FollowRunReport report;
        std::exception_ptr error;
        bool busy = false;
    };
    std::unique_ptr<Run> run_;
    bool following_ = false;
    bool again_ = false;   // the log changed while a run went
    bool waiting_ = false; // held elsewhere
    bool busyTold_ = false;
    bool goneTold_ = false;
    bool capsTold_ = false;
};

// The follows of one process: each character is followed once, whichever
// part of the front end asked; the follow goes when the last who asked for
// it lets it go.
class FollowSet : public QObject {
    Q_OBJECT
public:
    explicit FollowSet(QObject* parent = nullptr) : QObject(parent) {}
    CharacterFollow* Find(const CharacterKey& key) const;
    // The character's follow, made when there is none (not started).
    CharacterFollow* Get(RunInputs inputs, const std::filesystem::path& programDir, bool* made = nullptr);
    // Stops and forgets it (once its run has ended).
    void Remove(const CharacterKey& key);
    std::vector<CharacterFollow*> All() const;

private:
    std::map<CharacterKey, CharacterFollow*> follows_;
};

} // namespace tabrinth
