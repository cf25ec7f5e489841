#include "ui/window_follow.h"

#include "core/character_files.h"
#include "core/generate_run.h"
#include "frontend/log_follower.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "settings/followed_characters.h"
#include "text/platform.h"
#include "ui/character_selection.h"
#include "ui/controls.h"
#include "ui/feed_list.h"
#include "ui/follower.h"
#include "ui/frm_main.h"
#include "ui/generate_job.h"
#include "ui/modal_boxes.h"
#include "ui/sheet_pane.h"
#include "ui/twips.h"
#include "ui/window_commands.h"
#include "ui/window_notifications.h"
#include "ui/window_views.h"

#include <QAction>
#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

// After another run held the character, the next try comes this much later
// (on top of the wait inside the run).
constexpr int kBusyRetryMilliseconds = 1000;
// A run over fewer new bytes than this is over before a bar could be seen:
// it leaves the progress bar and the loading caption alone.
constexpr std::uintmax_t kQuietBytes = 1024 * 1024;
// A character whose log was written this recently is playing.
constexpr std::chrono::minutes kPlayingWithin{10};

} // namespace

WindowFollow::WindowFollow(frmMain& window) : QObject(&window), w_(window) {
    follower_ = new LogFollower(this);
    connect(follower_, &LogFollower::changed, this, &WindowFollow::OnLogChanged);
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this, &WindowFollow::CloseOpenMinute);

    others_ = new Follower(this);
    others_->heldElsewhere = [this](const CharacterKey& character) { return w_.job_ && character == w_.SelectedKey(); };
    others_->capNotesOf = [this](const CharacterFiles& files, const std::string& name, const std::string& server) {
        return w_.views_->CapNotesOf(files, name, server);
    };
    connect(others_, &Follower::feedLine, this,
            [this](const CharacterKey& character, const QString& line, const QString& day) {
                AddCharacterFeedLine(character, line, day);
            });
    connect(others_, &Follower::cannotFollow, this,
            [this](const QString& message) { ModalBoxes::Warn(&w_, kWindowTitle, message); });
    connect(others_, &Follower::followedChanged, this, &WindowFollow::FollowingChanged);
    connect(others_, &Follower::runEnded, this, &WindowFollow::OnOtherRunEnded);
    connect(others_, &Follower::noted, this, &WindowFollow::Notify);
}

bool WindowFollow::OthersRunning() const { return others_->IsRunning(); }
bool WindowFollow::OthersFollowed() const { return others_->HasAny(); }
void WindowFollow::StartWaitingRuns() { others_->StartWaitingRuns(); }

bool WindowFollow::IsFollowing() const { return follower_ && follower_->IsFollowing(); }

void WindowFollow::SetFollowing(bool on) {
    if (on) {
        StartFollowing();
        // The Follow button's follow ends with the selection.
        followFromOverview_ = false;
    } else {
        StopFollowing();
    }
    ShowFollowState();
    FollowingChanged();
}

void WindowFollow::ShowFollowState() {
    // The button and the menu item show the same state, whichever was used
    // and whether following could start.
    const bool following = IsFollowing();
    const QSignalBlocker buttonBlocker(w_.cmdFollow);
    const QSignalBlocker menuBlocker(w_.mnuFollow);
    w_.cmdFollow->setChecked(following);
    w_.mnuFollow->setChecked(following);
}

void WindowFollow::StartFollowing(FollowStart how, std::optional<FollowCarry> carried) {
    if (IsFollowing() || w_.selectedRow_ < 0 || (w_.job_ && !w_.followRun_))
        return;
    // Following counts every line the game writes exactly once and leaves
    // the log to the game: that is Keep Log, whatever the boxes said.
    if (w_.chkKeep->State() == 0 || w_.chkClear->State() != 0) {
        const bool wasClear = w_.chkClear->State() != 0;
        w_.SuppressOptionSave = true;
        w_.chkClear->SetState(0);
        w_.chkKeep->SetState(1);
        w_.SuppressOptionSave = false;
        w_.selection_->SaveCharacterOptions();
        w_.UpdateCountingHint();
        AddCharacterFeedLine(w_.SelectedKey(),
                             wasClear ? "Keep Log ticked in place of Clear Log: following leaves the log as it is."
                                      : "Keep Log ticked: following leaves the log as it is.");
    }
    const fs::path log = w_.SelectedFiles().log;
    FollowCarry carry = carried ? std::move(*carried) : FollowCarry();
    firstPassPending_ = carry.firstPassPending;
    openExperience_ = std::move(carry.openExperience);
    hearing_ = carry.hearing;
    changedDuringRun_ = false;
    followedSize_ = 0;
    logMissingTold_ = false;
    busyTold_ = false;
    follower_->Follow(log);
    // While following, the log stays kept: the two log boxes wait.
    w_.chkClear->setEnabled(false);
    w_.chkKeep->setEnabled(false);
    if (how == FollowStart::Asked)
        AddCharacterFeedLine(w_.SelectedKey(), "Following " + FromPath(log.filename()) + ".");
    else if (how == FollowStart::Restored)
        AddCharacterFeedLine(w_.SelectedKey(),
                             "Following " + FromPath(log.filename()) + " again, as when Tabrinth last closed.");
    w_.views_->ShowOverviewFollowing();
}

void WindowFollow::StopFollowing(bool quiet) {
    if (!IsFollowing())
        return;
    follower_->Stop();
    changedDuringRun_ = false;
    followFromOverview_ = false;
    // The boxes come back as the rest of the window is: a run by hand keeps
    // them locked until it ends.
    const bool free = w_.cmdGenerate->isEnabled();
    w_.chkClear->setEnabled(free);
    w_.chkKeep->setEnabled(free);
    {
        const QSignalBlocker buttonBlocker(w_.cmdFollow);
        const QSignalBlocker menuBlocker(w_.mnuFollow);
        w_.cmdFollow->setChecked(false);
        w_.mnuFollow->setChecked(false);
    }
    if (!quiet)
        AddCharacterFeedLine(w_.SelectedKey(), "Stopped following.");
    FollowingChanged();
}

void WindowFollow::OnLogChanged() {
    if (!IsFollowing())
        return;
    // Runs never overlap: what the game wrote meanwhile is read right after.
    if (w_.job_) {
        changedDuringRun_ = true;
        return;
    }
    StartFollowRun();
}

void WindowFollow::StartFollowRun() {
    // The game archives a log by moving it away and starting a new one: in
    // between there is no log, which is no reason to stop following.
    quiet_.stop();
    const fs::path log = w_.SelectedFiles().log;
    std::error_code ec;
    if (!fs::exists(log, ec) && !ec) {
        // Nothing of the minute follows in this log.
        CloseOpenMinute();
        if (!logMissingTold_)
            AddCharacterFeedLine(w_.SelectedKey(), "The log is gone; waiting for the game to write it again.");
        logMissingTold_ = true;
        return;
    }
    logMissingTold_ = false;

    std::optional<RunInputs> inputs = w_.SelectionRunInputs();
    if (!inputs) {
        StopFollowing();
        return;
    }
    inputs->Options.ClearLog = false;
    inputs->Options.KeepLog = true;

    // The size read here is only for the display; the run takes its own.
    const std::uintmax_t size = fs::file_size(log, ec);
    const std::uintmax_t newBytes = ec ? 0 : size >= followedSize_ ? size - followedSize_ : size;
    if (!ec)
        followedSize_ = size;
    const bool quiet = newBytes < kQuietBytes;

    const double twipsPerPixel = kProgressFull / std::max(1, TwipsToPixelsX(&w_, kProgressFull));
    w_.job_ = new GenerateJob(std::move(*inputs), twipsPerPixel, &w_);
    w_.job_->GatherEvents(hearing_, FeedList::kLength, openExperience_, w_.views_->capNotes());
    w_.followRun_ = true;
    followRunIsFirst_ = firstPassPending_;
    firstPassPending_ = false;
    if (!quiet) {
        connect(w_.job_, &GenerateJob::progress, &w_, &frmMain::OnRunProgress);
        w_.sheet_->ShowLoading();
    }
    connect(w_.job_, &GenerateJob::finished, this, &WindowFollow::OnFollowRunFinished);
    connect(w_.job_, &GenerateJob::failed, this, &WindowFollow::OnFollowRunFailed);
    // The window stays usable: the commands that would disturb the run stop
    // following and wait for it (AfterFollowing).
    w_.job_->Start();
}

void WindowFollow::OnFollowRunFinished(const QByteArray& sheet) {
    busyTold_ = false;
    w_.sheet_->ShowSheetInPlace(sheet);
    // A minute of experience still open is told once the game is past it.
    // Each event line knows its day (the summary of a first pass has none).
    const std::vector<std::string> lines = w_.job_->feed().Lines(followRunIsFirst_, false);
    const std::vector<FeedLine> timed = w_.job_->feed().TimedLines(false);
    for (std::size_t i = 0; i < lines.size(); ++i)
        AddCharacterFeedLine(w_.SelectedKey(), QString::fromStdString(lines[i]),
                             lines.size() == timed.size() ? GameDayText(timed[i].time) : QString());
    openExperience_ = w_.job_->feed().Carried(followRunIsFirst_);
    // Handed beside the selection while this run went: its follow goes on
    // from where this run left the minute.
    if (!IsFollowing())
        others_->CarryOn(w_.SelectedKey(), openExperience_, hearing_);
    for (const QString& notice : w_.job_->notices())
        AddCharacterFeedLine(w_.SelectedKey(), notice);
    const NotableEvents notable = w_.job_->notable();
    EndFollowRun();
    Notify(w_.SelectedKey(), notable, followRunIsFirst_);
    w_.views_->RefreshSkills();
    w_.commands_->ReloadOpenCharts();
    w_.views_->RefreshOverview();
    if (IsFollowing() && (!openExperience_.Empty() || hearing_.HeldCamp()))
        quiet_.start(quietMilliseconds);
    if (!w_.ContinueAfterRun())
        return;
    if (!w_.job_ && changedDuringRun_ && IsFollowing()) {
        changedDuringRun_ = false;
        StartFollowRun();
    }
}

void WindowFollow::OnFollowRunFailed(const QString& message) {
    const QStringList notices = w_.job_->notices();
    if (w_.job_->busy()) {
        // Another window or the command line works on the character: its
        // run ends soon, and following goes on after it. The first pass
        // still has to be told as one.
        firstPassPending_ = firstPassPending_ || followRunIsFirst_;
        EndFollowRun();
        if (!busyTold_)
            AddCharacterFeedLine(w_.SelectedKey(),
                                 "Another run is using this character; trying again when it has ended.");
        busyTold_ = true;
        QTimer::singleShot(kBusyRetryMilliseconds, this, &WindowFollow::OnLogChanged);
        w_.ContinueAfterRun();
        return;
    }
    EndFollowRun();
    // Each write of the game would fail the same way: following ends here,
    // with one message.
    const CharacterKey selected = w_.SelectedKey();
    StopFollowing();
    for (const QString& notice : notices)
        AddCharacterFeedLine(selected, notice);
    ModalBoxes::Warn(&w_, kWindowTitle, "Following stopped; the character sheet could not be generated:\n" + message);
    w_.ContinueAfterRun();
}

void WindowFollow::CloseOpenMinute() {
    // A run going carries the minute on itself.
    if (w_.followRun_ || !IsFollowing())
        return;
    if (!openExperience_.Empty()) {
        const ExperienceWindow closed = std::exchange(openExperience_, ExperienceWindow());
        AddCharacterFeedLine(w_.SelectedKey(), QString::fromStdString(closed.Text()), GameDayText(closed.time));
    }
    if (const std::optional<FollowRunReport> camp = HeldCampReport(hearing_, FeedList::kLength))
        for (const FeedLine& line : camp->feed.TimedLines(false))
            AddCharacterFeedLine(w_.SelectedKey(), QString::fromStdString(line.text), GameDayText(line.time));
}

void WindowFollow::EndFollowRun() {
    // A quiet run never touched the bar.
    w_.sheet_->HideLoading(true);
    w_.job_->deleteLater();
    w_.job_ = nullptr;
    w_.followRun_ = false;
}

void WindowFollow::Notify(const CharacterKey& character, const NotableEvents& events, bool catchUp) {
    w_.notifications_->Tell(character.first, events, catchUp);
}

std::set<CharacterKey> WindowFollow::FollowedCharacters() const {
    std::set<CharacterKey> followed;
    if (IsFollowing())
        followed.insert(w_.SelectedKey());
    followed.merge(others_->Followed());
    return followed;
}

void WindowFollow::SetFollowingOf(const CharacterKey& character, bool on) {
    if (character == w_.SelectedKey()) {
        SetFollowing(on);
        followFromOverview_ = on && IsFollowing();
    } else if (on) {
        if (const int row = w_.CatalogueRowOf(character); row >= 0)
            others_->Follow(w_.catalogue_.Row(static_cast<std::size_t>(row)), w_.EqDirectory);
    } else {
        others_->Stop(character);
    }
    // A tick that could not take shows as it is.
    FollowingChanged();
}

void WindowFollow::FollowAllPlaying() {
    int started = 0;
    for (const CatalogueRow& row : w_.catalogue_.rows()) {
        std::error_code ec;
        if (!fs::is_regular_file(row.LogPath, ec) || platform::SinceLastWrite(row.LogPath) > kPlayingWithin)
            continue;
        const CharacterKey key{row.CharName, row.ServerNumber};
        if (FollowedCharacters().count(key))
            continue;
        SetFollowingOf(key, true);
        ++started;
    }
    if (started == 0)
        w_.AddFeedLine("No character left to follow: no other log was written in the last 10 minutes.");
}

void WindowFollow::StopFollowingOthers() {
    others_->StopAll();
    FollowingChanged();
}

void WindowFollow::KeepRemembered() { remembering_ = false; }

void WindowFollow::RestoreFollowed() {
    remembering_ = false;
    rememberFailureTold_ = false;
    rememberedNotListed_.clear();
    const std::set<CharacterKey> stored = LoadFollowedCharacters(w_.programDir_, w_.EqDirectory);
    for (const CharacterKey& character : stored) {
        const int row = w_.CatalogueRowOf(character);
        if (row < 0)
            rememberedNotListed_.insert(character);
        else if (character == w_.SelectedKey())
            FollowSelectedFromOverview(FollowStart::Restored);
        else if (!FollowedCharacters().count(character))
            others_->Follow(w_.catalogue_.Row(static_cast<std::size_t>(row)), w_.EqDirectory, FollowStart::Restored);
    }
    remembered_ = stored;
    remembering_ = true;
    FollowingChanged();
}

void WindowFollow::FollowingChanged() {
    w_.views_->ShowOverviewFollowing();
    MarkFollowedInList();
    Remember();
}

void WindowFollow::MarkFollowedInList() {
    const std::set<CharacterKey> followed = FollowedCharacters();
    for (int i = 0; i < w_.lstChar->count() && static_cast<std::size_t>(i) < w_.catalogue_.Count(); ++i) {
        const CatalogueRow& row = w_.catalogue_.Row(static_cast<std::size_t>(i));
        const bool on = followed.count({row.CharName, row.ServerNumber}) > 0;
        QListWidgetItem* item = w_.lstChar->item(i);
        QFont font = item->font();
        font.setBold(on);
        item->setFont(font);
        item->setToolTip(on ? QStringLiteral("Followed: what the game writes is counted as it comes") : QString());
    }
}

void WindowFollow::Remember() {
    if (!remembering_ || w_.EqDirectory.empty())
        return;
    std::set<CharacterKey> followed = FollowedCharacters();
    // On their way between the window's follow and the overview's.
    followed.merge(others_->HandingOver());
    for (const CharacterKey& character : rememberedNotListed_)
        if (w_.CatalogueRowOf(character) < 0)
            followed.insert(character);
    if (followed == remembered_)
        return;
    try {
        StoreFollowedCharacters(w_.programDir_, w_.EqDirectory, followed);
        remembered_ = std::move(followed);
    } catch (const std::exception& e) {
        if (!rememberFailureTold_)
            w_.AddFeedLine("The followed characters cannot be remembered for the next start: " + Describe(e));
        rememberFailureTold_ = true;
    }
}

void WindowFollow::OnOtherRunEnded(const CharacterKey& character, bool handOver) {
    w_.views_->RefreshOverview();
    if (w_.closeAfterRun_ && !w_.IsRunning()) {
        w_.close();
        return;
    }
    // A character selected while its run went is now the selected one's follow.
    if (handOver && character == w_.SelectedKey())
        FollowSelectedFromOverview(FollowStart::HandedOver, others_->TakeHandedOver(character));
    else
        others_->TakeHandedOver(character);
    FollowingChanged();
}

void WindowFollow::KeepOverviewFollowing(int newRow) {
    // A selection never stops a follow, whether the Follow button or the
    // overview's tick asked for it: only the player stops one.
    if (!IsFollowing() || w_.selectedRow_ < 0 || newRow == w_.selectedRow_ ||
        static_cast<std::size_t>(w_.selectedRow_) >= w_.catalogue_.Count())
        return;
    const CatalogueRow row = w_.catalogue_.Row(static_cast<std::size_t>(w_.selectedRow_));
    // Nothing changes for the player: the follow moves beside the selection
    // with what it has told, and says nothing.
    FollowCarry carry{firstPassPending_, openExperience_, hearing_};
    StopFollowing(true);
    others_->Follow(row, w_.EqDirectory, FollowStart::HandedOver, std::move(carry));
    // A run of the window's on it may still be going: this one waits for it.
    if (w_.job_)
        others_->MarkChanged({row.CharName, row.ServerNumber});
    FollowingChanged();
}

void WindowFollow::TakeOverSelectedFollow() {
    FollowCarry carry;
    if (w_.selectedRow_ >= 0 && others_->HandOver(w_.SelectedKey(), carry))
        FollowSelectedFromOverview(FollowStart::HandedOver, std::move(carry));
}

void WindowFollow::AddCharacterFeedLine(const CharacterKey& character, const QString& line, const QString& day) {
    // Every line about a character says whose it is: the feed may tell of
    // several, and a line outlives the selection it was written under.
    w_.lstFeed->AddLineAbout(FromName(character.first), character.second, line, true, day);
}

void WindowFollow::FollowSelectedFromOverview(FollowStart how, std::optional<FollowCarry> carried) {
    const CharacterKey selected = w_.SelectedKey();
    auto follow = [this, selected, how, carried] {
        if (w_.SelectedKey() != selected || IsFollowing())
            return;
        StartFollowing(how, carried);
        followFromOverview_ = IsFollowing();
        ShowFollowState();
        FollowingChanged();
    };
    if (w_.job_)
        w_.afterRun_.push_back(follow);
    else
        follow();
}

} // namespace tabrinth
