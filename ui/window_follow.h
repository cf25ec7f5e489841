#pragma once

#include "core/run_events.h"
#include "ui/followed_character.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <set>

class QByteArray;

namespace tabrinth {

class frmMain;
class Follower;
class LogFollower;

// Following in the window: the selected character's log, watched while the
// Follow toggle is on, a Keep Log run each time the game has written (in the
// window's one run slot) and its events in the feed; beside it the
// characters ticked in the overview, each followed by the Follower.
class WindowFollow : public QObject {
    Q_OBJECT
public:
    explicit WindowFollow(frmMain& window);

    // The selected character is followed.
    bool IsFollowing() const;
    // Every character followed, the selected one and those ticked in the
    // overview.
    std::set<CharacterKey> FollowedCharacters() const;
    // A run of a character followed beside the selected one is going.
    bool OthersRunning() const;
    // Characters are followed beside the selected one, or still finish a run.
    bool OthersFollowed() const;

    void SetFollowing(bool on);
    void StopFollowing();
    void StopFollowingOthers();
    // From the overview's ticks and its Follow Playing button.
    void SetFollowingOf(const CharacterKey& character, bool on);
    void FollowAllPlaying();
    // Before another character is selected: a selected character followed
    // from the overview goes on being followed beside it.
    void KeepOverviewFollowing(int newRow);
    // After a selection: a character followed beside the selected one
    // becomes the selected one's follow.
    void TakeOverSelectedFollow();
    // A feed line about a character, named when several are followed.
    void AddCharacterFeedLine(const CharacterKey& character, const QString& line);
    // Runs of the characters followed beside the selected one that waited
    // for the window's run.
    void StartWaitingRuns();

private:
    void StartFollowing();
    void OnLogChanged();
    void StartFollowRun();
    void OnFollowRunFinished(const QByteArray& sheet);
    void OnFollowRunFailed(const QString& message);
    void EndFollowRun();
    // A run of a character followed beside the selected one ended.
    void OnOtherRunEnded(const CharacterKey& character, bool handOver);
    // The selected character followed by the window, once no run is going.
    void FollowSelectedFromOverview();

    frmMain& w_;
    LogFollower* follower_ = nullptr;
    // The first run since Follow was switched on may read a long backlog.
    bool firstPassPending_ = false;
    bool followRunIsFirst_ = false;
    ExperienceWindow openExperience_; // carried from one follow run to the next
    // The game wrote while a run was going: another run follows it.
    bool changedDuringRun_ = false;
    // The log's size when the last run while following started.
    std::uintmax_t followedSize_ = 0;
    bool logMissingTold_ = false;
    // Another run held the character: told once, until a run gets through.
    bool busyTold_ = false;
    // The selected character's follow was asked for in the overview: it goes
    // on when another character is selected.
    bool followFromOverview_ = false;
    // The characters followed beside the selected one.
    Follower* others_ = nullptr;
};

} // namespace tabrinth
