#pragma once

#include "frontend/notifications.h"
#include "frontend/skills_report.h"
#include "settings/catalogue.h"
#include "ui/followed_character.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tabrinth {

struct CharacterFiles;

// Following several characters at once: those ticked in the overview are
// followed beside the selected one, each with its own watcher of its log,
// its own Keep Log run each time the game has written, and what the runs
// notice as feed lines. It never shows anything: the window turns its
// signals into the feed, the overview and message boxes.
class Follower : public QObject {
    Q_OBJECT
public:
    explicit Follower(QObject* parent = nullptr);
    // A run still going must not outlive what it reports to.
    ~Follower() override;

    // Whether a run on the character may not start now, as another run of
    // the window's works on its files: the run follows once StartWaitingRuns
    // is called.
    std::function<bool(const CharacterKey&)> heldElsewhere;
    // What the feed says when a skill-up of a character reaches its cap.
    std::function<CapNotes(const CharacterFiles&, const std::string& name, const std::string& server)> capNotesOf;

    // Starts following the character of the row, its files under the game
    // folder; false, after cannotFollow, when its options cannot be kept.
    // A follow handed over goes on with what it carries, and quietly.
    bool Follow(const CatalogueRow& row, const std::filesystem::path& gameFolder, FollowStart how = FollowStart::Asked,
                std::optional<FollowCarry> carried = std::nullopt);
    // Stops following it; a run going finishes first.
    void Stop(const CharacterKey& character);
    void StopAll();
    // The characters followed and not on their way out.
    std::set<CharacterKey> Followed() const;
    // The characters on their way to the window's own follow, once their
    // run has ended.
    std::set<CharacterKey> HandingOver() const;
    // Any character is followed or still has a run to finish.
    bool HasAny() const { return !followed_.empty(); }
    bool IsRunning() const;
    // The game wrote to the character's log: a run, now or after the one going.
    void LogChanged(const CharacterKey& character);
    // The character's log waits for a run held elsewhere.
    void MarkChanged(const CharacterKey& character);
    // Runs that waited for a run held elsewhere.
    void StartWaitingRuns();
    // The character is selected and the window follows it from now on: true
    // when it is handed over at once (carry then holds its state), false
    // when it was not followed here or its run goes on (runEnded then says
    // handOver, and TakeHandedOver gives its state).
    bool HandOver(const CharacterKey& character, FollowCarry& carry);
    std::optional<FollowCarry> TakeHandedOver(const CharacterKey& character);
    // The window's last run of a character handed over to this follow left
    // this minute of experience open, having heard what hearing heard.
    void CarryOn(const CharacterKey& character, const ExperienceWindow& open, const FollowHearing& hearing);

    // How long a log stays quiet before the minute of experience still open,
    // and a camp's summary held back, are told.
    int quietMilliseconds = 60'000;

signals:
    // A line for the feed about the character; day: the game's day of an
    // event line ("Wed Apr 24 2002"), empty for a line that is no event.
    void feedLine(const CharacterKey& character, const QString& line, const QString& day = QString());
    // The character cannot be followed, and why.
    void cannotFollow(const QString& message);
    // A character is no longer followed, without being asked.
    void followedChanged();
    // A run of the character ended; handOver: the window's follow takes over.
    void runEnded(const CharacterKey& character, bool handOver);
    // What a run noticed that a notification may tell; catchUp: the first
    // run of the follow, over what the log held already.
    void noted(const CharacterKey& character, const NotableEvents& events, bool catchUp);

private:
    void StartRun(FollowedCharacter& followed);
    void OnRunEnded(const CharacterKey& character, const QString& failure);
    // The log went quiet, or away: what the last run left open is told.
    void CloseOpenMinute(const CharacterKey& character);

    std::map<CharacterKey, std::unique_ptr<FollowedCharacter>> followed_;
    std::map<CharacterKey, FollowCarry> handedOver_;
};

} // namespace tabrinth
