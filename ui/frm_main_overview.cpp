// The Overview tab, every character at a glance, and following several
// characters at once: those ticked in the overview are followed beside the
// selected one, each with its own watcher and its own run.

#include "core/character_files.h"
#include "core/generate_run.h"
#include "core/sheet_data.h"
#include "frontend/log_follower.h"
#include "frontend/overview.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "settings/character_options.h"
#include "text/platform.h"
#include "ui/frm_main.h"
#include "ui/generate_job.h"
#include "ui/modal_boxes.h"
#include "ui/overview_view.h"

#include <QDateTime>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <chrono>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

// A character whose log was written this recently is playing.
constexpr std::chrono::minutes kPlayingWithin{10};
// The feed keeps the same number of lines for every character together.
constexpr int kFeedLength = 300;
constexpr int kBusyRetryMilliseconds = 1000;

} // namespace

void frmMain::BuildOverviewTab() {
    overviewView_ = new OverviewView;
    tabViews->addTab(overviewView_, "Overview");
    // Reading every character's files is worth it only for a look.
    connect(tabViews, &QTabWidget::currentChanged, this, [this] {
        if (OverviewShown())
            RefreshOverview();
    });
    connect(overviewView_, &OverviewView::characterActivated, this, &frmMain::ActivateCharacter);
    connect(overviewView_, &OverviewView::followToggled, this, &frmMain::SetFollowingOf);
    connect(overviewView_, &OverviewView::followPlayingClicked, this, &frmMain::FollowAllPlaying);
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    RefreshOverview();
}

bool frmMain::OverviewShown() const {
    return overviewView_ && isVisible() && tabViews->currentWidget() == overviewView_;
}

void frmMain::RefreshOverview() {
    if (!OverviewShown())
        return;
    overviewView_->ShowRows(BuildOverview(catalogue_, EqDirectory, QDateTime::currentDateTime()), FollowedCharacters());
}

void frmMain::ShowOverviewFollowing() {
    if (overviewView_)
        overviewView_->ShowFollowed(FollowedCharacters());
}

bool frmMain::IsRunning() const { return job_ != nullptr || OthersRunning(); }

std::set<CharacterKey> frmMain::FollowedCharacters() const {
    std::set<CharacterKey> followed;
    if (IsFollowing())
        followed.insert(SelectedKey());
    for (const auto& [key, other] : followedOthers_)
        if (!other->stopping)
            followed.insert(key);
    return followed;
}

CharacterKey frmMain::SelectedKey() const {
    return selectedRow_ >= 0 ? CharacterKey{CharName, ServerNumber} : CharacterKey{};
}

int frmMain::CatalogueRowOf(const CharacterKey& character) const {
    for (std::size_t i = 0; i < catalogue_.Count(); ++i) {
        const CatalogueRow& row = catalogue_.Row(i);
        if (row.CharName == character.first && row.ServerNumber == character.second)
            return static_cast<int>(i);
    }
    return -1;
}

void frmMain::ActivateCharacter(const CharacterKey& character) {
    // As a click on the list would: the list's own reaction does the rest.
    const int row = CatalogueRowOf(character);
    if (row >= 0 && lstChar->isEnabled())
        lstChar->setCurrentRow(row);
}

void frmMain::SetFollowingOf(const CharacterKey& character, bool on) {
    if (character == SelectedKey()) {
        SetFollowing(on);
        followFromOverview_ = on && IsFollowing();
    } else if (on) {
        if (const int row = CatalogueRowOf(character); row >= 0)
            StartFollowingOther(catalogue_.Row(static_cast<std::size_t>(row)));
    } else {
        StopFollowingOther(character);
    }
    // A tick that could not take shows as it is.
    ShowOverviewFollowing();
}

void frmMain::FollowAllPlaying() {
    int started = 0;
    for (const CatalogueRow& row : catalogue_.rows()) {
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
        AddFeedLine("No character left to follow: no other log was written in the last 10 minutes.");
}

void frmMain::StartFollowingOther(const CatalogueRow& row) {
    const CharacterKey key{row.CharName, row.ServerNumber};
    if (auto found = followedOthers_.find(key); found != followedOthers_.end()) {
        // Ticked again before its last run ended: it simply stays.
        found->second->stopping = false;
        return;
    }
    // Following leaves the log to the game and counts each line once: Keep
    // Log, whatever the character's boxes said.
    const CharacterFiles files = MakeCharacterFiles(EqDirectory, row.ServerNumber, row.CharName, row.LogPath);
    try {
        std::error_code ec;
        fs::create_directories(files.dataFolder, ec);
        OptionStates states = ReadCharacterOptions(files.options);
        if (states[0] != 0 || states[6] == 0) {
            states[0] = 0;
            states[6] = 1;
            WriteCharacterOptions(files.options, states);
            AddCharacterFeedLine(key, "Keep Log ticked: following leaves the log as it is.");
        }
    } catch (const std::exception& e) {
        ModalBoxes::Warn(this, kWindowTitle, FromName(row.CharName) + " cannot be followed:\n" + Describe(e));
        return;
    }
    auto followed = std::make_unique<FollowedCharacter>();
    followed->row = row;
    followed->follower = new LogFollower(this);
    connect(followed->follower, &LogFollower::changed, this, [this, key] { OnOtherLogChanged(key); });
    LogFollower* follower = followed->follower;
    followedOthers_.emplace(key, std::move(followed));
    AddCharacterFeedLine(key, "Following " + FromPath(files.log.filename()) + ".");
    follower->Follow(files.log);
}

void frmMain::StopFollowingOther(const CharacterKey& character) {
    const auto found = followedOthers_.find(character);
    if (found == followedOthers_.end() || found->second->stopping)
        return;
    FollowedCharacter& followed = *found->second;
    followed.follower->Stop();
    AddCharacterFeedLine(character, "Stopped following.");
    if (followed.job) {
        // Its run finishes first; the entry goes with it.
        followed.stopping = true;
        return;
    }
    followed.follower->deleteLater();
    followedOthers_.erase(found);
}

void frmMain::StopFollowingOthers() {
    std::vector<CharacterKey> keys;
    for (const auto& [key, other] : followedOthers_)
        keys.push_back(key);
    for (const CharacterKey& key : keys)
        StopFollowingOther(key);
    ShowOverviewFollowing();
}

bool frmMain::OthersRunning() const {
    for (const auto& [key, other] : followedOthers_)
        if (other->job)
            return true;
    return false;
}

void frmMain::OnOtherLogChanged(const CharacterKey& character) {
    const auto found = followedOthers_.find(character);
    if (found == followedOthers_.end() || found->second->stopping)
        return;
    FollowedCharacter& followed = *found->second;
    // Never two runs on one character: what the game wrote meanwhile is read
    // right after the run going, be it this one's or the window's own.
    const bool windowRunOnIt = job_ && character == SelectedKey();
    if (followed.job || windowRunOnIt) {
        followed.changedDuringRun = true;
        return;
    }
    StartOtherRun(followed);
}

void frmMain::StartOtherRun(FollowedCharacter& followed) {
    const CatalogueRow& row = followed.row;
    const CharacterKey key{row.CharName, row.ServerNumber};
    const CharacterFiles files = MakeCharacterFiles(EqDirectory, row.ServerNumber, row.CharName, row.LogPath);
    std::error_code ec;
    if (!fs::exists(files.log, ec) && !ec) {
        if (!followed.logMissingTold)
            AddCharacterFeedLine(key, "The log is gone; waiting for the game to write it again.");
        followed.logMissingTold = true;
        return;
    }
    followed.logMissingTold = false;

    RunInputs inputs;
    inputs.EqDirectory = EqDirectory;
    inputs.CharName = row.CharName;
    inputs.ServerNumber = row.ServerNumber;
    inputs.ServerName = row.ServerName;
    inputs.LogPath = row.LogPath;
    try {
        inputs.Options = ToRunOptions(ReadCharacterOptions(files.options));
        // The comment stays as the character's files hold it.
        inputs.CommentText = ReadSheetComment(files.sheetData);
    } catch (const std::exception& e) {
        OnOtherRunEnded(key, Describe(e));
        return;
    }
    inputs.Options.ClearLog = false;
    inputs.Options.KeepLog = true;

    // Its progress is not shown: the bar belongs to the selected character.
    followed.job = new GenerateJob(std::move(inputs), 1.0, this);
    followed.job->GatherEvents(kFeedLength, followed.openExperience, CapNotesOf(files, row.CharName, row.ServerNumber));
    followed.runIsFirst = followed.firstPassPending;
    followed.firstPassPending = false;
    connect(followed.job, &GenerateJob::finished, this, [this, key] { OnOtherRunEnded(key, QString()); });
    connect(followed.job, &GenerateJob::failed, this,
            [this, key](const QString& message) { OnOtherRunEnded(key, message); });
    followed.job->Start();
}

void frmMain::OnOtherRunEnded(const CharacterKey& character, const QString& failure) {
    const auto found = followedOthers_.find(character);
    if (found == followedOthers_.end())
        return;
    FollowedCharacter& followed = *found->second;
    GenerateJob* job = followed.job;
    followed.job = nullptr;
    bool stop = followed.stopping;
    const bool handOver = followed.handOver;
    bool retry = false;
    if (job && failure.isEmpty()) {
        followed.busyTold = false;
        for (const std::string& line : job->feed().Lines(followed.runIsFirst, false))
            AddCharacterFeedLine(character, QString::fromStdString(line));
        followed.openExperience = job->feed().OpenWindow();
        for (const QString& notice : job->notices())
            AddCharacterFeedLine(character, notice);
    } else if (job && job->busy()) {
        // Another window or the command line has the character: later.
        followed.firstPassPending = followed.firstPassPending || followed.runIsFirst;
        if (!followed.busyTold)
            AddCharacterFeedLine(character, "Another run is using this character; trying again when it has ended.");
        followed.busyTold = true;
        retry = true;
    } else {
        // Each write of the game would fail the same way: following this
        // character ends here, with one message.
        if (job)
            for (const QString& notice : job->notices())
                AddCharacterFeedLine(character, notice);
        AddCharacterFeedLine(character, "Stopped following: " + failure);
        if (!stop)
            followed.follower->Stop();
        stop = true;
    }
    if (job)
        job->deleteLater();

    if (stop) {
        followed.follower->deleteLater();
        followedOthers_.erase(found);
        ShowOverviewFollowing();
    } else if (retry) {
        QTimer::singleShot(kBusyRetryMilliseconds, this, [this, character] { OnOtherLogChanged(character); });
    } else if (followed.changedDuringRun) {
        followed.changedDuringRun = false;
        OnOtherLogChanged(character);
    }
    RefreshOverview();
    if (closeAfterRun_ && !IsRunning()) {
        close();
        return;
    }
    // A character selected while its run went is now the selected one's follow.
    if (handOver && character == SelectedKey())
        FollowSelectedFromOverview();
}

void frmMain::StartWaitingOtherRuns() {
    std::vector<CharacterKey> waiting;
    for (const auto& [key, other] : followedOthers_)
        if (other->changedDuringRun && !other->job && !other->stopping)
            waiting.push_back(key);
    for (const CharacterKey& key : waiting) {
        followedOthers_.at(key)->changedDuringRun = false;
        OnOtherLogChanged(key);
    }
}

void frmMain::KeepOverviewFollowing(int newRow) {
    if (!IsFollowing() || !followFromOverview_ || selectedRow_ < 0 || newRow == selectedRow_ ||
        static_cast<std::size_t>(selectedRow_) >= catalogue_.Count())
        return;
    const CatalogueRow row = catalogue_.Row(static_cast<std::size_t>(selectedRow_));
    StopFollowing();
    StartFollowingOther(row);
    // A run of the window's on it may still be going: this one waits for it.
    if (job_)
        followedOthers_.at({row.CharName, row.ServerNumber})->changedDuringRun = true;
}

void frmMain::TakeOverSelectedFollow() {
    const auto found = followedOthers_.find(SelectedKey());
    if (found == followedOthers_.end() || selectedRow_ < 0)
        return;
    FollowedCharacter& followed = *found->second;
    if (followed.job) {
        // Its run ends first; the window's follow starts after it.
        followed.follower->Stop();
        followed.stopping = true;
        followed.handOver = true;
        return;
    }
    followed.follower->deleteLater();
    followedOthers_.erase(found);
    FollowSelectedFromOverview();
}

void frmMain::AddCharacterFeedLine(const CharacterKey& character, const QString& line) {
    // One character's feed reads as it always did; with several, each line
    // says whose it is.
    const bool named = FollowedCharacters().size() > 1 || character != SelectedKey();
    AddFeedLine(named ? "[" + FromName(character.first) + "] " + line : line);
    // A death's line still opens the recap of the character it is about.
    if (QListWidgetItem* item = lstFeed->item(0)) {
        item->setData(kFeedNameRole, FromName(character.first));
        item->setData(kFeedServerRole, QString::fromStdString(character.second));
        item->setData(kFeedLineRole, line);
    }
}

void frmMain::FollowSelectedFromOverview() {
    const CharacterKey selected = SelectedKey();
    auto follow = [this, selected] {
        if (SelectedKey() != selected || IsFollowing())
            return;
        SetFollowing(true);
        followFromOverview_ = IsFollowing();
        ShowOverviewFollowing();
    };
    if (job_)
        afterRun_.push_back(follow);
    else
        follow();
}

} // namespace tabrinth
