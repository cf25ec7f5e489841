/*
 * Fills the Skills, Progress and overview tabs from the selected character's files and the
 * window's list of characters. RefreshSkills also refreshes Progress and keeps the cap notes and
 * the charts' caps from the same read. With no selection or a failed read, it clears the notes and
 * the caps so nothing of an earlier character stays. Progress and the overview are read only while
 * their tab is in sight. ChooseClass waits for the window's run to end before keeping the class.
 */
#include "ui/window_views.h"

#include "core/character_data.h"
#include "core/character_files.h"
#include "frontend/overview.h"
#include "frontend/skills_report.h"
#include "ui/frm_main.h"
#include "ui/modal_boxes.h"
#include "ui/overview_view.h"
#include "ui/progress_view.h"
#include "ui/skills_view.h"
#include "ui/view_tabs.h"
#include "ui/window_commands.h"

#include <QDateTime>

namespace tabrinth {

WindowViews::WindowViews(frmMain& window) : w_(window) {}

CapNotes WindowViews::CapNotesOf(const CharacterFiles& files, const std::string& name, const std::string& server) {
    return skills_.CapNotesOf(files, name, w_.programDir_, server);
}

void WindowViews::RefreshProgress() {
    // With another tab current, nothing is read and the view keeps what it showed.
    if (w_.tabViews->currentWidget() != w_.progressView_)
        return;
    // A negative row means no character is selected.
    if (w_.selectedRow_ < 0) {
        w_.progressView_->ShowNothing("No character is selected.");
        return;
    }
    // A failed read is shown in the view instead of passing up to the caller.
    try {
        w_.progressView_->ShowProgress(LoadProgressData(w_.SelectedFiles()));
    } catch (const std::exception& e) {
        w_.progressView_->ShowNothing("The progress cannot be shown: " + Describe(e));
    }
}

void WindowViews::RefreshSkills() {
    RefreshProgress();
    if (w_.selectedRow_ < 0) {
        w_.skillsView_->ShowNothing("No character is selected.");
        capNotes_ = {};
        w_.commands_->ShowCapsInCharts({}, {});
        return;
    }
    try {
        // One read gives the report, the cap notes and the chart caps together, so the three
        // always come from the same files.
        SkillsSource::Read read =
            skills_.ReadSelected(w_.SelectedFiles(), w_.CharName, w_.programDir_, w_.ServerNumber);
        w_.skillsView_->ShowReport(read.report);
        capNotes_ = std::move(read.capNotes);
        w_.commands_->ShowCapsInCharts(std::move(read.chartCaps), read.chartCapsKey);
    } catch (const std::exception& e) {
        w_.skillsView_->ShowNothing("The skills cannot be shown: " + Describe(e));
        capNotes_ = {};
        w_.commands_->ShowCapsInCharts({}, {});
    }
}

void WindowViews::ChooseClass(const QString& className) {
    // The character chosen for, even when the class is kept only after a
    // run and the player has moved on.
    const CharacterFiles files = w_.SelectedFiles();
    const std::string name = w_.CharName;
    const std::string chosen = className.toStdString();
    // The lambda owns copies of the files, the name and the class, so a later selection does not
    // change what is kept.
    w_.WhenNoRun([this, files, name, chosen] {
        try {
            std::string whoWins;
            KnownClass(files, name, chosen, &whoWins, ReadLog::Never);
            // A non-empty whoWins carries the class the log's /who shows, and the player is told
            // it stands over the choice.
            if (!whoWins.empty())
                ModalBoxes::Inform(&w_, kWindowTitle,
                                   QString("The log's /who shows %1: the game's own word wins over the class chosen.")
                                       .arg(QString::fromStdString(whoWins)));
        } catch (const std::exception& e) {
            ModalBoxes::Warn(&w_, kWindowTitle, "The class cannot be kept:\n" + Describe(e));
        }
        // Runs whether the class was kept or not. It shows the character selected by then, which
        // may not be the one the class was chosen for.
        RefreshSkills();
    });
}

bool WindowViews::OverviewShown() const {
    // The overview view may not exist yet; a hidden window counts as not showing it.
    return w_.overviewView_ && w_.isVisible() && w_.tabViews->currentWidget() == w_.overviewView_;
}

void WindowViews::RefreshOverview() {
    if (!OverviewShown())
        return;
    // Every character is read again from the catalogue, with the present time passed in.
    w_.overviewView_->ShowRows(BuildOverview(w_.catalogue_, w_.EqDirectory, QDateTime::currentDateTime()),
                               w_.FollowedCharacters());
}

void WindowViews::ShowOverviewFollowing() {
    // Only the marks of who is followed change; no character's files are read.
    if (w_.overviewView_)
        w_.overviewView_->ShowFollowed(w_.FollowedCharacters());
}

} // namespace tabrinth
