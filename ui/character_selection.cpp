#include "ui/character_selection.h"

#include "core/character_files.h"
#include "core/sheet_data.h"
#include "frontend/user_text.h"
#include "settings/server_names.h"
#include "text/files.h"
#include "ui/controls.h"
#include "ui/feed_list.h"
#include "ui/frm_main.h"
#include "ui/generate_job.h"
#include "ui/modal_boxes.h"
#include "ui/sheet_pane.h"
#include "ui/text_boxes.h"
#include "ui/window_commands.h"
#include "ui/window_follow.h"
#include "ui/window_views.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

CharacterSelection::CharacterSelection(frmMain& window) : w_(window) {}

void CharacterSelection::RefreshCharacterSelection() {
    if (w_.catalogue_.Count() > 0) {
        {
            const QSignalBlocker blocker(w_.lstChar);
            w_.lstChar->setCurrentRow(0);
        }
        SelectCharacter(0);
        w_.views_->RefreshOverview();
        return;
    }
    w_.selectedRow_ = -1;
    w_.SuppressOptionSave = true;
    for (OptionBox* box : w_.optionBoxes_)
        box->SetState(0);
    w_.SuppressOptionSave = false;
    w_.SwitchControls(w_.ControlStep::EmptyCatalogue);
    w_.UpdateCountingHint();
    w_.lblServer->clear();
    w_.sheet_->Clear();
    w_.lstFeed->clear();
    w_.txtExtra->clear();
    w_.views_->RefreshSkills();
    w_.views_->RefreshOverview();
}

void CharacterSelection::SelectCharacter(int row) {
    w_.follow_->KeepOverviewFollowing(row);
    w_.follow_->StopFollowing();
    w_.SwitchControls(w_.ControlStep::Selection);
    w_.lblServer->clear();
    w_.sheet_->Clear();
    w_.txtExtra->clear();

    // The feed keeps the evening across selections: each line says whose it is.
    w_.selectedRow_ = row;
    const CatalogueRow& selected = w_.catalogue_.Row(static_cast<std::size_t>(row));
    w_.CharName = selected.CharName;
    w_.ServerNumber = selected.ServerNumber;
    w_.ServerName = selected.ServerName;
    w_.lblServer->setText(QString::fromLatin1(w_.ServerName.data(), static_cast<qsizetype>(w_.ServerName.size())));
    w_.cmdSetServer->setVisible(IsUnknownServerName(w_.ServerName));

    const CharacterFiles files = w_.SelectedFiles();
    // Open charts follow the selection.
    w_.commands_->ShowCharacterInOpenCharts(files, FromName(w_.CharName));
    // A data folder removed by hand is made again rather than failing every file.
    std::error_code ec;
    fs::create_directories(files.dataFolder, ec);
    // A run a crash interrupted takes effect before its files are shown.
    // Completing it may wait for the game and move much of the log, so it is
    // done on the worker, the window locked as for a run. A journal that
    // cannot even be looked for is left to the worker to tell about.
    ec.clear();
    if (fs::exists(files.journal, ec) || ec) {
        FinishInterruptedRunOf(files);
        w_.follow_->TakeOverSelectedFollow();
        return;
    }
    LoadCharacterFiles(QStringList());
    w_.follow_->TakeOverSelectedFollow();
}

void CharacterSelection::LoadCharacterFiles(QStringList problems) {
    const CharacterFiles files = w_.SelectedFiles();
    try {
        // Without a data folder (a game folder we may not write to) there is
        // no comment yet, and the run tells why it cannot keep one.
        std::error_code ec;
        if (fs::is_directory(files.dataFolder, ec)) {
            EnsureFileExists(files.sheetData);
            w_.txtExtra->setPlainText(FromFileText(ReadSheetComment(files.sheetData)));
        }
    } catch (const std::exception& e) {
        problems << Describe(e);
    }

    w_.SuppressOptionSave = true;
    for (OptionBox* box : w_.optionBoxes_)
        box->SetState(0);
    try {
        const OptionStates states = ReadCharacterOptions(files.options);
        for (std::size_t i = 0; i < w_.optionBoxes_.size(); ++i)
            w_.optionBoxes_[i]->SetState(states[i]);
    } catch (const std::exception& e) {
        problems << Describe(e);
    }
    w_.SuppressOptionSave = false;

    w_.UpdateCountingHint();
    w_.ShowEmptySheet();
    w_.views_->RefreshSkills();
    if (!problems.isEmpty())
        ModalBoxes::Warn(&w_, kWindowTitle, "The character's files cannot be read:\n" + problems.join("\n"));
}

void CharacterSelection::FinishInterruptedRunOf(const CharacterFiles& files) {
    w_.job_ = new GenerateJob(files, &w_);
    auto ended = [this](const QStringList& problems) {
        w_.OnRunEnded();
        if (w_.closeAfterRun_) {
            w_.close();
            return;
        }
        LoadCharacterFiles(problems);
        w_.RunQueuedActions();
    };
    QObject::connect(w_.job_, &GenerateJob::finished, &w_, [ended] { ended({}); });
    QObject::connect(w_.job_, &GenerateJob::failed, &w_, [ended](const QString& message) {
        ended({"The interrupted run cannot be completed: " + message});
    });
    w_.OnRunStarted();
    w_.job_->Start();
}

OptionStates CharacterSelection::BoxStates() const {
    OptionStates states{};
    for (std::size_t i = 0; i < w_.optionBoxes_.size(); ++i)
        states[i] = w_.optionBoxes_[i]->State();
    return states;
}

void CharacterSelection::SaveCharacterOptions() {
    if (w_.selectedRow_ < 0)
        return;
    try {
        WriteCharacterOptions(w_.SelectedFiles().options, BoxStates());
    } catch (const std::exception& e) {
        ModalBoxes::Warn(&w_, kWindowTitle, "The options cannot be saved:\n" + Describe(e));
    }
}

} // namespace tabrinth
