/*
 * Carries out the main window's commands on the selected character, reading and changing the
 * window's fields through the frmMain reference it holds. The sheet commands first reload the
 * stored report into the display box with LoadSheetIntoDisplay, so printing and PDF output always
 * use the file on disk. The save-type commands share one pattern: propose a name in the last used
 * folder, ask before replacing files, write, and remember the folder only after success. Failures
 * arrive as exceptions and end in a warning box, leaving the window as it was. The help and chart
 * windows are created once and reused while they exist.
 */
#include "ui/window_commands.h"

#include "core/character_data.h"
#include "core/character_files.h"
#include "frontend/character_export.h"
#include "frontend/character_page.h"
#include "frontend/program_folder.h"
#include "frontend/progress_summary.h"
#include "frontend/user_text.h"
#include "settings/rulesets.h"
#include "settings/server_names.h"
#include "text/error.h"
#include "text/files.h"
#ifdef TABRINTH_WITH_CHARTS
#include "ui/chart_views.h"
#include "ui/frm_charts.h"
#endif
#include "ui/character_selection.h"
#include "ui/controls.h"
#include "ui/feed_list.h"
#include "ui/frm_help.h"
#include "ui/frm_main.h"
#include "ui/modal_boxes.h"
#include "ui/save_places.h"
#include "ui/sheet_pane.h"
#include "ui/sheet_printer.h"
#include "ui/text_boxes.h"
#include "ui/window_views.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

// w_ is a reference, so the window has to outlive these commands.
WindowCommands::WindowCommands(frmMain& window) : w_(window) {}

// Returns false, having already told the player why, when the report file is absent or unreadable;
// callers then stop. With the error_code overload, an error while checking counts as absent.
bool WindowCommands::LoadSheetIntoDisplay() {
    const fs::path report = w_.SelectedFiles().report;
    std::error_code ec;
    if (!fs::exists(report, ec)) {
        ModalBoxes::Inform(&w_, kWindowTitle, "No character sheet yet: press Generate first.");
        return false;
    }
    try {
        w_.txtDisp->setPlainText(FromFileText(ReadWholeFile(report)));
    } catch (const std::exception& e) {
        ModalBoxes::Warn(&w_, kWindowTitle, "The character sheet cannot be read:\n" + Describe(e));
        return false;
    }
    return true;
}

// The result is dropped: any failure has already been shown to the player.
void WindowCommands::Display() { LoadSheetIntoDisplay(); }

void WindowCommands::Print() {
    // What is printed is the sheet as stored, not whatever the box held.
    if (!LoadSheetIntoDisplay())
        return;
    // Without a printer the print dialog has nothing to offer (on Windows it
    // does not even open): say so, and offer the PDF file.
    if (!ModalBoxes::PrintersInstalled()) {
        // Save is the default button; any answer other than Save ends the command without
        // printing.
        const auto answer = ModalBoxes::Choose(
            &w_, kWindowTitle,
            "No printer is installed, so the character sheet cannot be printed. It can be saved as a PDF file "
            "instead, to print elsewhere.",
            {{QMessageBox::Save, "Save as &PDF..."}, {QMessageBox::Cancel, "Cancel"}}, QMessageBox::Save,
            QMessageBox::Information);
        if (answer == QMessageBox::Save)
            SaveAsPdf();
        return;
    }
    // Reached only with a printer installed; a cancelled printer choice ends the command quietly.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Character sheet of " + FromName(w_.CharName));
    if (!ModalBoxes::ChoosePrinter(&w_, printer))
        return;
    // The header carries the character's name and the current time; an empty failure text from
    // PrintSheet means the sheet went out.
    const QString header = PrintHeaderLine(FromName(w_.CharName), SystemClock().Now());
    const QString failure = PrintSheet(printer, header, w_.txtDisp->toPlainText());
    if (!failure.isEmpty())
        ModalBoxes::Warn(&w_, kWindowTitle, "The character sheet was not printed. " + failure);
}

void WindowCommands::SaveAsPdf() {
    if (!LoadSheetIntoDisplay())
        return;
    // The proposed name is the report file's stem with .pdf, inside the last folder used for
    // saving.
    const QString folder = LastSaveFolder(w_.programDir_);
    const QString proposed = QDir(folder).filePath(FromPath(w_.SelectedFiles().report.stem()) + ".pdf");
    QString target = ModalBoxes::ChooseSaveFile(&w_, "Save as PDF", "PDF files (*.pdf)", false, proposed);
    if (target.isEmpty())
        return;
    // The replace question is asked of the name as it will really be written, after the extension
    // step.
    target = WithExtension(target, "pdf");
    if (!AllowReplacing(&w_, "Save as PDF", {ToPath(target)}))
        return;
    // This is the same printing path as Print, sharing the header and PrintSheet; only the output
    // handed over through PrintToPdfFile differs.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Character sheet of " + FromName(w_.CharName));
    PrintToPdfFile(printer, target);
    const QString header = PrintHeaderLine(FromName(w_.CharName), SystemClock().Now());
    const QString failure = PrintSheet(printer, header, w_.txtDisp->toPlainText());
    if (!failure.isEmpty()) {
        ModalBoxes::Warn(&w_, kWindowTitle, "The character sheet was not saved. " + failure);
        return;
    }
    // The folder is remembered only once the file was written.
    RememberSaveFolder(w_.programDir_, QFileInfo(target).absolutePath());
    ModalBoxes::Inform(&w_, kWindowTitle,
                       "Saved the character sheet of " + FromName(w_.CharName) + " to:\n" +
                           QDir::toNativeSeparators(target));
}

void WindowCommands::Delete() {
    // Asked first: No changes nothing, a follow of the character included.
    if (!ModalBoxes::Confirm(&w_, "Confirm Deletion", "Are you sure you wish to erase the selected character?"))
        return;
    // The files go once following has stopped and its run has ended.
    w_.AfterFollowing([this] { DeleteSelected(); });
}

void WindowCommands::DeleteSelected() {
    if (w_.selectedRow_ < 0)
        return;
    // DeleteCharacterFiles returns the files it could not remove; an exception means nothing could
    // be settled and the list is left untouched.
    std::vector<fs::path> kept;
    try {
        kept = DeleteCharacterFiles(w_.SelectedFiles());
    } catch (const std::exception& e) {
        ModalBoxes::Warn(&w_, kWindowTitle, "The character's files cannot be deleted:\n" + Describe(e));
        return;
    }
    if (!kept.empty()) {
        // The character stays listed until every one of its files is gone.
        QStringList names;
        for (const fs::path& file : kept)
            names << QDir::toNativeSeparators(FromPath(file));
        ModalBoxes::Warn(&w_, kWindowTitle,
                         "These files of the character cannot be deleted:\n" + names.join("\n") +
                             "\n\nThe others are deleted; the character stays in the list.");
        return;
    }
    // A character whose log remains stays listed, its files gone: the
    // game writes on to that log, and the next run starts it afresh.
    // It stays selected, shown as its files are (none): nothing is written
    // back for it until the player changes an option or generates.
    std::error_code ec;
    if (fs::exists(w_.SelectedFiles().log, ec)) {
        // SuppressOptionSave keeps the reset boxes from being stored as the character's options;
        // it is cleared again before the hint and views are refreshed.
        w_.SuppressOptionSave = true;
        for (OptionBox* box : w_.optionBoxes_)
            box->SetState(0);
        w_.SuppressOptionSave = false;
        w_.UpdateCountingHint();
        w_.sheet_->Clear();
        w_.txtExtra->clear();
        w_.views_->RefreshSkills();
        w_.views_->RefreshOverview();
        return;
    }
    // Catalogue and list lose the same index, keeping list row i matched to catalogue row i. The
    // signal blocker keeps the removal from firing a selection change for a row that is gone; the
    // selection is then set to none and refreshed explicitly.
    w_.catalogue_.Remove(static_cast<std::size_t>(w_.selectedRow_));
    {
        const QSignalBlocker blocker(w_.lstChar);
        delete w_.lstChar->takeItem(w_.selectedRow_);
    }
    w_.selectedRow_ = -1;
    w_.selection_->RefreshCharacterSelection();
}

void WindowCommands::SetServer() {
    const QString answer = ModalBoxes::AskText(&w_, "Set Server", "Enter this server name:");
    // An empty answer ends the command with nothing changed.
    if (answer.isEmpty())
        return;
    // A non-empty problem text means the name cannot be stored; it is spliced after "A server
    // name" in the warning.
    const StoredText stored = ToStoredText(answer, false);
    if (!stored.problem.isEmpty()) {
        ModalBoxes::Warn(&w_, "Set Server", "A server name " + stored.problem + ". Nothing was changed.");
        return;
    }
    const std::string& name = stored.bytes;
    try {
        // The file is written first; the window's name, label, button and catalogue change only
        // after that succeeded, so they never show a name the file lacks. The label shows the
        // typed text, while ServerName keeps the stored bytes.
        AppendServerName(w_.programDir_, w_.ServerNumber, name);
    } catch (const std::exception& e) {
        ModalBoxes::Warn(&w_, "Set Server", "The server name file cannot be written:\n" + Describe(e));
        return;
    }
    w_.ServerName = name;
    w_.lblServer->setText(answer);
    w_.cmdSetServer->hide();
    w_.catalogue_.RenameServer(w_.ServerNumber, name);
}

void WindowCommands::ShowHelp() {
    // A window of its own beside the main one, which stays in sight.
    if (!help_)
        help_ = new frmHelp(&w_);
    help_->OpenBeside(&w_);
}

void WindowCommands::ShowCharts() {
#ifdef TABRINTH_WITH_CHARTS
    if (w_.selectedRow_ < 0)
        return;
    // Created once; the program folder, caps and character are passed on every call, so a reused
    // window shows the current selection. Caps kept by ShowCapsInCharts reach a window first
    // opened here.
    if (!charts_)
        charts_ = new frmCharts(&w_);
    charts_->SetProgramFolder(w_.programDir_);
    charts_->SetCaps(chartCaps_, chartCapsKey_);
    charts_->ShowCharacter(w_.SelectedFiles(), FromName(w_.CharName),
                           ChartOwner(FromName(w_.CharName), FromName(w_.ServerNumber), FromName(w_.ServerName)));
    // Show, raise and activate bring an already open charts window to the front too.
    charts_->show();
    charts_->raise();
    charts_->activateWindow();
#endif
}

void WindowCommands::ExportCharacter(bool csv) {
    if (w_.selectedRow_ < 0)
        return;
    const ExportHeader header{w_.CharName, w_.ServerNumber, w_.ServerName};
    // The dialog starts where the last save went, with the file named after
    // the character, so that a second character's export never takes the
    // first one's name.
    const QString folder = LastSaveFolder(w_.programDir_);
    // A CSV export goes into a folder, so the proposal is the folder itself; JSON proposes a file
    // named by ExportStem.
    const QString proposed = csv ? folder : QDir(folder).filePath(FromName(ExportStem(header)) + ".json");
    QString target = ModalBoxes::ChooseSaveFile(&w_, csv ? "Export as CSV tables into a folder" : "Export as JSON",
                                                csv ? QString() : "JSON files (*.json)", csv, proposed);
    if (target.isEmpty())
        return;
    if (!csv)
        target = WithExtension(target, "json");
    std::vector<fs::path> written;
    try {
        // Data and caps are loaded before any replace question, so a read failure ends the command
        // before anything is asked or written.
        const CharacterData data = LoadCharacterData(w_.SelectedFiles());
        const SkillsReport caps =
            StoredSkillsReport(w_.SelectedFiles(), w_.CharName, data, RulesetOfServer(w_.programDir_, w_.ServerNumber));
        if (csv) {
            const auto tables = ExportCsvTables(header, data, &caps);
            // For CSV every table file that would be written is put to the replace question at
            // once; a refusal writes none of them.
            if (!AllowReplacing(&w_, "Export", CsvFilePaths(ToPath(target), header, tables)))
                return;
            written = WriteCsvFolder(ToPath(target), header, tables);
        } else {
            if (!AllowReplacing(&w_, "Export", {ToPath(target)}))
                return;
            ReplaceFile(ToPath(target), ExportJson(header, data, &caps));
            written.push_back(ToPath(target));
        }
    } catch (const std::exception& e) {
        ModalBoxes::Warn(&w_, kWindowTitle, "The character could not be exported:\n" + Describe(e));
        return;
    }
    // For CSV the chosen folder itself is remembered; for JSON, the folder holding the file.
    RememberSaveFolder(w_.programDir_, csv ? target : QFileInfo(target).absolutePath());
    QStringList names;
    for (const fs::path& file : written)
        names << QDir::toNativeSeparators(FromPath(file));
    ModalBoxes::Inform(&w_, kWindowTitle, "Exported " + FromName(w_.CharName) + " to:\n" + names.join("\n"));
}

void WindowCommands::SaveCharacterPage() {
    if (w_.selectedRow_ < 0)
        return;
    const PageOwner owner{FromName(w_.CharName).toStdString(), w_.ServerNumber, w_.ServerName};
    const QString folder = LastSaveFolder(w_.programDir_);
    QString target = ModalBoxes::ChooseSaveFile(&w_, "Save Character Page", "Web pages (*.html)", false,
                                                QDir(folder).filePath(QString::fromStdString(PageFileName(owner))));
    if (target.isEmpty())
        return;
    target = WithExtension(target, "html");
    try {
        // The page is built before the replace question, so a failure to build ends in a warning
        // with no file touched. The time stamp is local time, to the minute.
        const std::string html =
            CharacterPageOf(w_.SelectedFiles(), owner, RulesetOfServer(w_.programDir_, w_.ServerNumber),
                            QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdString());
        if (!AllowReplacing(&w_, "Save Character Page", {ToPath(target)}))
            return;
        ReplaceFile(ToPath(target), html);
    } catch (const std::exception& e) {
        ModalBoxes::Warn(&w_, kWindowTitle, "The character page could not be saved:\n" + Describe(e));
        return;
    }
    RememberSaveFolder(w_.programDir_, QFileInfo(target).absolutePath());
    const QMessageBox::StandardButton answer =
        ModalBoxes::Choose(&w_, "Save Character Page",
                           "Saved the page of " + FromName(w_.CharName) + " to:\n" +
                               QDir::toNativeSeparators(target) +
                               "\n\nIt is one file, with nothing to fetch: mail it, attach it or put it on a web "
                               "site as it is.",
                           {{QMessageBox::Open, "Open in Browser"}, {QMessageBox::Close, "Close"}},
                           QMessageBox::Close, QMessageBox::Information);
    // The browser is started only when asked; a false result from openUrl is reported.
    if (answer == QMessageBox::Open && !QDesktopServices::openUrl(QUrl::fromLocalFile(target)))
        ModalBoxes::Warn(&w_, kWindowTitle, "No browser could be started to open the page.");
}

void WindowCommands::ShowAbout() {
    // The leading spaces set the two title lines in from the left edge of the box.
    const QString text = QString(32, u' ') + "EverQuest Tabrinth\n" + QString(46, u' ') +
                         "v1.4\n\n"
                         "Character sheets from EverQuest logs: skills, kills, deaths,\n"
                         "faction and the time spent per zone and per level.\n\n"
                         "Version " TABRINTH_VERSION ", built with Qt " QT_VERSION_STR ".\n"
                         "Free to use and share; it comes with no warranty of any kind.";
    ModalBoxes::Inform(&w_, "About...", text, QMessageBox::NoIcon);
}

void WindowCommands::OpenDeathRecap(const QListWidgetItem* item) {
    // The feed keeps its lines as text: the recap comes from the files of the
    // character the line is about, which the run that told of the death has
    // written.
    CharacterFiles files = w_.SelectedFiles();
    // By default the recap is sought for the selected character with the item's shown text. An
    // item carrying kFeedLineRole names its own character and server, and its stored line replaces
    // the shown text for matching.
    QString line = item->text();
    QString name = FromName(w_.CharName);
    if (item->data(kFeedLineRole).isValid()) {
        const CharacterKey character{ToName(item->data(kFeedNameRole).toString()),
                                     item->data(kFeedServerRole).toString().toStdString()};
        name = item->data(kFeedNameRole).toString();
        const int row = w_.CatalogueRowOf(character);
        // A character not in the catalogue gets an empty log path.
        files = MakeCharacterFiles(w_.EqDirectory, character.second, character.first,
                                   row >= 0 ? w_.catalogue_.Row(static_cast<std::size_t>(row)).LogPath : fs::path());
        line = item->data(kFeedLineRole).toString();
    }
    // With several characters followed, the feed may tell of any of them:
    // the box says whose death it was.
    const QString title = "What Killed " + name;
    try {
        const CharacterData data = LoadCharacterData(files);
        // When no recap matches the line, nothing is shown; a failure to read the data shows as a
        // warning titled with the name.
        if (const DeathRecap* recap = RecapOfFeedLine(data.Recaps, line.toStdString()))
            ModalBoxes::Inform(&w_, title, name + " died:\n" + FromFileText(DeathRecapText(*recap)));
    } catch (const std::exception& e) {
        ModalBoxes::Warn(&w_, title, QString::fromUtf8(ErrorText(e)));
    }
}

void WindowCommands::ShowCharacterInOpenCharts(const CharacterFiles& files, const QString& name) {
#ifdef TABRINTH_WITH_CHARTS
    // Only a shown charts window follows the selection; a hidden or destroyed one is left alone.
    // The void casts keep the parameters from counting as unused when charts are compiled out.
    if (charts_ && charts_->isVisible())
        charts_->ShowCharacter(files, name);
#else
    (void)files;
    (void)name;
#endif
}

void WindowCommands::ReloadOpenCharts() {
#ifdef TABRINTH_WITH_CHARTS
    // Only a visible charts window reloads after a run.
    if (charts_ && charts_->isVisible())
        charts_->Reload();
#endif
}

void WindowCommands::ShowCapsInCharts(SkillCapAt capAt, const QString& key) {
    // The caps are kept even with no charts window, so ShowCharts can pass them on when it opens
    // one.
    chartCaps_ = std::move(capAt);
    chartCapsKey_ = key;
#ifdef TABRINTH_WITH_CHARTS
    if (charts_)
        charts_->SetCaps(chartCaps_, chartCapsKey_);
#endif
}

} // namespace tabrinth
