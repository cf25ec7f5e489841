// The main window's commands on the selected character (Display, Print,
// Delete, Set Server, Charts, Export) and its Help and About.

#include "core/character_data.h"
#include "core/character_files.h"
#include "frontend/character_export.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "settings/rulesets.h"
#include "settings/server_names.h"
#include "text/error.h"
#include "text/files.h"
#ifdef TABRINTH_WITH_CHARTS
#include "ui/chart_views.h"
#include "ui/frm_charts.h"
#endif
#include "ui/frm_help.h"
#include "ui/frm_main.h"
#include "ui/modal_boxes.h"
#include "ui/save_places.h"
#include "ui/sheet_printer.h"
#include "ui/progress_view.h"
#include "ui/skills_view.h"
#include "ui/view_tabs.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

// Reads the selected character's report file into txtDisp and returns true. It tells the user and
// returns false when the report is absent or cannot be read. Print depends on the true result,
// because it prints what this puts in the box.
bool frmMain::LoadSheetIntoDisplay() {
    const fs::path report = SelectedFiles().report;
    std::error_code ec;
    // The error_code overload returns false when the check itself fails, so a report that cannot
    // be reached is treated like one never generated.
    if (!fs::exists(report, ec)) {
        ModalBoxes::Inform(this, kWindowTitle, "No character sheet yet: press Generate first.");
        return false;
    }
    try {
        // If reading or converting throws, setPlainText is never reached and the box keeps its
        // previous text.
        txtDisp->setPlainText(FromFileText(ReadWholeFile(report)));
    } catch (const std::exception& e) {
        ModalBoxes::Warn(this, kWindowTitle, "The character sheet cannot be read:\n" + Describe(e));
        return false;
    }
    return true;
}

// The result is not needed here, because both failures have already shown their own message.
void frmMain::Display() { LoadSheetIntoDisplay(); }

void frmMain::Print() {
    // What is printed is the sheet as stored, not whatever the box held.
    if (!LoadSheetIntoDisplay())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Character sheet of " + FromName(CharName));
    // A dismissed printer dialog ends the command quietly, with no message.
    if (!ModalBoxes::ChoosePrinter(this, printer))
        return;
    const QString header = PrintHeaderLine(FromName(CharName), SystemClock().Now());
    // PrintSheet reports failure as text: an empty string means the sheet was printed.
    const QString failure = PrintSheet(printer, header, txtDisp->toPlainText());
    if (!failure.isEmpty())
        ModalBoxes::Warn(this, kWindowTitle, "The character sheet was not printed. " + failure);
}

void frmMain::Delete() {
    if (!ModalBoxes::Confirm(this, "Confirm Deletion", "Are you sure you wish to erase the selected character?"))
        return;
    std::vector<fs::path> kept;
    try {
        // DeleteCharacterFiles returns the files it could not remove. If it throws instead, the
        // catalogue and the list are left unchanged.
        kept = DeleteCharacterFiles(SelectedFiles());
    } catch (const std::exception& e) {
        ModalBoxes::Warn(this, kWindowTitle, "The character's files cannot be deleted:\n" + Describe(e));
        return;
    }
    if (!kept.empty()) {
        // The character stays listed until every one of its files is gone.
        QStringList names;
        for (const fs::path& file : kept)
            names << QDir::toNativeSeparators(FromPath(file));
        ModalBoxes::Warn(this, kWindowTitle,
                         "These files of the character cannot be deleted:\n" + names.join("\n") +
                             "\n\nThe others are deleted; the character stays in the list.");
        return;
    }
    // The same row index is removed from the catalogue and from lstChar, which keeps the two in
    // step. This relies on selectedRow_ naming a valid row in both.
    catalogue_.Remove(static_cast<std::size_t>(selectedRow_));
    {
        // While selectedRow_ still names the removed row, blocking lstChar's signals keeps the
        // removal from running the selection handlers. The single RefreshCharacterSelection below
        // runs instead.
        const QSignalBlocker blocker(lstChar);
        // takeItem gives the item to the caller, so it is deleted here.
        delete lstChar->takeItem(selectedRow_);
    }
    selectedRow_ = -1;
    RefreshCharacterSelection();
}

void frmMain::SetServer() {
    const QString answer = ModalBoxes::AskText(this, "Set Server", "Enter this server name:");
    // An empty answer changes nothing.
    if (answer.isEmpty())
        return;
    // A non-empty problem means the text cannot be stored. That phrase is then set into the
    // warning, as in "A server name <problem>".
    const StoredText stored = ToStoredText(answer, false);
    if (!stored.problem.isEmpty()) {
        ModalBoxes::Warn(this, "Set Server", "A server name " + stored.problem + ". Nothing was changed.");
        return;
    }
    const std::string& name = stored.bytes;
    try {
        // The file is written first. The name, label, button and catalogue change only after the
        // write succeeds, so a failed write leaves them all as they were.
        AppendServerName(programDir_, ServerNumber, name);
    } catch (const std::exception& e) {
        ModalBoxes::Warn(this, "Set Server", "The server name file cannot be written:\n" + Describe(e));
        return;
    }
    ServerName = name;
    lblServer->setText(answer);
    cmdSetServer->hide();
    catalogue_.RenameServer(ServerNumber, name);
}

void frmMain::ShowHelp() {
    // A window of its own beside the main one, which stays in sight.
    if (!help_)
        help_ = new frmHelp(this);
    help_->OpenBeside(this);
}

void frmMain::ShowCharts() {
#ifdef TABRINTH_WITH_CHARTS
    if (selectedRow_ < 0)
        return;
    if (!charts_)
        charts_ = new frmCharts(this);
    // A reused charts window gets the current folder, caps and character on every call, so it
    // always shows the current selection.
    charts_->SetProgramFolder(programDir_);
    charts_->SetCaps(chartCaps_, chartCapsKey_);
    charts_->ShowCharacter(SelectedFiles(), FromName(CharName),
                           ChartOwner(FromName(CharName), FromName(ServerNumber), FromName(ServerName)));
    // show, raise and activateWindow together bring an already open charts window to the front.
    charts_->show();
    charts_->raise();
    charts_->activateWindow();
#endif
}

void frmMain::ExportCharacter(bool csv) {
    if (selectedRow_ < 0)
        return;
    // The same header names the proposed file and goes into the exported content.
    const ExportHeader header{CharName, ServerNumber, ServerName};
    // The dialog starts where the last save went, with the file named after
    // the character, so that a second character's export never takes the
    // first one's name.
    const QString folder = LastSaveFolder(programDir_);
    // For CSV the target is a folder, so the folder itself is proposed. For JSON the proposal is
    // "<ExportStem>.json" inside that folder.
    const QString proposed = csv ? folder : QDir(folder).filePath(FromName(ExportStem(header)) + ".json");
    QString target = ModalBoxes::ChooseSaveFile(this, csv ? "Export as CSV tables into a folder" : "Export as JSON",
                                                csv ? QString() : "JSON files (*.json)", csv, proposed);
    if (target.isEmpty())
        return;
    // JSON targets pass through WithExtension with "json", so the name written carries that
    // extension.
    if (!csv)
        target = WithExtension(target, "json");
    std::vector<fs::path> written;
    try {
        // Data and the stored skills report are loaded before any file is written, so a failed
        // read writes nothing.
        const CharacterData data = LoadCharacterData(SelectedFiles());
        const SkillsReport caps =
            StoredSkillsReport(SelectedFiles(), CharName, data, RulesetOfServer(programDir_, ServerNumber));
        if (csv) {
            const auto tables = ExportCsvTables(header, data, &caps);
            // If the user declines to replace existing files, the command returns before writing,
            // and the save folder is not remembered.
            if (!AllowReplacing(this, "Export", CsvFilePaths(ToPath(target), header, tables)))
                return;
            written = WriteCsvFolder(ToPath(target), header, tables);
        } else {
            if (!AllowReplacing(this, "Export", {ToPath(target)}))
                return;
            ReplaceFile(ToPath(target), ExportJson(header, data, &caps));
            written.push_back(ToPath(target));
        }
    } catch (const std::exception& e) {
        ModalBoxes::Warn(this, kWindowTitle, "The character could not be exported:\n" + Describe(e));
        return;
    }
    // For CSV the remembered folder is the chosen target itself. For JSON it is the folder holding
    // the written file.
    RememberSaveFolder(programDir_, csv ? target : QFileInfo(target).absolutePath());
    QStringList names;
    for (const fs::path& file : written)
        names << QDir::toNativeSeparators(FromPath(file));
    ModalBoxes::Inform(this, kWindowTitle, "Exported " + FromName(CharName) + " to:\n" + names.join("\n"));
}

void frmMain::ShowAbout() {
    // The leading runs of 32 and 46 spaces indent the title line and the version line within the
    // box.
    const QString text = QString(32, u' ') + "EverQuest Tabrinth\n" + QString(46, u' ') +
                         "v1.4\n\n"
                         "Character sheets from EverQuest logs: skills, kills, deaths,\n"
                         "faction and the time spent per zone and per level.\n\n"
                         "Version " TABRINTH_VERSION ", built with Qt " QT_VERSION_STR ".\n"
                         "Free to use and share; it comes with no warranty of any kind.";
    ModalBoxes::Inform(this, "About...", text, QMessageBox::NoIcon);
}

void frmMain::RefreshProgress() {
    // Progress files are read only while the progress tab is current, so a hidden tab costs no
    // reads.
    if (tabViews->currentWidget() != progressView_)
        return;
    if (selectedRow_ < 0) {
        progressView_->ShowNothing("No character is selected.");
        return;
    }
    try {
        progressView_->ShowProgress(LoadProgressData(SelectedFiles()));
    } catch (const std::exception& e) {
        // Failures show in the view itself rather than in a message box.
        progressView_->ShowNothing("The progress cannot be shown: " + Describe(e));
    }
}

void frmMain::RefreshSkills() {
    // Refreshing the progress view first lets one call keep both views in step with the selection.
    RefreshProgress();
    if (selectedRow_ < 0) {
        skillsView_->ShowNothing("No character is selected.");
        // With nothing selected, the cap notes and the chart caps are emptied as well, so nothing
        // from the previous character remains.
        capNotes_ = {};
        ShowCapsInCharts({}, {});
        return;
    }
    try {
        // One read yields the report, the cap notes, and the chart caps with their key.
        SkillsSource::Read read = skills_.ReadSelected(SelectedFiles(), CharName, programDir_, ServerNumber);
        skillsView_->ShowReport(read.report);
        capNotes_ = std::move(read.capNotes);
        ShowCapsInCharts(std::move(read.chartCaps), read.chartCapsKey);
    } catch (const std::exception& e) {
        skillsView_->ShowNothing("The skills cannot be shown: " + Describe(e));
        capNotes_ = {};
        ShowCapsInCharts({}, {});
    }
}

void frmMain::ShowCapsInCharts(SkillCapAt capAt, const QString& key) {
    // The caps are kept even when no charts window exists. ShowCharts then hands them to a window
    // opened later.
    chartCaps_ = std::move(capAt);
    chartCapsKey_ = key;
#ifdef TABRINTH_WITH_CHARTS
    if (charts_)
        charts_->SetCaps(chartCaps_, chartCapsKey_);
#endif
}

void frmMain::ChooseClass(const QString& className) {
    // The character chosen for, even when the class is kept only after a
    // run and the player has moved on.
    const CharacterFiles files = SelectedFiles();
    const std::string name = CharName;
    const std::string chosen = className.toStdString();
    WhenNoRun([this, files, name, chosen] {
        try {
            std::string whoWins;
            KnownClass(files, name, chosen, &whoWins, ReadLog::Never);
            // A non-empty whoWins means the log's /who reported a class, and that class prevails
            // over the chosen one.
            if (!whoWins.empty())
                ModalBoxes::Inform(this, kWindowTitle,
                                   QString("The log's /who shows %1: the game's own word wins over the class chosen.")
                                       .arg(QString::fromStdString(whoWins)));
        } catch (const std::exception& e) {
            ModalBoxes::Warn(this, kWindowTitle, "The class cannot be kept:\n" + Describe(e));
        }
        // Skills are refreshed whether or not the class could be kept.
        RefreshSkills();
    });
}

} // namespace tabrinth
