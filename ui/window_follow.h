#pragma once

#include "core/run_events.h"
#include "frontend/notifications.h"
#include "ui/followed_character.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>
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
    // quiet: the follow goes on beside the selection, nothing changed for
    // the player and nothing said.
    void StopFollowing(bool quiet = false);
    void StopFollowingOthers();
    // After the game folder's characters are listed: those followed when the
    // window last closed on this folder are followed again. From then on
    // every change of who is followed is remembered.
    void RestoreFollowed();
    // The window closes or leaves the game folder: the follows end, but the
    // characters are remembered as they were.
    void KeepRemembered();
    // From the overview's ticks and its Follow Playing button.
    void SetFollowingOf(const CharacterKey& character, bool on);
    void FollowAllPlaying();
    // Before another character is selected: a selected character followed
    // from the overview goes on being followed beside it.
    void KeepOverviewFollowing(int newRow);
    // After a selection: a character followed beside the selected one
    // becomes the selected one's follow.
    void TakeOverSelectedFollow();
    // The list shows each followed character in bold.
    void MarkFollowedInList();
    // A feed line about a character, named when several are followed.
    void AddCharacterFeedLine(const CharacterKey& character, const QString& line, const QString& day = QString());
    // Runs of the characters followed beside the selected one that waited
    // for the window's run.
    void StartWaitingRuns();

    // How long the log stays quiet before the minute of experience still
    // open, and a camp's summary held back, are told.
    int quietMilliseconds = 60'000;

private:
    // The log went quiet, or away: what the last run left open is told now
    // rather than below later lines.
    void CloseOpenMinute();
    void StartFollowing(FollowStart how = FollowStart::Asked, std::optional<FollowCarry> carried = std::nullopt);
    // The button and the menu item show whether the selected one is followed.
    void ShowFollowState();
    // Who is followed changed: the overview's ticks, and the file that
    // remembers them.
    void FollowingChanged();

    void Remember();
    void Notify(const CharacterKey& character, const NotableEvents& events, bool catchUp);
    void OnLogChanged();
    void StartFollowRun();
    void OnFollowRunFinished(const QByteArray& sheet);
    void OnFollowRunFailed(const QString& message);
    void EndFollowRun();
    // A run of a character followed beside the selected one ended.
    void OnOtherRunEnded(const CharacterKey& character, bool handOver);
    // The selected character followed by the window, once no run is going,
    // as the overview follows it: it stays followed when another is selected.
    void FollowSelectedFromOverview(FollowStart how, std::optional<FollowCarry> carried = std::nullopt);

    frmMain& w_;
    LogFollower* follower_ = nullptr;
    // The first run since Follow was switched on may read a long backlog.
    bool firstPassPending_ = false;
    bool followRunIsFirst_ = false;
    ExperienceWindow openExperience_; // carried from one follow run to the next
    FollowHearing hearing_;
    QTimer quiet_;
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
    // Whether changes of who is followed are written down: not before the
    // remembered ones are followed again, nor while the window closes.
    bool remembering_ = false;
    std::set<CharacterKey> remembered_;
    // Remembered but not listed (the game had its log away at the start):
    // kept for the next start.
    std::set<CharacterKey> rememberedNotListed_;
    bool rememberFailureTold_ = false;
};

} // namespace tabrinth
