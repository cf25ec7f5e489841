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
#include "ui/feed_list.h"
#include "ui/follower.h"
#include "ui/frm_main.h"
#include "ui/generate_job.h"
#include "ui/modal_boxes.h"
#include "ui/overview_view.h"
#include "ui/view_tabs.h"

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

} // namespace

void frmMain::BuildOverviewTab() {
    // Reading every character's files is worth it only for a look.
    connect(tabViews, &QTabWidget::currentChanged, this, [this] {
        if (OverviewShown())
            RefreshOverview();
    });
    connect(overviewView_, &OverviewView::characterActivated, this, &frmMain::ActivateCharacter);
    connect(overviewView_, &OverviewView::followToggled, this, &frmMain::SetFollowingOf);
    connect(overviewView_, &OverviewView::followPlayingClicked, this, &frmMain::FollowAllPlaying);

    others_ = new Follower(this);
    others_->heldElsewhere = [this](const CharacterKey& character) { return job_ && character == SelectedKey(); };
    others_->capNotesOf = [this](const CharacterFiles& files, const std::string& name, const std::string& server) {
        return skills_.CapNotesOf(files, name, programDir_, server);
    };
    connect(others_, &Follower::feedLine, this, &frmMain::AddCharacterFeedLine);
    connect(others_, &Follower::cannotFollow, this,
            [this](const QString& message) { ModalBoxes::Warn(this, kWindowTitle, message); });
    connect(others_, &Follower::followedChanged, this, &frmMain::ShowOverviewFollowing);
    connect(others_, &Follower::runEnded, this, &frmMain::OnOtherRunEnded);}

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

bool frmMain::IsRunning() const { return job_ != nullptr || others_->IsRunning(); }

std::set<CharacterKey> frmMain::FollowedCharacters() const {
    std::set<CharacterKey> followed;
    if (IsFollowing())
        followed.insert(SelectedKey());
    followed.merge(others_->Followed());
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
            others_->Follow(catalogue_.Row(static_cast<std::size_t>(row)), EqDirectory);
    } else {
        others_->Stop(character);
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

void frmMain::StopFollowingOthers() {
    others_->StopAll();
    ShowOverviewFollowing();
}

void frmMain::OnOtherRunEnded(const CharacterKey& character, bool handOver) {
    RefreshOverview();
    if (closeAfterRun_ && !IsRunning()) {
        close();
        return;
    }
    // A character selected while its run went is now the selected one's follow.
    if (handOver && character == SelectedKey())
        FollowSelectedFromOverview();
}

void frmMain::KeepOverviewFollowing(int newRow) {
    if (!IsFollowing() || !followFromOverview_ || selectedRow_ < 0 || newRow == selectedRow_ ||
        static_cast<std::size_t>(selectedRow_) >= catalogue_.Count())
        return;
    const CatalogueRow row = catalogue_.Row(static_cast<std::size_t>(selectedRow_));
    StopFollowing();
    others_->Follow(row, EqDirectory);
    // A run of the window's on it may still be going: this one waits for it.
    if (job_)
        others_->MarkChanged({row.CharName, row.ServerNumber});
}

void frmMain::TakeOverSelectedFollow() {
    if (selectedRow_ >= 0 && others_->HandOver(SelectedKey()))
        FollowSelectedFromOverview();
}

void frmMain::AddCharacterFeedLine(const CharacterKey& character, const QString& line) {
    // One character's feed reads as it always did; with several, each line
    // says whose it is.
    const bool named = FollowedCharacters().size() > 1 || character != SelectedKey();
    lstFeed->AddLineAbout(FromName(character.first), character.second, line, named);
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
