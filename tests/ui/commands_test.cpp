/*
 * Qt Test suite that drives the main window's Display, Print, Save as PDF, Delete, Set Server,
 * Help and About commands through widgets and actions found by object name. Each test builds a
 * Folders fixture, stores the game folder as the directory, starts a window with StartWindow and
 * then checks files on disk, widget state and what ModalBoxes recorded. ModalBoxes is set
 * unattended once and reset before every test, so its Count and LastText cover only the current
 * test's boxes. Answers, texts and file names for boxes are queued with the SetNext calls before
 * the click that raises them. PDF text checks need the external pdftotext tool, and they are
 * skipped or left out when it is not on the path.
 */
#include "ui/frm_help.h"
#include "ui/frm_main.h"
#include "ui/frm_set_dir.h"
#include "ui/modal_boxes.h"
#include "ui_test_support.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace tabrinth;
using namespace tabrinth::uitest;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

// The nine extensions whose per-character files the delete tests look up through folders.data;
// deleteAnsweredNoChangesNothing pairs them with its snapshot by index, so the order must stay the
// same in both of its loops.
constexpr const char* kNine[] = {".dat", ".txt", ".bak", ".kll", ".dth", ".fct", ".cfg", ".lvl", ".zon"};

// Presses the left mouse button on the push button with the given object name under window.
void Click(QObject* window, const char* button) {
    QTest::mouseClick(Find<QPushButton>(window, button), Qt::LeftButton);
}

// QTRY_VERIFY polls IsRunning until it turns false or the default QTRY timeout runs out; a timeout
// records the failure but returns only from this helper, so the caller goes on.
void GenerateSelected(frmMain& window) {
    Click(&window, "cmdGenerate");
    QTRY_VERIFY(!window.IsRunning());
}

// Runs pdftotext in layout mode with "-" as output, so the text arrives on standard output. A
// process that fails to start, runs past 30 seconds or exits nonzero yields an empty string, which
// then fails the callers' startsWith checks.
QString PdfText(const QString& pdf) {
    QProcess process;
    process.start("pdftotext", {"-layout", pdf, "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Qt Test runs initTestCase once, then init before every test slot and before every data row of a
// data-driven slot.
class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Set once for the whole run, before the first test raises any box.
    void initTestCase() { ModalBoxes::SetUnattended(true); }
    // Clears the record between tests, so a Count of 0 means this test raised no box.
    void init() { ModalBoxes::Reset(); }

    void displayShowsTheStoredSheet();
    void withoutSheetDisplayAndPrintTellAndChangeNothing();
    void printHoldsHeaderAndStoredSheet();
    void withoutAPrinterPrintSaysSoAndOffersAPdf();
    void deleteAnsweredNoChangesNothing();
    void deleteOfTheOnlyCharacterEmptiesTheWindow();
    void deleteOfSomeFilesAndOfOneThatCannotGo();
    void deletedCharacterWithLogComesBack();
    // Supplies the rows; each row runs init and then the slot of the same name without the suffix.
    void setServerWithoutAUsableNameChangesNothing_data();
    void setServerWithoutAUsableNameChangesNothing();
    void setServerNamesEveryCharacterOfTheServer();
    void helpIsReadOnlyAndCannotBeCopied();
    void aboutBoxStartsWithItsTwoLines();
};

// Display must read the stored report file and not keep the box's text: the file gets a line
// appended after Generate and the box is overwritten, yet afterwards the box equals the file
// passed through FromFileText.
void CommandsTest::displayShowsTheStoredSheet() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    GenerateSelected(*window);
    const fs::path report = folders.data("48", "Thornwick", ".txt");
    WriteBytes(report, ReadBytes(report) + "Edited by hand\r\n");
    auto* display = Find<QPlainTextEdit>(window.get(), "txtDisp");
    display->setPlainText("older content");
    Click(window.get(), "cmdDisplay");
    QCOMPARE(display->toPlainText(), FromFileText(ReadBytes(report)));
    // The appended CRLF ending comes back as a single "\n".
    QVERIFY(display->toPlainText().endsWith("Edited by hand\n"));
}

// Nothing has been generated here, so both commands must only tell the player and leave the box,
// the PDF path and the report file untouched.
void CommandsTest::withoutSheetDisplayAndPrintTellAndChangeNothing() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    auto* display = Find<QPlainTextEdit>(window.get(), "txtDisp");
    display->setPlainText("as it was");

    Click(window.get(), "cmdDisplay");
    QCOMPARE(ModalBoxes::LastText(), QString("No character sheet yet: press Generate first."));
    QCOMPARE(display->toPlainText(), QString("as it was"));

    const QString pdf = QString::fromStdString((folders.root.path() / "never.pdf").string());
    ModalBoxes::SetNextPrintFile(pdf);
    Click(window.get(), "cmdPrint");
    // Two boxes in all: one from Display, one from Print.
    QCOMPARE(ModalBoxes::Count(), 2);
    QCOMPARE(ModalBoxes::LastText(), QString("No character sheet yet: press Generate first."));
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(!fs::exists(folders.data("48", "Thornwick", ".txt")));
}

// Print must render the stored report under a header line, not what the display box happens to
// hold.
void CommandsTest::printHoldsHeaderAndStoredSheet() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    GenerateSelected(*window);
    const fs::path report = folders.data("48", "Thornwick", ".txt");
    WriteBytes(report, ReadBytes(report) + "Edited by hand\r\n");
    Find<QPlainTextEdit>(window.get(), "txtDisp")->setPlainText("Older display content");

    const QString pdf = QString::fromStdString((folders.root.path() / "sheet.pdf").string());
    ModalBoxes::SetNextPrintFile(pdf);
    Click(window.get(), "cmdPrint");
    // A successful print raises no box at all.
    QCOMPARE(ModalBoxes::Count(), 0);
    const QString text = PdfText(pdf);
    QVERIFY2(text.startsWith("EverQuest Tabrinth v1.4 Character -- Thornwick -- "), qPrintable(text.left(200)));
    QVERIFY(text.contains("Tarren Vale"));
    QVERIFY(text.contains("Edited by hand"));
    QVERIFY(!text.contains("Older display content"));
    // Print shows what it printed.
    QVERIFY(Find<QPlainTextEdit>(window.get(), "txtDisp")->toPlainText().endsWith("Edited by hand\n"));

    // A cancelled print dialog prints nothing and says nothing.
    QFile::remove(pdf);
    ModalBoxes::SetNextPrintFile(QString());
    Click(window.get(), "cmdPrint");
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(ModalBoxes::Count(), 0);
}

// With no printer, Print asks first; Cancel ends it there, while Save opens a save dialog and
// writes a PDF.
void CommandsTest::withoutAPrinterPrintSaysSoAndOffersAPdf() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    GenerateSelected(*window);
    ModalBoxes::SetNoPrinters(true);

    // Cancel: nothing is written, and no save dialog opens.
    ModalBoxes::SetNextAnswer(QMessageBox::Cancel);
    Click(window.get(), "cmdPrint");
    QCOMPARE(ModalBoxes::Count(), 1);
    QVERIFY2(ModalBoxes::LastText().startsWith("No printer is installed"), qPrintable(ModalBoxes::LastText()));
    // No proposed file name means the save dialog was never shown.
    QVERIFY(ModalBoxes::LastProposedFile().isEmpty());

    // Save as PDF: the file the player names, with its extension, proposed
    // under the sheet's own name.
    const fs::path pdf = folders.root.path() / "for-the-library";
    ModalBoxes::SetNextAnswer(QMessageBox::Save);
    ModalBoxes::SetNextSaveFile(QString::fromStdString(pdf.string()));
    Click(window.get(), "cmdPrint");
    QVERIFY2(ModalBoxes::LastProposedFile().endsWith("Skills_48_Thornwick.pdf"),
             qPrintable(ModalBoxes::LastProposedFile()));
    const fs::path written = folders.root.path() / "for-the-library.pdf";
    QVERIFY(fs::exists(written));
    // Every PDF file begins with the five bytes "%PDF-".
    QCOMPARE(ReadBytes(written).substr(0, 5), std::string("%PDF-"));
    // The closing message names the file that was actually written, extension included.
    QVERIFY2(ModalBoxes::LastText().contains("for-the-library.pdf"), qPrintable(ModalBoxes::LastText()));
    // Unlike printHoldsHeaderAndStoredSheet, this test runs without pdftotext and only leaves out
    // the text check.
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        const QString text = PdfText(QString::fromStdString(written.string()));
        QVERIFY2(text.startsWith("EverQuest Tabrinth v1.4 Character -- Thornwick -- "), qPrintable(text.left(200)));
        QVERIFY(text.contains("Tarren Vale"));
    }

    // The menu's Save Sheet as PDF does the same with a printer at hand.
    ModalBoxes::SetNoPrinters(false);
    // Removed first, so the exists check below can only pass if the menu action wrote the file
    // again.
    fs::remove(written);
    ModalBoxes::SetNextSaveFile(QString::fromStdString(written.string()));
    Find<QAction>(window.get(), "mnuSavePdf")->trigger();
    QVERIFY(fs::exists(written));
}

// Each of the nine files is snapshotted as its bytes, or as the marker "(none)" when absent, so
// that a No answer can be shown to create, change and remove nothing.
void CommandsTest::deleteAnsweredNoChangesNothing() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    GenerateSelected(*window);
    std::vector<std::string> before;
    for (const char* extension : kNine)
        before.push_back(fs::exists(folders.data("48", "Thornwick", extension))
                             ? ReadBytes(folders.data("48", "Thornwick", extension))
                             : "(none)");

    ModalBoxes::SetNextAnswer(QMessageBox::No);
    Click(window.get(), "cmdDelete");
    QCOMPARE(ModalBoxes::LastText(), QString("Are you sure you wish to erase the selected character?"));
    for (std::size_t i = 0; i < std::size(kNine); ++i) {
        const fs::path file = folders.data("48", "Thornwick", kNine[i]);
        QCOMPARE(fs::exists(file) ? ReadBytes(file) : std::string("(none)"), before[i]);
    }
    // Both characters stay listed and the selection is kept.
    QCOMPARE(Find<QListWidget>(window.get(), "lstChar")->count(), 2);
    QCOMPARE(window->CharName, std::string("Thornwick"));
}

// Only one log is copied into the game folder, so Thornwick is the only character listed.
void CommandsTest::deleteOfTheOnlyCharacterEmptiesTheWindow() {
    Folders folders(false);
    fs::copy_file(fs::path(TABRINTH_TEST_DATA) / "sample-game" / "eqlog_48_Thornwick.txt",
                  folders.game() / "eqlog_48_Thornwick.txt");
    folders.StoreDirectory(folders.game());
    // An options file written before start; the checks below show deletion removes it and nothing
    // recreates it later.
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), "1\r\n0\r\n0\r\n1\r\n1\r\n1\r\n");
    auto window = StartWindow(folders);
    GenerateSelected(*window);

    // Its log remains: it stays listed and selected, its files gone, and
    // nothing writes them back.
    ModalBoxes::SetNextAnswer(QMessageBox::Yes);
    Click(window.get(), "cmdDelete");
    for (const char* extension : kNine)
        QVERIFY2(!fs::exists(folders.data("48", "Thornwick", extension)), extension);
    // The game's own files stay.
    QVERIFY(fs::exists(folders.game() / "eqlog_48_Thornwick.txt"));
    // This file is in the game folder, not among the data files, and must survive the delete.
    QVERIFY(fs::exists(folders.game() / "eqlog_48_Thornwick.bak"));
    QCOMPARE(Find<QListWidget>(window.get(), "lstChar")->count(), 1);
    QCOMPARE(window->CharName, std::string("Thornwick"));
    QVERIFY(Find<QPlainTextEdit>(window.get(), "txtDisp")->toPlainText().isEmpty());
    QVERIFY(!fs::exists(folders.data("48", "Thornwick", ".cfg")));

    // With its log gone too, it goes from the list.
    fs::remove(folders.game() / "eqlog_48_Thornwick.txt");
    ModalBoxes::SetNextAnswer(QMessageBox::Yes);
    Click(window.get(), "cmdDelete");
    // After the second delete the catalogue is empty: Generate and the list are disabled, while
    // Help and Set stay usable.
    QCOMPARE(window->catalogue().Count(), std::size_t{0});
    QCOMPARE(Find<QListWidget>(window.get(), "lstChar")->count(), 0);
    QVERIFY(!Find<QPushButton>(window.get(), "cmdGenerate")->isEnabled());
    QVERIFY(!Find<QListWidget>(window.get(), "lstChar")->isEnabled());
    QVERIFY(window->findChild<QAction*>("mnuHelp")->isEnabled());
    QVERIFY(window->findChild<QAction*>("mnuSet")->isEnabled());
    QVERIFY(Find<QPlainTextEdit>(window.get(), "txtDisp")->toPlainText().isEmpty());
    QVERIFY(Find<QLabel>(window.get(), "lblServer")->text().isEmpty());
    // Nothing wrote Thornwick's options back while the boxes were cleared.
    QVERIFY(!fs::exists(folders.data("48", "Thornwick", ".cfg")));
}

// No Generate in this test: only selection has run before the delete.
void CommandsTest::deleteOfSomeFilesAndOfOneThatCannotGo() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    // Selecting made the data and options files; add two more of the nine.
    WriteBytes(folders.data("48", "Thornwick", ".kll"), "\"a rat\",1,1\r\n");
    WriteBytes(folders.data("48", "Thornwick", ".zon"), "\"Highpass Hold\",60\r\n");

    ModalBoxes::SetNextAnswer(QMessageBox::Yes);
    Click(window.get(), "cmdDelete");
    for (const char* extension : kNine)
        QVERIFY2(!fs::exists(folders.data("48", "Thornwick", extension)), extension);
    // Only the confirmation question; a clean delete adds no message.
    QCOMPARE(ModalBoxes::Count(), 1); // the question only
    // Its log remains: it stays listed.
    QCOMPARE(window->CharName, std::string("Thornwick"));
    QCOMPARE(Find<QListWidget>(window.get(), "lstChar")->count(), 2);
    // Row 1 holds Mira, and selecting it switches CharName.
    Find<QListWidget>(window.get(), "lstChar")->setCurrentRow(1);
    QCOMPARE(window->CharName, std::string("Mira"));

    // A sheet report that is a folder with a file in it cannot be deleted:
    // the message names it, the others go, and Mira stays listed.
    WriteBytes(folders.data("05", "Mira", ".txt") / "inside", "x");
    WriteBytes(folders.data("05", "Mira", ".fct"), "\"Guards\",1\r\n");
    ModalBoxes::SetNextAnswer(QMessageBox::Yes);
    Click(window.get(), "cmdDelete");
    // Three boxes: the first question, the second question, and the message naming the file that
    // stayed.
    QCOMPARE(ModalBoxes::Count(), 3);
    QVERIFY2(ModalBoxes::LastText().contains("Skills_05_Mira.txt"), qPrintable(ModalBoxes::LastText()));
    QVERIFY(!fs::exists(folders.data("05", "Mira", ".fct")));
    // The data file made by selecting Mira still goes, even though the report could not.
    QVERIFY(!fs::exists(folders.data("05", "Mira", ".dat")));
    QCOMPARE(Find<QListWidget>(window.get(), "lstChar")->count(), 2);
    QCOMPARE(window->CharName, std::string("Mira"));
}

// A deleted character whose log remains keeps its row; more log lines must not bring its files
// back, and a reload through the directory dialog selects it with fresh, empty files.
void CommandsTest::deletedCharacterWithLogComesBack() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    GenerateSelected(*window);
    ModalBoxes::SetNextAnswer(QMessageBox::Yes);
    Click(window.get(), "cmdDelete");
    // Its log remains: it stays listed, its files gone, also when the
    // game writes on.
    auto* list = Find<QListWidget>(window.get(), "lstChar");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QString("Thornwick"));
    QVERIFY(!fs::exists(folders.data("48", "Thornwick", ".dat")));
    testing::AppendBytes(folders.game() / "eqlog_48_Thornwick.txt",
                         testing::LogLine("24 23:00:00", "You have slain a gnoll!") + "\r\n");
    // Gives the window 200 ms of event processing to react to the appended line before the list is
    // checked.
    QTest::qWait(200);
    QCOMPARE(list->count(), 2);

    window->findChild<QAction*>("mnuSet")->trigger();
    frmSetDir* dialog = OpenDirectoryDialog(*window);
    QVERIFY(dialog);
    // Confirming the dialog with the same folder reloads the list.
    QTest::mouseClick(Find<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QString("Thornwick"));
    // Selected again, it starts with new, empty files.
    QCOMPARE(window->CharName, std::string("Thornwick"));
    QCOMPARE(ReadBytes(folders.data("48", "Thornwick", ".dat")), std::string());
    QCOMPARE(ReadBytes(folders.data("48", "Thornwick", ".cfg")), std::string());
    QVERIFY(!fs::exists(folders.data("48", "Thornwick", ".txt")));
}

// The empty answer stands for a cancelled or empty prompt and raises no second box; every other
// row holds a name that is refused with a message.
void CommandsTest::setServerWithoutAUsableNameChangesNothing_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("told");
    QTest::newRow("cancelled or empty") << QString() << false;
    QTest::newRow("double quote") << QString("The \"Vale\"") << true;
    QTest::newRow("outside Latin-1") << QString("Vale \u20ac") << true;
    QTest::newRow("control character") << QString("Tarren\tVale") << true;
}

// Whatever the answer, server.dat, the server name, the label and the button's visibility must be
// unchanged.
void CommandsTest::setServerWithoutAUsableNameChangesNothing() {
    QFETCH(QString, answer);
    QFETCH(bool, told);
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    Find<QListWidget>(window.get(), "lstChar")->setCurrentRow(1);
    // Byte snapshot of server.dat, compared after the prompt.
    const std::string serverFile = ReadBytes(folders.program() / "server.dat");
    auto* setServer = Find<QPushButton>(window.get(), "cmdSetServer");
    QVERIFY(!setServer->isHidden());

    ModalBoxes::SetNextText(answer);
    Click(window.get(), "cmdSetServer");
    // One box is the prompt itself; a refused name adds one message.
    QCOMPARE(ModalBoxes::Count(), told ? 2 : 1);
    QCOMPARE(ReadBytes(folders.program() / "server.dat"), serverFile);
    QCOMPARE(window->ServerName, std::string("Unknown Server (05)"));
    QCOMPARE(Find<QLabel>(window.get(), "lblServer")->text(), QString("Unknown Server (05)"));
    QVERIFY(!setServer->isHidden());
}

// Three empty logs on two servers, with server 07 already named in server.dat and server 48
// unnamed.
void CommandsTest::setServerNamesEveryCharacterOfTheServer() {
    Folders folders(false);
    for (const char* log : {"eqlog_48_Ash.txt", "eqlog_07_Birch.txt", "eqlog_48_Cedar.txt"})
        WriteBytes(folders.game() / log, "");
    WriteBytes(folders.program() / "server.dat", "\"07\",\"Old Ford\"\r\n");
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    // Rows in file name order: Birch (07), Ash (48), Cedar (48).
    Find<QListWidget>(window.get(), "lstChar")->setCurrentRow(1);
    QCOMPARE(window->ServerName, std::string("Unknown Server (48)"));

    // É is outside ASCII but inside Latin-1, so the name is accepted and stored as the single byte
    // 0xC9.
    ModalBoxes::SetNextText(QString("Tarren Vale \u00c9st"));
    Click(window.get(), "cmdSetServer");
    // The new entry is appended after the existing one in the same quoted, comma-separated,
    // CRLF-ended form.
    QCOMPARE(ReadBytes(folders.program() / "server.dat"),
             std::string("\"07\",\"Old Ford\"\r\n\"48\",\"Tarren Vale \xc9st\"\r\n"));
    QCOMPARE(window->ServerName, std::string("Tarren Vale \xc9st"));
    QCOMPARE(Find<QLabel>(window.get(), "lblServer")->text(), QString("Tarren Vale \u00c9st"));
    // With its server named, the Set Server button is hidden.
    QVERIFY(Find<QPushButton>(window.get(), "cmdSetServer")->isHidden());
    const auto& rows = window->catalogue().rows();
    // Birch is on 07 and keeps its name; Ash and Cedar share 48 and both get the new one.
    QCOMPARE(rows[0].ServerName, std::string("Old Ford"));
    QCOMPARE(rows[1].ServerName, std::string("Tarren Vale \xc9st"));
    QCOMPARE(rows[2].ServerName, std::string("Tarren Vale \xc9st"));
    Find<QListWidget>(window.get(), "lstChar")->setCurrentRow(2);
    QCOMPARE(Find<QLabel>(window.get(), "lblServer")->text(), QString("Tarren Vale \u00c9st"));

    // The next start finds the name in the file.
    window->findChild<QAction*>("mnuExit")->trigger();
    auto again = StartWindow(folders);
    QCOMPARE(again->catalogue().Row(2).ServerName, std::string("Tarren Vale \xc9st"));
}

// Help opens as a non-modal window named frmHelp whose text ignores typing and the copy keys, and
// Escape closes it.
void CommandsTest::helpIsReadOnlyAndCannotBeCopied() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    window->findChild<QAction*>("mnuHelp")->trigger();
    auto* help = window->findChild<frmHelp*>("frmHelp");
    QVERIFY(help);
    QVERIFY(help->isVisible());
    // A window of its own beside the main one, which stays in sight.
    QVERIFY(window->isVisible());
    QVERIFY(!help->isModal());
    QCOMPARE(help->windowTitle(), QString("Help"));

    auto* text = Find<QPlainTextEdit>(help, "txtHelp");
    const QString original = text->toPlainText();
    // The help text starts with a title line and a dash underline of the same length.
    QVERIFY(original.startsWith("EverQuest Tabrinth Help\n-----------------------\n"));
    QVERIFY(original.contains("Log=TRUE"));
    text->setFocus();
    // Typed characters, Delete, Backspace and Return must all leave the text as it was.
    QTest::keyClicks(text, "typed");
    QTest::keyClick(text, Qt::Key_Delete);
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(text->toPlainText(), original);

    // Seeds the clipboard with known text, so any copy would show as a change.
    QGuiApplication::clipboard()->setText("untouched");
    text->selectAll();
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    // Both Ctrl+C and Ctrl+Insert are tried.
    QTest::keyClick(text, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("untouched"));

    // Escape closes it; the next opening is a new window.
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(window->isVisible());
    // Polled, because the help window may be removed only after further events run.
    QTRY_VERIFY(!window->findChild<frmHelp*>("frmHelp"));
}

// About raises exactly one box whose first two lines are centred by leading spaces: 32 before the
// title, 46 before the version.
void CommandsTest::aboutBoxStartsWithItsTwoLines() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    window->findChild<QAction*>("mnuAbout")->trigger();
    QCOMPARE(ModalBoxes::Count(), 1);
    const QStringList lines = ModalBoxes::LastText().split('\n');
    QVERIFY(lines.size() > 2);
    QCOMPARE(lines[0], QString(32, ' ') + "EverQuest Tabrinth");
    QCOMPARE(lines[1], QString(46, ' ') + "v1.4");
}

// QTEST_MAIN supplies main and the application object; the moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
