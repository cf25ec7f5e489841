/*
 * Routes every message, question, text prompt, print dialog and save dialog through one
 * process-wide seam that tests fill in advance. Each call first takes the front entry of its own
 * queue in the seam. Failing that, it returns the box's default at once when unattended, or else
 * shows the real Qt dialog. Message boxes and text prompts also record their text and bump a
 * counter, whether or not a dialog appears. Reset empties the seam but keeps the unattended flag.
 */
#include "ui/modal_boxes.h"

#include "ui/sheet_printer.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <deque>

namespace tabrinth::ModalBoxes {
namespace {

// Each queue is first in, first out, one entry per call; answers is shared by Inform, Warn,
// Confirm and Choose, so an answer queued for a later Confirm is taken by whichever of these comes
// first.
struct Seam {
    std::deque<QMessageBox::StandardButton> answers;
    std::deque<QString> texts;
    std::deque<QString> printFiles;
    std::deque<QString> saveFiles;
    bool unattended = false;
    bool noPrinters = false;
    QString lastText;
    QString lastProposed;
    int count = 0;
};

// A function-local static, so there is one seam for the whole process, made on first use.
Seam& seam() {
    static Seam instance;
    return instance;
}

void Record(const QString& text) {
    seam().lastText = text;
    // Counts every box asked, including those answered from a queue or unattended, not only the
    // ones shown.
    ++seam().count;
}

// At fractional scaling the label's last line can lose its lowest pixels,
// and with them the underscores of file names: a little room below the text.
void GiveTextRoom(QMessageBox& box) {
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        // The bottom margin is the font's descent plus one pixel: a descent of 4 gives 5.
        const int room = label->fontMetrics().descent() + 1;
        label->setContentsMargins(0, 0, 0, room);
    }
}

// A queued answer, the default of an unattended box, or nothing: show it.
std::optional<QMessageBox::StandardButton> Queued(QMessageBox::StandardButton fallback) {
    Seam& s = seam();
    if (!s.answers.empty()) {
        // Returned even when it is not one of the box's buttons: Confirm given a queued Ok
        // compares it with Yes and returns false.
        QMessageBox::StandardButton answer = s.answers.front();
        s.answers.pop_front();
        return answer;
    }
    if (s.unattended)
        return fallback;
    return std::nullopt;
}

QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    Record(text);
    // Record runs before the queue is looked at, so LastText and Count see answered boxes too.
    if (auto answer = Queued(defaultButton))
        return *answer;
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    GiveTextRoom(box);
    // Casting exec's result to the button enum relies on every button here being a standard
    // button.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void Inform(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) {
    Show(parent, icon, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void Warn(QWidget* parent, const QString& title, const QString& text) {
    Show(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool Confirm(QWidget* parent, const QString& title, const QString& text) {
    return Show(parent, QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

QMessageBox::StandardButton Choose(QWidget* parent, const QString& title, const QString& text,
                                   const QList<Choice>& choices, QMessageBox::StandardButton defaultButton,
                                   QMessageBox::Icon icon) {
    Record(text);
    if (auto answer = Queued(defaultButton))
        return *answer;
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    for (const Choice& choice : choices)
        box.addButton(choice.button)->setText(choice.text);
    box.setDefaultButton(defaultButton);
    GiveTextRoom(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString AskText(QWidget* parent, const QString& title, const QString& prompt) {
    Record(prompt);
    Seam& s = seam();
    // The texts queue is separate from the answers queue, so queued answers and queued texts never
    // take each other's place.
    if (!s.texts.empty()) {
        QString text = s.texts.front();
        s.texts.pop_front();
        return text;
    }
    if (s.unattended)
        return {};
    bool accepted = false;
    QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, QString(), &accepted);
    // An accepted empty entry also returns empty, so callers cannot tell it from a cancel.
    return accepted ? text : QString();
}

bool ChoosePrinter(QWidget* parent, QPrinter& printer) {
    Seam& s = seam();
    if (!s.printFiles.empty()) {
        const QString file = s.printFiles.front();
        s.printFiles.pop_front();
        // A queued empty name stands for cancelling, and the printer is left as it was.
        if (file.isEmpty())
            return false;
        PrintToPdfFile(printer, file);
        return true;
    }
    if (s.unattended)
        return false;
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

bool PrintersInstalled() {
    const Seam& s = seam();
    // noPrinters wins over queued print files, so a test can force "no printer" while files are
    // still queued.
    if (s.noPrinters)
        return false;
    // A queued print file counts as a printer even on a system that has none.
    if (!s.printFiles.empty())
        return true;
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& filter, bool folders,
                       const QString& proposed) {
    Seam& s = seam();
    // Recorded before the queue is looked at, so a test sees where the dialog would have started
    // even when a queued name answers it.
    s.lastProposed = proposed;
    if (!s.saveFiles.empty()) {
        const QString file = s.saveFiles.front();
        s.saveFiles.pop_front();
        return file;
    }
    if (s.unattended)
        return {};
    // Replacing is asked about by the caller, which knows every file a save
    // writes, including a name the dialog never saw.
    return folders ? QFileDialog::getExistingDirectory(parent, title, proposed)
                   : QFileDialog::getSaveFileName(parent, title, proposed, filter, nullptr,
                                                  QFileDialog::DontConfirmOverwrite);
}

void SetNextAnswer(QMessageBox::StandardButton answer) { seam().answers.push_back(answer); }
void SetNextText(const QString& text) { seam().texts.push_back(text); }
void SetNextPrintFile(const QString& pdfFile) { seam().printFiles.push_back(pdfFile); }
void SetNextSaveFile(const QString& file) { seam().saveFiles.push_back(file); }
void SetUnattended(bool unattended) { seam().unattended = unattended; }
void SetNoPrinters(bool none) { seam().noPrinters = none; }
QString LastText() { return seam().lastText; }
QString LastProposedFile() { return seam().lastProposed; }
int Count() { return seam().count; }

void Reset() {
    const bool unattended = seam().unattended;
    // Assigning a fresh Seam empties every queue and clears lastText, lastProposed, count and
    // noPrinters; only unattended is put back afterwards.
    seam() = Seam{};
    seam().unattended = unattended;
}

} // namespace tabrinth::ModalBoxes
