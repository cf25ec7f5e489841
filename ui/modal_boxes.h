#pragma once

#include <QMessageBox>
#include <QList>
#include <QString>

class QPrinter;
class QWidget;

namespace tabrinth {

// Every modal box of the windows goes through here, so that tests can answer
// them without a person: a queued answer is taken instead of showing the box.
namespace ModalBoxes {

// A message with an OK button. icon NoIcon gives a plain box (the about box).
void Inform(QWidget* parent, const QString& title, const QString& text,
            QMessageBox::Icon icon = QMessageBox::Information);
void Warn(QWidget* parent, const QString& title, const QString& text);

// Yes and No, No being the default, with an exclamation icon. True for Yes.
bool Confirm(QWidget* parent, const QString& title, const QString& text);

// A question with buttons of its own words; returns the button chosen.
// defaultButton is the default, and the unattended answer.
struct Choice {
    QMessageBox::StandardButton button;
    QString text;
};
QMessageBox::StandardButton Choose(QWidget* parent, const QString& title, const QString& text,
                                   const QList<Choice>& choices, QMessageBox::StandardButton defaultButton,
                                   QMessageBox::Icon icon = QMessageBox::Question);
// A one-line input box with an empty default; an empty text when cancelled.
QString AskText(QWidget* parent, const QString& title, const QString& prompt);

// The standard print dialog, where the user picks a printer or a PDF file.
// False when cancelled. A queued PDF file name stands for a person choosing
// that file; a queued empty name for a person cancelling.
bool ChoosePrinter(QWidget* parent, QPrinter& printer);
// Whether the system has a printer to print on. A queued PDF file name
// stands for a person at a print dialog, so for a printer.
bool PrintersInstalled();

// The standard save dialog: the file chosen, or an empty name when
// cancelled. folders picks a folder instead of a file. proposed is where the
// dialog starts: a folder, or a file name in one. It never asks about
// replacing a file: the caller does. A queued name stands for a person's
// choice.
QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& filter, bool folders = false,
                       const QString& proposed = {});

// Test seam.
void SetNextAnswer(QMessageBox::StandardButton answer);
void SetNextText(const QString& text);
void SetNextPrintFile(const QString& pdfFile);
void SetNextSaveFile(const QString& file);
// The system has no printer, whatever it says.
void SetNoPrinters(bool none);
// With no queued answer, unattended boxes take their default answer (OK, No,
// an empty text) at once instead of waiting for a person.
void SetUnattended(bool unattended);
// The text of the last box asked or shown, and how many there were.
QString LastText();
// Where the last save dialog started.
QString LastProposedFile();
int Count();
void Reset();

} // namespace ModalBoxes
} // namespace tabrinth
