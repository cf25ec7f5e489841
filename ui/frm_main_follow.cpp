// Following: while the toggle is on, the window watches the selected
// character's log and runs Generate with Keep Log each time the game has
// written, showing what changed in the feed.

#include "core/character_files.h"
#include "core/generate_run.h"
#include "core/run_events.h"
#include "frontend/log_follower.h"
#include "frontend/program_folder.h"
#include "frontend/progress_summary.h"
#include "frontend/user_text.h"
#include "ui/controls.h"
#include "ui/feed_list.h"
#include "ui/follower.h"
#ifdef TABRINTH_WITH_CHARTS
#include "ui/frm_charts.h"
#endif
#include "ui/frm_main.h"
#include "ui/generate_job.h"
#include "ui/sheet_pane.h"
#include "ui/modal_boxes.h"
#include "ui/twips.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

// After another run held the character, the next try comes this much later
// (on top of the wait inside the run).
constexpr int kBusyRetryMilliseconds = 1000;
// A run over fewer new bytes than this is over before a bar could be seen:
// it leaves the progress bar and the loading caption alone.
constexpr std::uintmax_t kQuietBytes = 1024 * 1024;

} // namespace

bool frmMain::IsFollowing() const { return follower_ && follower_->IsFollowing(); }

void frmMain::SetFollowing(bool on) {
    if (on) {
        StartFollowing();
        // The Follow button's follow ends with the selection.
        followFromOverview_ = false;
    } else {
        StopFollowing();
    }
    // The button and the menu item show the same state, whichever was used
    // and whether following could start.
    const bool following = IsFollowing();
    const QSignalBlocker buttonBlocker(cmdFollow);
    const QSignalBlocker menuBlocker(mnuFollow);
    cmdFollow->setChecked(following);
    mnuFollow->setChecked(following);
}

void frmMain::StartFollowing() {
    if (IsFollowing() || selectedRow_ < 0 || (job_ && !followRun_))
        return;
    // Following counts every line the game writes exactly once and leaves
    // the log to the game: that is Keep Log, whatever the boxes said.
    if (chkKeep->State() == 0 || chkClear->State() != 0) {
        const bool wasClear = chkClear->State() != 0;
        SuppressOptionSave = true;
        chkClear->SetState(0);
        chkKeep->SetState(1);
        SuppressOptionSave = false;
        SaveCharacterOptions();
        AddFeedLine(wasClear ? "Keep Log ticked in place of Clear Log: following leaves the log as it is."
                             : "Keep Log ticked: following leaves the log as it is.");
    }
    const fs::path log = SelectedFiles().log;
    firstPassPending_ = true;
    openExperience_ = {};
    changedDuringRun_ = false;
    followedSize_ = 0;
    logMissingTold_ = false;
    busyTold_ = false;
    follower_->Follow(log);
    // While following, the log stays kept: the two log boxes wait.
    chkClear->setEnabled(false);
    chkKeep->setEnabled(false);
    AddCharacterFeedLine(SelectedKey(), "Following " + FromPath(log.filename()) + ".");
    ShowOverviewFollowing();
}

void frmMain::StopFollowing() {
    if (!IsFollowing())
        return;
    follower_->Stop();
    changedDuringRun_ = false;
    followFromOverview_ = false;
    // The boxes come back as the rest of the window is: a run by hand keeps
    // them locked until it ends.
    const bool free = cmdGenerate->isEnabled();
    chkClear->setEnabled(free);
    chkKeep->setEnabled(free);
    {
        const QSignalBlocker buttonBlocker(cmdFollow);
        const QSignalBlocker menuBlocker(mnuFollow);
        cmdFollow->setChecked(false);
        mnuFollow->setChecked(false);
    }
    AddCharacterFeedLine(SelectedKey(), "Stopped following.");
    ShowOverviewFollowing();
}

void frmMain::OnLogChanged() {
    if (!IsFollowing())
        return;
    // Runs never overlap: what the game wrote meanwhile is read right after.
    if (job_) {
        changedDuringRun_ = true;
        return;
    }
    StartFollowRun();
}

void frmMain::StartFollowRun() {
    // The game archives a log by moving it away and starting a new one: in
    // between there is no log, which is no reason to stop following.
    const fs::path log = SelectedFiles().log;
    std::error_code ec;
    if (!fs::exists(log, ec) && !ec) {
        if (!logMissingTold_)
            AddFeedLine("The log is gone; waiting for the game to write it again.");
        logMissingTold_ = true;
        return;
    }
    logMissingTold_ = false;

    std::optional<RunInputs> inputs = SelectionRunInputs();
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

    const double twipsPerPixel = kProgressFull / std::max(1, TwipsToPixelsX(this, kProgressFull));
    job_ = new GenerateJob(std::move(*inputs), twipsPerPixel, this);
    job_->GatherEvents(FeedList::kLength, openExperience_, capNotes_);
    followRun_ = true;
    followRunIsFirst_ = firstPassPending_;
    firstPassPending_ = false;
    if (!quiet) {
        connect(job_, &GenerateJob::progress, this, &frmMain::OnRunProgress);
        sheet_->ShowLoading();
    }
    connect(job_, &GenerateJob::finished, this, &frmMain::OnFollowRunFinished);
    connect(job_, &GenerateJob::failed, this, &frmMain::OnFollowRunFailed);
    // The window stays usable: the commands that would disturb the run stop
    // following and wait for it (AfterFollowing).
    job_->Start();
}

void frmMain::OnFollowRunFinished(const QByteArray& sheet) {
    busyTold_ = false;
    sheet_->ShowSheetInPlace(sheet);
    // A minute of experience still open is told once the game is past it.
    for (const std::string& line : job_->feed().Lines(followRunIsFirst_, false))
        AddCharacterFeedLine(SelectedKey(), QString::fromStdString(line));
    openExperience_ = job_->feed().OpenWindow();
    for (const QString& notice : job_->notices())
        AddCharacterFeedLine(SelectedKey(), notice);
    EndFollowRun();
    RefreshSkills();
    ReloadOpenCharts();
    RefreshOverview();
    if (!ContinueAfterRun())
        return;
    if (!job_ && changedDuringRun_ && IsFollowing()) {
        changedDuringRun_ = false;
        StartFollowRun();
    }
}

void frmMain::OnFollowRunFailed(const QString& message) {
    const QStringList notices = job_->notices();
    if (job_->busy()) {
        // Another window or the command line works on the character: its
        // run ends soon, and following goes on after it. The first pass
        // still has to be told as one.
        firstPassPending_ = firstPassPending_ || followRunIsFirst_;
        EndFollowRun();
        if (!busyTold_)
            AddFeedLine("Another run is using this character; trying again when it has ended.");
        busyTold_ = true;
        QTimer::singleShot(kBusyRetryMilliseconds, this, &frmMain::OnLogChanged);
        ContinueAfterRun();
        return;
    }
    EndFollowRun();
    // Each write of the game would fail the same way: following ends here,
    // with one message.
    StopFollowing();
    for (const QString& notice : notices)
        AddFeedLine(notice);
    ModalBoxes::Warn(this, kWindowTitle, "Following stopped; the character sheet could not be generated:\n" + message);
    ContinueAfterRun();
}

void frmMain::EndFollowRun() {
    // A quiet run never touched the bar.
    sheet_->HideLoading(true);
    job_->deleteLater();
    job_ = nullptr;
    followRun_ = false;
}

void frmMain::AddFeedLine(const QString& line) { lstFeed->AddLine(line); }

void frmMain::OpenDeathRecap(const QListWidgetItem* item) {
    // The feed keeps its lines as text: the recap comes from the files of the
    // character the line is about, which the run that told of the death has
    // written.
    CharacterFiles files = SelectedFiles();
    QString line = item->text();
    if (item->data(kFeedLineRole).isValid()) {
        const CharacterKey character{ToName(item->data(kFeedNameRole).toString()),
                                     item->data(kFeedServerRole).toString().toStdString()};
        const int row = CatalogueRowOf(character);
        files = MakeCharacterFiles(EqDirectory, character.second, character.first,
                                   row >= 0 ? catalogue_.Row(static_cast<std::size_t>(row)).LogPath : fs::path());
        line = item->data(kFeedLineRole).toString();
    }
    try {
        const CharacterData data = LoadCharacterData(files);
        if (const DeathRecap* recap = RecapOfFeedLine(data.Recaps, line.toStdString()))
            ModalBoxes::Inform(this, "What Killed You", FromFileText(DeathRecapText(*recap)));
    } catch (const std::exception& e) {
        ModalBoxes::Warn(this, "What Killed You", QString::fromUtf8(e.what()));
    }
}

void frmMain::AfterFollowing(std::function<void()> action) {
    StopFollowing();
    WhenNoRun(std::move(action));
}

void frmMain::WhenNoRun(std::function<void()> action) {
    // Only a run while following leaves the window usable; any other run
    // locks the commands that come here.
    if (job_ && followRun_) {
        afterRun_.push_back(std::move(action));
        return;
    }
    action();
}

bool frmMain::ContinueAfterRun() {
    if (closeAfterRun_) {
        // Runs of the characters followed beside it end first.
        if (!IsRunning())
            close();
        return false;
    }
    RunQueuedActions();
    others_->StartWaitingRuns();
    return true;
}

void frmMain::RunQueuedActions() {
    // An action may start a run of its own; the rest wait for that one.
    while (!job_ && !afterRun_.empty()) {
        std::function<void()> action = std::move(afterRun_.front());
        afterRun_.pop_front();
        action();
    }
}

} // namespace tabrinth
