// The main window's commands on the selected character (Display, Print,
// Delete, Set Server) and its Help and About.

#include "core/character_files.h"
#include "frontend/program_folder.h"
#include "settings/server_names.h"
#include "text/files.h"
#include "ui/frm_help.h"
#include "ui/frm_main.h"
#include "ui/modal_boxes.h"
#include "ui/sheet_printer.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

const char* const kWindowTitle = "EverQuest Tabrinth";

QString Describe(const std::exception& e) { return QString::fromUtf8(e.what()); }

bool IsLatin1(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

bool frmMain::LoadSheetIntoDisplay() {
    const fs::path report = SelectedFiles().report;
    std::error_code ec;
    if (!fs::exists(report, ec)) {
        ModalBoxes::Inform(this, kWindowTitle, "No character sheet yet: press Generate first.");
        return false;
    }
    try {
        txtDisp->setPlainText(FromFileText(ReadWholeFile(report)));
    } catch (const std::exception& e) {
        ModalBoxes::Warn(this, kWindowTitle, "The character sheet cannot be read:\n" + Describe(e));
        return false;
    }
    return true;
}

void frmMain::Display() { LoadSheetIntoDisplay(); }

void frmMain::Print() {
    // What is printed is the sheet as stored, not whatever the box held.
    if (!LoadSheetIntoDisplay())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Character sheet of " + FromFileText(CharName));
    if (!ModalBoxes::ChoosePrinter(this, printer))
        return;
    const QString header = PrintHeaderLine(FromFileText(CharName), SystemClock().Now());
    const QString failure = PrintSheet(printer, header, txtDisp->toPlainText());
    if (!failure.isEmpty())
        ModalBoxes::Warn(this, kWindowTitle, "The character sheet was not printed. " + failure);
}

void frmMain::Delete() {
    if (!ModalBoxes::Confirm(this, "Confirm Deletion", "Are you sure you wish to erase the selected character?"))
        return;
    const std::vector<fs::path> kept = DeleteCharacterFiles(SelectedFiles());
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
    catalogue_.Remove(static_cast<std::size_t>(selectedRow_));
    {
        const QSignalBlocker blocker(lstChar);
        delete lstChar->takeItem(selectedRow_);
    }
    selectedRow_ = -1;
    RefreshCharacterSelection();
}

void frmMain::SetServer() {
    const QString answer = ModalBoxes::AskText(this, "Set Server", "Enter this server name:");
    if (answer.isEmpty())
        return;
    // A record line cannot hold a double quote, and the file holds 8-bit text.
    if (answer.contains(u'"')) {
        ModalBoxes::Warn(this, "Set Server", "A server name cannot hold a double quote (\"). Nothing was changed.");
        return;
    }
    if (!IsLatin1(answer)) {
        ModalBoxes::Warn(this, "Set Server",
                         "A server name can only hold Western European (Latin-1) letters. Nothing was changed.");
        return;
    }
    const std::string name = answer.toLatin1().toStdString();
    try {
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
    help_ = new frmHelp(this);
    connect(help_, &frmHelp::closed, this, [this] {
        if (!ending_)
            ShowMainWindow();
    });
    hide();
    help_->Open();
}

void frmMain::ShowAbout() {
    const QString text = QString(32, u' ') + "EverQuest Tabrinth\n" + QString(46, u' ') +
                         "v1.4\n\n"
                         "Character sheets from EverQuest logs: skills, kills, deaths,\n"
                         "faction and the time spent per zone and per level.\n\n"
                         "Version " TABRINTH_VERSION ", built with Qt " QT_VERSION_STR ".\n"
                         "Free to use and share; it comes with no warranty of any kind.";
    ModalBoxes::Inform(this, "About...", text, QMessageBox::NoIcon);
}

} // namespace tabrinth
