/*
 * Keeps one FollowedCharacter per followed character in followed_, each with a LogFollower whose
 * changed signal leads to LogChanged. LogChanged starts a GenerateJob through StartRun, unless a
 * run is going or heldElsewhere holds the character; in that case changedDuringRun records the
 * write. OnRunEnded turns the job's feed into feedLine and noted signals and keeps the minute left
 * open, arming a quiet timer that lets CloseOpenMinute tell it. It then retries a busy character,
 * reruns for a write that came meanwhile, or erases the entry. Stop and HandOver only mark an
 * entry whose run is going, and its end removes it.
 */
#include "ui/follower.h"

#include "core/character_files.h"
#include "core/generate_run.h"
#include "core/sheet_data.h"
#include "frontend/log_follower.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "settings/character_options.h"
#include "ui/generate_job.h"

#include <QTimer>
#include <system_error>
#include <vector>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

// The feed keeps the same number of lines for every character together.
constexpr int kFeedLength = 300;
// After another run held the character, the next try comes this much later
// (on top of the wait inside the run).
constexpr int kBusyRetryMilliseconds = 1000;

// Turns an exception into the text shown in cannotFollow and in run failures, from ErrorText's
// UTF-8 bytes.
QString Describe(const std::exception& e) { return QString::fromUtf8(ErrorText(e)); }

} // namespace

Follower::Follower(QObject* parent) : QObject(parent) {}

Follower::~Follower() {
    // Waits for every run still going, so that no GenerateJob reports to this object after it is
    // destroyed; entries with no job are skipped.
    for (const auto& [key, followed] : followed_)
        if (followed->job)
            followed->job->Wait();
}

bool Follower::Follow(const CatalogueRow& row, const fs::path& gameFolder, FollowStart how,
                      std::optional<FollowCarry> carried) {
    // The name and server number identify the entry in followed_ and in every signal.
    const CharacterKey key{row.CharName, row.ServerNumber};
    // Following twice keeps one entry: an entry marked stopping with its run still going is taken
    // back by clearing the flag, and the run's end then keeps it instead of erasing it.
    if (auto found = followed_.find(key); found != followed_.end()) {
        // Ticked again before its last run ended: it simply stays.
        found->second->stopping = false;
        return true;
    }
    // Following leaves the log to the game and counts each line once: Keep
    // Log, whatever the character's boxes said.
    const CharacterFiles files = MakeCharacterFiles(gameFolder, row.ServerNumber, row.CharName, row.LogPath);
    try {
        std::error_code ec;
        // The data folder may not exist yet; the error code is not checked, so a failure here is
        // not reported by this step.
        fs::create_directories(files.dataFolder, ec);
        OptionStates states = ReadCharacterOptions(files.options);
        // Option slots 0 and 6 are forced to 0 and 1. The file is rewritten and the feed told only
        // when either differs, so a character already set up is left as it is.
        if (states[0] != 0 || states[6] == 0) {
            states[0] = 0;
            states[6] = 1;
            WriteCharacterOptions(files.options, states);
            emit feedLine(key, "Keep Log ticked: following leaves the log as it is.");
        }
    } catch (const std::exception& e) {
        // A failure to read or write the options ends the call before any entry exists, so nothing
        // has to be undone.
        emit cannotFollow(FromName(row.CharName) + " cannot be followed:\n" + Describe(e));
        return false;
    }
    auto followed = std::make_unique<FollowedCharacter>();
    followed->row = row;
    followed->gameFolder = gameFolder;
    // A handed-over follow goes on with the first-pass flag, the open minute and the hearing state
    // it carries, instead of starting fresh.
    if (carried) {
        followed->firstPassPending = carried->firstPassPending;
        followed->openExperience = std::move(carried->openExperience);
        followed->hearing = carried->hearing;
    }
    // The watcher is parented to this object, and it is deleted with deleteLater whenever the
    // entry is erased.
    followed->follower = new LogFollower(this);
    // Captures the key, not the entry, so a change reported after the entry is gone finds nothing
    // in LogChanged.
    connect(followed->follower, &LogFollower::changed, this, [this, key] { LogChanged(key); });
    // Taken before the move, since followed is empty once emplaced.
    LogFollower* follower = followed->follower;
    followed_.emplace(key, std::move(followed));
    // Any other start value adds no feed line.
    if (how == FollowStart::Asked)
        emit feedLine(key, "Following " + FromPath(files.log.filename()) + ".");
    else if (how == FollowStart::Restored)
        emit feedLine(key, "Following " + FromPath(files.log.filename()) + " again, as when Tabrinth last closed.");
    // The entry is in place before watching starts, so LogChanged finds it from the first change.
    follower->Follow(files.log);
    return true;
}

void Follower::Stop(const CharacterKey& character) {
    const auto found = followed_.find(character);
    // Stopping an unknown character, or one already stopping, does nothing.
    if (found == followed_.end() || found->second->stopping)
        return;
    FollowedCharacter& followed = *found->second;
    // The watcher stops in both cases, so no new run starts while a going run finishes.
    followed.follower->Stop();
    emit feedLine(character, "Stopped following.");
    if (followed.job) {
        // Its run finishes first; the entry goes with it.
        followed.stopping = true;
        return;
    }
    // With no run going, the entry and its watcher go at once; followedChanged is not emitted, as
    // the caller asked for this.
    followed.follower->deleteLater();
    followed_.erase(found);
}

void Follower::StopAll() {
    // Keys are copied first because Stop may erase entries, which would break the loop over
    // followed_.
    std::vector<CharacterKey> keys;
    for (const auto& [key, followed] : followed_)
        keys.push_back(key);
    for (const CharacterKey& key : keys)
        Stop(key);
}

std::set<CharacterKey> Follower::HandingOver() const {
    // Only entries whose HandOver found a run going are listed; they stay until OnRunEnded moves
    // their state to handedOver_.
    std::set<CharacterKey> keys;
    for (const auto& [key, followed] : followed_)
        if (followed->handOver)
            keys.insert(key);
    return keys;
}

std::set<CharacterKey> Follower::Followed() const {
    std::set<CharacterKey> keys;
    for (const auto& [key, followed] : followed_)
        if (!followed->stopping)
            keys.insert(key);
    return keys;
}

bool Follower::IsRunning() const {
    // An entry on its way out with a run still going counts too.
    for (const auto& [key, followed] : followed_)
        if (followed->job)
            return true;
    return false;
}

void Follower::LogChanged(const CharacterKey& character) {
    const auto found = followed_.find(character);
    // A change for a character that is gone or stopping starts nothing, so a stopped follow gets
    // no further run.
    if (found == followed_.end() || found->second->stopping)
        return;
    FollowedCharacter& followed = *found->second;
    // Never two runs on one character: what the game wrote meanwhile is read
    // right after the run going, be it this one's or the window's own.
    if (followed.job || (heldElsewhere && heldElsewhere(character))) {
        // The write is remembered, and OnRunEnded or StartWaitingRuns starts the run once nothing
        // holds the character.
        followed.changedDuringRun = true;
        return;
    }
    StartRun(followed);
}

void Follower::MarkChanged(const CharacterKey& character) {
    // Only flags the character, and only if it is followed; nothing runs until StartWaitingRuns or
    // the end of a run.
    if (const auto found = followed_.find(character); found != followed_.end())
        found->second->changedDuringRun = true;
}

void Follower::StartRun(FollowedCharacter& followed) {
    const CatalogueRow& row = followed.row;
    const CharacterKey key{row.CharName, row.ServerNumber};
    const CharacterFiles files = MakeCharacterFiles(followed.gameFolder, row.ServerNumber, row.CharName, row.LogPath);
    // The game archives a log by moving it away and starting a new one: in
    // between there is no log, which is no reason to stop following.
    if (followed.quiet)
        followed.quiet->stop();
    std::error_code ec;
    // Only a sure absence counts: if exists fails with an error, the run goes ahead and any
    // failure comes from the run.
    if (!fs::exists(files.log, ec) && !ec) {
        // Nothing of the minute follows in this log.
        CloseOpenMinute(key);
        if (!followed.logMissingTold)
            emit feedLine(key, "The log is gone; waiting for the game to write it again.");
        // logMissingTold keeps the missing-log line to once per absence; it is reset as soon as
        // the log is found again.
        followed.logMissingTold = true;
        return;
    }
    followed.logMissingTold = false;

    RunInputs inputs;
    inputs.EqDirectory = followed.gameFolder;
    inputs.CharName = row.CharName;
    inputs.ServerNumber = row.ServerNumber;
    inputs.ServerName = row.ServerName;
    inputs.LogPath = row.LogPath;
    try {
        // The options and comment are read afresh for each run, so changes to the character's
        // files apply from the next run.
        inputs.Options = ToRunOptions(ReadCharacterOptions(files.options));
        // The comment stays as the character's files hold it.
        inputs.CommentText = ReadSheetComment(files.sheetData);
    } catch (const std::exception& e) {
        // With no job made, OnRunEnded takes its failure branch and following this character ends.
        OnRunEnded(key, Describe(e));
        return;
    }
    // Whatever the options file says, the run itself keeps the log, in step with what Follow
    // wrote.
    inputs.Options.ClearLog = false;
    inputs.Options.KeepLog = true;

    // Its progress is not shown: the bar belongs to the selected character.
    followed.job = new GenerateJob(std::move(inputs), 1.0, this);
    // The hearing, the open minute and the feed length let the job's feed continue what earlier
    // runs left; without capNotesOf, an empty CapNotes is given.
    followed.job->GatherEvents(followed.hearing, kFeedLength, followed.openExperience,
                               capNotesOf ? capNotesOf(files, row.CharName, row.ServerNumber) : CapNotes());
    // Only the first run of a follow is a catch-up: the pending flag is cleared here and set again
    // only if this run finds the character busy.
    followed.runIsFirst = followed.firstPassPending;
    followed.firstPassPending = false;
    // Both signals lead to OnRunEnded, where an empty message means success.
    connect(followed.job, &GenerateJob::finished, this, [this, key] { OnRunEnded(key, QString()); });
    connect(followed.job, &GenerateJob::failed, this,
            [this, key](const QString& message) { OnRunEnded(key, message); });
    followed.job->Start();
}

void Follower::CloseOpenMinute(const CharacterKey& character) {
    // A quiet timer or a missing log may call this for a character that is gone, stopping or
    // running; each of those tells nothing.
    const auto found = followed_.find(character);
    // A run going carries the minute on itself.
    if (found == followed_.end() || found->second->job || found->second->stopping)
        return;
    FollowedCharacter& followed = *found->second;
    if (!followed.openExperience.Empty()) {
        // The open minute is taken and reset, so it is told once and a later call finds it empty.
        const ExperienceWindow closed = std::exchange(followed.openExperience, ExperienceWindow());
        emit feedLine(character, QString::fromStdString(closed.Text()), GameDayText(closed.time));
    }
    // A camp summary held back by the hearing is told too, as timed lines with their days.
    if (const std::optional<FollowRunReport> camp = HeldCampReport(followed.hearing, kFeedLength))
        for (const FeedLine& line : camp->feed.TimedLines(false))
            emit feedLine(character, QString::fromStdString(line.text), GameDayText(line.time));
}

void Follower::OnRunEnded(const CharacterKey& character, const QString& failure) {
    const auto found = followed_.find(character);
    if (found == followed_.end())
        return;
    FollowedCharacter& followed = *found->second;
    // The job is detached first, so IsRunning, CloseOpenMinute and a new LogChanged see no run
    // from here on.
    GenerateJob* job = followed.job;
    followed.job = nullptr;
    // Starts as the mark set by Stop or HandOver, and also becomes true on a failure.
    bool stop = followed.stopping;
    const bool handOver = followed.handOver;
    bool retry = false;
    // Three outcomes: success tells the feed, a busy character is retried, and any other failure,
    // or a call with no job, ends the follow.
    if (job && failure.isEmpty()) {
        followed.busyTold = false;
        // Each event line knows its day (the summary of a first pass has none).
        const std::vector<std::string> lines = job->feed().Lines(followed.runIsFirst, false);
        const std::vector<FeedLine> timed = job->feed().TimedLines(false);
        for (std::size_t i = 0; i < lines.size(); ++i)
            emit feedLine(character, QString::fromStdString(lines[i]),
                          lines.size() == timed.size() ? GameDayText(timed[i].time) : QString());
        // What this run left open replaces the carried minute, for the next run or for
        // CloseOpenMinute.
        followed.openExperience = job->feed().Carried(followed.runIsFirst);
        // Something left to tell arms the quiet timer, made once per entry and restarted after
        // each run; if no write comes for quietMilliseconds, CloseOpenMinute tells it.
        if (!followed.openExperience.Empty() || followed.hearing.HeldCamp()) {
            if (!followed.quiet) {
                followed.quiet = std::make_unique<QTimer>();
                followed.quiet->setSingleShot(true);
                connect(followed.quiet.get(), &QTimer::timeout, this,
                        [this, character] { CloseOpenMinute(character); });
            }
            followed.quiet->start(quietMilliseconds);
        }
        for (const QString& notice : job->notices())
            emit feedLine(character, notice);
        if (!job->notable().Empty())
            emit noted(character, job->notable(), followed.runIsFirst);
    } else if (job && job->busy()) {
        // Another window or the command line has the character: later.
        followed.firstPassPending = followed.firstPassPending || followed.runIsFirst;
        // busyTold keeps this line to once per busy spell; the next success clears it.
        if (!followed.busyTold)
            emit feedLine(character, "Another run is using this character; trying again when it has ended.");
        followed.busyTold = true;
        retry = true;
    } else {
        // Each write of the game would fail the same way: following this
        // character ends here, with one message.
        if (job)
            for (const QString& notice : job->notices())
                emit feedLine(character, notice);
        emit feedLine(character, "Stopped following: " + failure);
        if (!stop)
            followed.follower->Stop();
        stop = true;
    }
    if (job)
        job->deleteLater();

    if (stop) {
        // Only a handed-over run leaves its state for TakeHandedOver; otherwise the state goes
        // with the entry.
        if (handOver)
            handedOver_[character] = {followed.firstPassPending, followed.openExperience, followed.hearing};
        followed.follower->deleteLater();
        followed_.erase(found);
        emit followedChanged();
    } else if (retry) {
        // The retry goes through LogChanged, which does nothing if the entry is gone or stopping
        // by then.
        QTimer::singleShot(kBusyRetryMilliseconds, this, [this, character] { LogChanged(character); });
    } else if (followed.changedDuringRun) {
        // Cleared first, so the write that came during the run starts exactly one run now.
        followed.changedDuringRun = false;
        LogChanged(character);
    }
    // Emitted for every end, even after the entry is erased; handOver tells the window that its
    // own follow may now begin.
    emit runEnded(character, handOver);
}

void Follower::StartWaitingRuns() {
    // Keys are gathered first, since LogChanged may erase entries through a failing run start
    // while the loop goes.
    std::vector<CharacterKey> waiting;
    for (const auto& [key, followed] : followed_)
        if (followed->changedDuringRun && !followed->job && !followed->stopping)
            waiting.push_back(key);
    for (const CharacterKey& key : waiting) {
        // Cleared before LogChanged, which sets it again if the character is still held elsewhere.
        followed_.at(key)->changedDuringRun = false;
        LogChanged(key);
    }
}

std::optional<FollowCarry> Follower::TakeHandedOver(const CharacterKey& character) {
    const auto found = handedOver_.find(character);
    if (found == handedOver_.end())
        return std::nullopt;
    // Each handed-over state is given once; a second call returns nullopt.
    FollowCarry carry = std::move(found->second);
    handedOver_.erase(found);
    return carry;
}

void Follower::CarryOn(const CharacterKey& character, const ExperienceWindow& open, const FollowHearing& hearing) {
    // Ignored while a run goes, since that run's end replaces the open minute with what it left.
    if (const auto found = followed_.find(character); found != followed_.end() && !found->second->job) {
        found->second->openExperience = open;
        found->second->hearing = hearing;
    }
}

bool Follower::HandOver(const CharacterKey& character, FollowCarry& carry) {
    const auto found = followed_.find(character);
    if (found == followed_.end())
        return false;
    FollowedCharacter& followed = *found->second;
    // carry is filled in both cases, but with a run going the state that counts comes later from
    // TakeHandedOver, once runEnded says handOver.
    carry = {followed.firstPassPending, followed.openExperience, followed.hearing};
    if (followed.job) {
        // Its run ends first; the window's follow starts after it.
        followed.follower->Stop();
        followed.stopping = true;
        followed.handOver = true;
        return false;
    }
    // With no run going the entry goes at once, and no runEnded follows.
    followed.follower->deleteLater();
    followed_.erase(found);
    return true;
}

} // namespace tabrinth
