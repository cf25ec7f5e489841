/*
 * Drives the main window frmMain, its directory dialog frmSetDir and the installed-folder check
 * through their widgets, and compares the files they write byte for byte. Each test builds a
 * Folders set of temporary program and game folders; most store the game folder and open the
 * window with StartWindow. ModalBoxes runs unattended, so message boxes record their text and
 * answer with a preset reply instead of waiting. The settings file holds the quoted game folder
 * and two numbers. Each character's .cfg file holds up to seven box states in kBoxes order, each
 * line ending in CR LF.
 */
#include "frontend/program_folder.h"
#include "ui/frm_main.h"
#include "ui/frm_set_dir.h"
#include "ui/modal_boxes.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <array>

using namespace tabrinth;
using namespace tabrinth::uitest;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

// In the order of the options file.
constexpr std::array<const char*, 7> kBoxes = {"chkClear", "chkSpoiler", "chkFish", "chkKills",
                                               "chkFact",  "chkTime",    "chkKeep"};

// Every control a selection enables, with whether a run locks it.
struct Member {
    // The control's object name, as findChild looks it up.
    const char* name;
    // True when a run disables the control until it ends; the sheet display and the feed list stay
    // usable.
    bool runLocks;
};
// Tests check every member enabled after a selection, and during a run each one enabled exactly
// when runLocks is false.
constexpr Member kControlSet[] = {
    {"lstChar", true},   {"chkClear", true},  {"chkKeep", true},    {"chkSpoiler", true},   {"chkFish", true},
    {"chkKills", true},  {"chkFact", true},   {"chkTime", true},    {"cmdSetServer", true}, {"cmdGenerate", true},
    {"cmdFollow", true}, {"cmdDelete", true}, {"cmdDisplay", true}, {"cmdPrint", true},     {"txtExtra", true},
    {"txtDisp", false},  {"lstFeed", false},  {"mnuFollow", true},  {"mnuAbout", true},     {"mnuHelp", true},
    {"mnuSet", true},    {"mnuExit", true},
};

// Menu items are QActions, not widgets, so both kinds are checked; a name that matches nothing
// aborts the whole test run.
bool IsEnabled(const QObject* window, const char* name) {
    const QObject* control = window->findChild<QObject*>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control named %s", name);
    if (auto* action = qobject_cast<const QAction*>(control))
        return action->isEnabled();
    return qobject_cast<const QWidget*>(control)->isEnabled();
}

// Index i of the result is the box named kBoxes[i], which is also line i+1 of the options file.
std::array<Qt::CheckState, 7> BoxStates(const QObject* window) {
    std::array<Qt::CheckState, 7> states{};
    for (std::size_t i = 0; i < kBoxes.size(); ++i)
        states[i] = Find<QCheckBox>(window, kBoxes[i])->checkState();
    return states;
}

// Turns the report's bytes into text the same way the display does, so the two can be compared
// exactly.
QString DisplayedSheet(const fs::path& report) { return FromFileText(ReadBytes(report)); }

// Records the widths the progress bar is given.
class WidthRecorder : public QObject {
public:
    explicit WidthRecorder(QWidget* watched) { watched->installEventFilter(this); }
    // One entry per resize, in order; the first is the width at the first resize seen.
    QList<int> widths;

protected:
    // Returning false lets every event still reach the bar, so watching never changes how it is
    // drawn.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            widths << static_cast<QWidget*>(watched)->width();
        return false;
    }
};

} // namespace

class FrmMainTest : public QObject {
    Q_OBJECT

private slots:
    // Message boxes record and answer instead of blocking the test.
    void initTestCase() { ModalBoxes::SetUnattended(true); }
    // Clears recorded texts, the count and any preset answer, so each test sees only its own
    // boxes.
    void init() { ModalBoxes::Reset(); }

    void firstStartCancelEndsWithoutWriting();
    void installedProgramsKeepNoSettingsBesideThemselves_data();
    void installedProgramsKeepNoSettingsBesideThemselves();
    void firstStartOkStoresFolderAndListsCharacters();
    void firstStartOkOnFolderWithoutLogsDisablesCommands();
    void selectionShowsTheCharacterAndNeverRewritesOptions();
    void fixedCaptionsAreShownWholeInAnyFont();
    void optionFileStatesBecomeBoxStates_data();
    void optionFileStatesBecomeBoxStates();
    void userClickOnBoxWritesEveryOption();
    void clearLogAndKeepLogExcludeEachOther();
    void commentBoxRefusesQuotesAndWhatLatin1Lacks();
    void sheetDisplayTakesNoTyping();
    void generateByButtonShowsSheetAndUnlocks();
    void generateByDoubleClickRunsThatCharacter();
    void failedRunShowsTheErrorAndUnlocks();
    void setDirectoryCancelChangesNothing();
    void setDirectoryOkListsOnlyTheNewFolder();
    void exitStoresTheFolderAlone();
    void closingDuringRunWaitsForIt();
    void missingGameFolderGivesEmptyCatalogue();
    void failedStepsOfOkAreToldOnceAndTheDialogCloses();
};

void FrmMainTest::installedProgramsKeepNoSettingsBesideThemselves_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("installed");
#ifdef _WIN32
    // Fixed so the result does not depend on the machine; the two rows after it show that case is
    // ignored. The last row shows that the folder must be that one or lie inside it, not just
    // share the first letters.
    qputenv("ProgramFiles", "C:\\Program Files");
    QTest::newRow("Program Files") << "C:/Program Files/Tabrinth" << true;
    QTest::newRow("its name in other letters") << "c:/program files/tabrinth" << true;
    QTest::newRow("a portable copy") << "D:/Games/Tabrinth" << false;
    QTest::newRow("a folder that only starts alike") << "C:/Program Files Portable/Tabrinth" << false;
#else
    // Standard system and add-on program folders count as installed; a folder in a home directory
    // does not, nor one whose name only begins like /usr.
    QTest::newRow("a package's program") << "/usr/bin" << true;
    QTest::newRow("a program built by hand and installed") << "/usr/local/bin" << true;
    QTest::newRow("an add-on package") << "/opt/tabrinth/bin" << true;
    QTest::newRow("a portable copy") << "/home/kelda/tabrinth" << false;
    QTest::newRow("a folder that only starts alike") << "/usrdata/tabrinth" << false;
#endif
}

void FrmMainTest::installedProgramsKeepNoSettingsBesideThemselves() {
    QFETCH(QString, folder);
    QFETCH(bool, installed);
    QCOMPARE(IsInstalledProgramFolder(folder), installed);
}

void FrmMainTest::firstStartCancelEndsWithoutWriting() {
    Folders folders;
    const QString previous = QDir::currentPath();
    // The dialog with nothing stored starts at the current directory, so the game folder is made
    // current just for Start and restored right after.
    QDir::setCurrent(ToQString(folders.game()));
    frmMain window(folders.program());
    QSignalSpy ended(&window, &frmMain::programEnded);
    window.Start();
    QDir::setCurrent(previous);

    frmSetDir* dialog = OpenDirectoryDialog(window);
    QVERIFY(dialog);
    QVERIFY(!window.isVisible());
    // With nothing stored the lists start at the current directory.
    QCOMPARE(dialog->Path(), ToQString(folders.game()));

    // Cancel says the game folder is needed and offers to choose again.
    QTest::mouseClick(Find<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    // The first Cancel shows a message and reopens the dialog rather than ending the program.
    QVERIFY(ModalBoxes::LastText().contains("needs the game folder"));
    QCOMPARE(ended.count(), 0);
    dialog = OpenDirectoryDialog(window);
    QVERIFY(dialog);
    // Close as the answer to the same message ends the program, without showing the window.
    ModalBoxes::SetNextAnswer(QMessageBox::Close);
    QTest::mouseClick(Find<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!window.isVisible());
    // Nothing at all is written to the settings file.
    QCOMPARE(ReadBytes(folders.settings()), std::string());

    // The settings file is still empty, so the next start asks again.
    frmMain again(folders.program());
    again.Start();
    QVERIFY(OpenDirectoryDialog(again));
}

void FrmMainTest::firstStartOkStoresFolderAndListsCharacters() {
    Folders folders;
    frmMain window(folders.program());
    window.Start();
    frmSetDir* dialog = OpenDirectoryDialog(window);
    QVERIFY(dialog);
    QVERIFY(OpenDirectory(dialog, ToQString(folders.game())));
    QTest::mouseClick(Find<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

    QVERIFY(window.isVisible());
    // The quoted folder, then 0 and 0, each line ending in CR LF.
    QCOMPARE(ReadBytes(folders.settings()), "\"" + folders.game().string() + "\"\r\n0\r\n0\r\n");
    // The data folder is made inside the game folder as the folder is accepted.
    QVERIFY(fs::is_directory(folders.game() / "Tabrinth"));
    // Catalogue order: file names sorted; the prelogin log is no character.
    auto* list = Find<QListWidget>(&window, "lstChar");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QString("Thornwick"));
    QCOMPARE(list->item(1)->text(), QString("Mira"));
    // The first row is selected at once, and CharName and ServerNumber follow it.
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(window.CharName, std::string("Thornwick"));
    QCOMPARE(window.ServerNumber, std::string("48"));
    for (const Member& member : kControlSet)
        QVERIFY2(IsEnabled(&window, member.name), member.name);
    QCOMPARE(ModalBoxes::Count(), 0);

    // Again on a folder whose data folder exists: no message, same result.
    window.findChild<QAction*>("mnuSet")->trigger();
    dialog = OpenDirectoryDialog(window);
    QVERIFY(dialog);
    // The dialog now opens at the stored folder.
    QCOMPARE(dialog->Path(), ToQString(folders.game()));
    QTest::mouseClick(Find<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    QCOMPARE(ModalBoxes::Count(), 0);
    QCOMPARE(list->count(), 2);
}

void FrmMainTest::firstStartOkOnFolderWithoutLogsDisablesCommands() {
    // Folders(false) gives a game folder without sample logs.
    Folders folders(false);
    frmMain window(folders.program());
    window.Start();
    frmSetDir* dialog = OpenDirectoryDialog(window);
    QVERIFY(OpenDirectory(dialog, ToQString(folders.game())));
    // A folder without logs is explained, and nothing is made in it until
    // the player says to use it.
    QTest::mouseClick(Find<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    // The first OK only explains; the second, answered Ok, accepts the folder and writes the
    // settings and the data folder.
    QVERIFY(ModalBoxes::LastText().contains("/log on"));
    QVERIFY(!fs::exists(folders.game() / "Tabrinth"));
    QVERIFY(!fs::exists(folders.settings()) || ReadBytes(folders.settings()).empty());
    dialog = OpenDirectoryDialog(window);
    QVERIFY(OpenDirectory(dialog, ToQString(folders.game())));
    ModalBoxes::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

    QCOMPARE(ReadBytes(folders.settings()), "\"" + folders.game().string() + "\"\r\n0\r\n0\r\n");
    QVERIFY(fs::is_directory(folders.game() / "Tabrinth"));
    // With no character, every control stays disabled except the four menu items checked below.
    QCOMPARE(window.catalogue().Count(), std::size_t{0});
    for (const Member& member : kControlSet) {
        // Help and About stay usable: a player with no character listed needs help most.
        const std::string name = member.name;
        const bool staysEnabled = name == "mnuSet" || name == "mnuExit" || name == "mnuHelp" || name == "mnuAbout";
        QVERIFY2(IsEnabled(&window, member.name) == staysEnabled, member.name);
    }
    // Nothing selected, so the server label, the comment box and the sheet display stay empty.
    QVERIFY(Find<QLabel>(&window, "lblServer")->text().isEmpty());
    QVERIFY(Find<QPlainTextEdit>(&window, "txtExtra")->toPlainText().isEmpty());
    QVERIFY(Find<QPlainTextEdit>(&window, "txtDisp")->toPlainText().isEmpty());
}

void FrmMainTest::fixedCaptionsAreShownWholeInAnyFont() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // Wider than the font the layout was drawn for, as many systems' own.
    QFont wide = QApplication::font();
    // 1.4 times the default point size; the default font is restored once the window is built, so
    // later tests lay out as usual.
    wide.setPointSizeF(wide.pointSizeF() * 1.4);
    QApplication::setFont(wide);
    auto window = StartWindow(folders);
    QApplication::setFont(QFont());
    for (const char* name : {"Label1", "Label2", "Label3", "chkClear", "chkKeep", "chkSpoiler", "chkTime"}) {
        auto* control = Find<QWidget>(window.get(), name);
        // Each caption must be at least as wide as its size hint, so its text is not cut off.
        QVERIFY2(control->width() >= control->sizeHint().width(), name);
    }
}

void FrmMainTest::selectionShowsTheCharacterAndNeverRewritesOptions() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    const fs::path thornOptions = folders.data("48", "Thornwick", ".cfg");
    // Only the first line, Clear Log, ticked; the missing lines leave the other boxes unticked.
    WriteBytes(thornOptions, "1\r\n");
    // A number, the quoted server name, then the comment as a quoted field holding a CR LF, then
    // another number.
    WriteBytes(folders.data("48", "Thornwick", ".dat"), "12,\"Highpass Hold\"\r\n\"Bank: 3 pp\r\nGuild: none\",4\r\n");
    auto window = StartWindow(folders);

    auto* list = Find<QListWidget>(window.get(), "lstChar");
    auto* server = Find<QLabel>(window.get(), "lblServer");
    auto* setServer = Find<QPushButton>(window.get(), "cmdSetServer");
    auto* comment = Find<QPlainTextEdit>(window.get(), "txtExtra");

    // The label shows the name from the data file, and a known server hides the Set Server button.
    QCOMPARE(server->text(), QString("Tarren Vale"));
    QVERIFY(setServer->isHidden());
    // The CR LF inside the quoted comment comes back as a single newline.
    QCOMPARE(comment->toPlainText(), QString("Bank: 3 pp\nGuild: none"));
    QCOMPARE(BoxStates(window.get())[0], Qt::Checked);

    // Mira has no files yet: both are made, empty, and nothing is ticked.
    list->setCurrentRow(1);
    QCOMPARE(window->CharName, std::string("Mira"));
    QCOMPARE(window->ServerNumber, std::string("05"));
    // An unknown number is shown in brackets, and the button to name it appears.
    QCOMPARE(server->text(), QString("Unknown Server (05)"));
    QVERIFY(!setServer->isHidden());
    QVERIFY(comment->toPlainText().isEmpty());
    QCOMPARE(ReadBytes(folders.data("05", "Mira", ".dat")), std::string());
    QCOMPARE(ReadBytes(folders.data("05", "Mira", ".cfg")), std::string());
    for (Qt::CheckState state : BoxStates(window.get()))
        QCOMPARE(state, Qt::Unchecked);
    // And nothing else: the class its log shows (Alchemy: a Shaman) is kept
    // by the next run, not by looking.
    for (const char* extension : {".cls", ".lck"})
        QVERIFY2(!fs::exists(folders.data("05", "Mira", extension)), extension);

    // Going back reloads Thornwick's ticked box from its file; neither options file was written by
    // the selections.
    list->setCurrentRow(0);
    QCOMPARE(BoxStates(window.get())[0], Qt::Checked);
    QCOMPARE(ReadBytes(thornOptions), std::string("1\r\n"));
    QCOMPARE(ReadBytes(folders.data("05", "Mira", ".cfg")), std::string());
}

void FrmMainTest::optionFileStatesBecomeBoxStates_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("states");
    // Values 0, 1 and 2 become unticked, ticked and greyed; lines past the file's end count as 0.
    QTest::newRow("only Clear Log") << QByteArray("1\r\n") << QList<int>{1, 0, 0, 0, 0, 0, 0};
    QTest::newRow("greyed") << QByteArray("0\r\n2\r\n1\r\n0\r\n0\r\n2\r\n") << QList<int>{0, 2, 1, 0, 0, 2, 0};
    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2.
    QTest::newRow("halves round to even") << QByteArray("0.5\r\n1.5\r\n2.5\r\n") << QList<int>{0, 2, 2, 0, 0, 0, 0};
    // Out-of-range numbers, words, negatives and quoted text all become unticked; only the sixth
    // line, 1, ticks its box.
    QTest::newRow("garbage") << QByteArray("7\r\nabc\r\n-1\r\n\"x\"\r\n3\r\n1\r\n") << QList<int>{0, 0, 0, 0, 0, 1, 0};
    QTest::newRow("Keep Log") << QByteArray("0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n") << QList<int>{0, 0, 0, 1, 0, 0, 1};
    // A hand-edited file may tick both; the boxes show what it says.
    QTest::newRow("both logs") << QByteArray("1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n") << QList<int>{1, 0, 0, 0, 0, 0, 2};
}

void FrmMainTest::optionFileStatesBecomeBoxStates() {
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, states);
    Folders folders;
    folders.StoreDirectory(folders.game());
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), file.toStdString());
    auto window = StartWindow(folders);
    // Maps the 0, 1 and 2 of the table rows to box states.
    const Qt::CheckState byState[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    const auto shown = BoxStates(window.get());
    for (std::size_t i = 0; i < shown.size(); ++i)
        QCOMPARE(shown[i], byState[states[static_cast<int>(i)]]);
    // Loading the options never rewrites the file, whatever it held.
    QCOMPARE(ReadBytes(folders.data("48", "Thornwick", ".cfg")), file.toStdString());
}

void FrmMainTest::userClickOnBoxWritesEveryOption() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    const fs::path options = folders.data("48", "Thornwick", ".cfg");
    auto window = StartWindow(folders);
    // The window made the options file, but empty.
    QCOMPARE(ReadBytes(options), std::string());

    ClickIndicator(Find<QCheckBox>(window.get(), "chkKills"));
    // A user change writes all seven lines, not just the changed one.
    QCOMPARE(ReadBytes(options), std::string("0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n"));
    ClickIndicator(Find<QCheckBox>(window.get(), "chkClear"));
    QCOMPARE(ReadBytes(options), std::string("1\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n"));

    // The keyboard counts as the user too; a greyed box is ticked by a click.
    WriteBytes(options, "0\r\n0\r\n0\r\n0\r\n2\r\n0\r\n");
    // Selecting another row and coming back reloads the file just written by hand.
    Find<QListWidget>(window.get(), "lstChar")->setCurrentRow(1);
    Find<QListWidget>(window.get(), "lstChar")->setCurrentRow(0);
    auto* faction = Find<QCheckBox>(window.get(), "chkFact");
    faction->setFocus();
    // Space on a greyed box ticks it fully, and the file then stores 1 rather than 2.
    QTest::keyClick(faction, Qt::Key_Space);
    QCOMPARE(faction->checkState(), Qt::Checked);
    QCOMPARE(ReadBytes(options), std::string("0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n"));
    ClickIndicator(faction);
    QCOMPARE(ReadBytes(options), std::string("0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"));
}

void FrmMainTest::clearLogAndKeepLogExcludeEachOther() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    const fs::path options = folders.data("48", "Thornwick", ".cfg");
    // Both ticked by a hand edit (Keep Log greyed): the boxes show it until
    // the user chooses.
    WriteBytes(options, "1\r\n0\r\n0\r\n1\r\n0\r\n0\r\n2\r\n");
    auto window = StartWindow(folders);
    auto* clear = Find<QCheckBox>(window.get(), "chkClear");
    auto* keep = Find<QCheckBox>(window.get(), "chkKeep");
    QCOMPARE(keep->checkState(), Qt::PartiallyChecked);

    // Ticking Keep Log unticks Clear Log, and the file records both changes at once.
    ClickIndicator(keep);
    QCOMPARE(keep->checkState(), Qt::Checked);
    QCOMPARE(clear->checkState(), Qt::Unchecked);
    QCOMPARE(ReadBytes(options), std::string("0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n"));

    // Ticking Clear Log unticks Keep Log in the same way.
    ClickIndicator(clear);
    QCOMPARE(clear->checkState(), Qt::Checked);
    QCOMPARE(keep->checkState(), Qt::Unchecked);
    QCOMPARE(ReadBytes(options), std::string("1\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n"));

    // Unticking one leaves the other alone: neither is a choice too.
    ClickIndicator(clear);
    QCOMPARE(keep->checkState(), Qt::Unchecked);
    QCOMPARE(ReadBytes(options), std::string("0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n"));
    // Its access key, which clicks the box a moment later.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Alt+L is Keep Log's access key; the box changes only after events are processed, hence QTRY.
    QTest::keyClick(window->windowHandle(), Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(keep->checkState(), Qt::Checked);
    QCOMPARE(ReadBytes(options), std::string("0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n"));
}

void FrmMainTest::commentBoxRefusesQuotesAndWhatLatin1Lacks() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    auto* comment = Find<QPlainTextEdit>(window.get(), "txtExtra");
    comment->setFocus();

    // The two double quotes are dropped as they are typed.
    QTest::keyClicks(comment, "say \"hi\"");
    // A key event carrying the euro sign, which Latin-1 lacks and the box drops, then one carrying
    // e acute, which it keeps.
    QKeyEvent euro(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x20AC)));
    QApplication::sendEvent(comment, &euro);
    QKeyEvent eAcute(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0xE9)));
    QApplication::sendEvent(comment, &eAcute);
    QCOMPARE(comment->toPlainText(), QString("say hi\u00e9"));

    QGuiApplication::clipboard()->setText(QString("\"quoted\" \u20ac5 caf\u00e9"));
    // Pasted text is filtered the same way: quotes and the euro sign go, the rest stays.
    QTest::keyClick(comment, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(comment->toPlainText(), QString("say hi\u00e9quoted 5 caf\u00e9"));

    // What is kept reaches the sheet data file as Latin-1, lines ending in CR LF.
    QTest::keyClick(comment, Qt::Key_Return);
    QTest::keyClicks(comment, "end");
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    const std::string data = ReadBytes(folders.data("48", "Thornwick", ".dat"));
    // The comment is written as a quoted field followed by a comma, with e acute as the single
    // byte 0xE9.
    QVERIFY2(data.find("\"say hi\xe9quoted 5 caf\xe9\r\nend\",") != std::string::npos, data.c_str());
}

void FrmMainTest::sheetDisplayTakesNoTyping() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    auto* display = Find<QPlainTextEdit>(window.get(), "txtDisp");
    const QString sheet = display->toPlainText();
    QVERIFY(!sheet.isEmpty());

    // Typing, deleting, Enter and paste all leave the sheet as the run wrote it.
    display->setFocus();
    QTest::keyClicks(display, "xyz\"");
    QTest::keyClick(display, Qt::Key_Backspace);
    QTest::keyClick(display, Qt::Key_Delete);
    QTest::keyClick(display, Qt::Key_Return);
    QGuiApplication::clipboard()->setText("pasted");
    QTest::keyClick(display, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(display->toPlainText(), sheet);

    // Ctrl+C still copies.
    display->selectAll();
    QTest::keyClick(display, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), sheet);
}

void FrmMainTest::generateByButtonShowsSheetAndUnlocks() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // A greyed Clear Log counts as ticked: the run empties the log.
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), "2\r\n");
    auto window = StartWindow(folders);
    auto* bar = Find<QWidget>(window.get(), "shpBar");
    auto* loading = Find<QLabel>(window.get(), "lblLoad");
    auto* display = Find<QPlainTextEdit>(window.get(), "txtDisp");
    WidthRecorder recorder(bar);
    display->setPlainText("old content");

    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    // Locked at once, with the sheet box left alone and emptied.
    for (const Member& member : kControlSet)
        QVERIFY2(IsEnabled(window.get(), member.name) == !member.runLocks, member.name);
    QVERIFY(loading->isVisible());
    QVERIFY(display->toPlainText().isEmpty());

    QTRY_VERIFY(!window->IsRunning());
    for (const Member& member : kControlSet)
        QVERIFY2(IsEnabled(window.get(), member.name), member.name);
    QVERIFY(!loading->isVisible());
    // The bar is back to zero width once the run ends.
    QCOMPARE(bar->width(), 0);
    const fs::path report = folders.data("48", "Thornwick", ".txt");
    QVERIFY(fs::exists(report));
    QCOMPARE(display->toPlainText(), DisplayedSheet(report));
    QVERIFY(display->toPlainText().contains("Thornwick"));
    // The log was emptied because Clear Log counted as ticked.
    QCOMPARE(ReadBytes(folders.game() / "eqlog_48_Thornwick.txt"), std::string());

    // The bar grew line by line to its full width, then went back to nothing.
    QVERIFY2(recorder.widths.size() > 3, qPrintable(QString::number(recorder.widths.size())));
    // Full width is that of the bar's background.
    const int full = Find<QWidget>(window.get(), "shpBarBkg")->width();
    QCOMPARE(recorder.widths.last(), 0);
    // Every recorded width grows on the one before, the last but one equals the full width, and
    // the last is 0.
    QCOMPARE(recorder.widths.at(recorder.widths.size() - 2), full);
    for (int i = 1; i < recorder.widths.size() - 1; ++i)
        QVERIFY(recorder.widths.at(i) > recorder.widths.at(i - 1));
    QCOMPARE(loading->text(), QString("LOADING, PLEASE WAIT... (100%)"));
}

void FrmMainTest::generateByDoubleClickRunsThatCharacter() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    auto* list = Find<QListWidget>(window.get(), "lstChar");
    // A double click selects the row and starts a run for it, without the Generate button.
    DoubleClickRow(list, 1);
    QCOMPARE(window->CharName, std::string("Mira"));
    QTRY_VERIFY(!window->IsRunning());
    // The log was found by its own name, with its one-digit server number.
    const fs::path report = folders.data("05", "Mira", ".txt");
    QVERIFY(fs::exists(report));
    QCOMPARE(Find<QPlainTextEdit>(window.get(), "txtDisp")->toPlainText(), DisplayedSheet(report));
    // Only the double-clicked character's report is written.
    QVERIFY(!fs::exists(folders.data("48", "Thornwick", ".txt")));
}

void FrmMainTest::failedRunShowsTheErrorAndUnlocks() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // A hand-edited sheet data file too short to hold a comment: selecting
    // says nothing, the run names the file.
    WriteBytes(folders.data("48", "Thornwick", ".dat"), "5\r\n");
    auto window = StartWindow(folders);
    // Selecting such a file shows no message and leaves the comment box empty.
    QCOMPARE(ModalBoxes::Count(), 0);
    QVERIFY(Find<QPlainTextEdit>(window.get(), "txtExtra")->toPlainText().isEmpty());

    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    // The run's failure shows exactly one message, which names the data file.
    QCOMPARE(ModalBoxes::Count(), 1);
    QVERIFY2(ModalBoxes::LastText().contains("Skills_48_Thornwick.dat"), qPrintable(ModalBoxes::LastText()));
    for (const Member& member : kControlSet)
        QVERIFY2(IsEnabled(window.get(), member.name), member.name);
    QVERIFY(!Find<QLabel>(window.get(), "lblLoad")->isVisible());
    QCOMPARE(Find<QWidget>(window.get(), "shpBar")->width(), 0);

    // The log is gone: the message names it.
    fs::remove(folders.game() / "eqlog_48_Thornwick.txt");
    WriteBytes(folders.data("48", "Thornwick", ".dat"), "");
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    QCOMPARE(ModalBoxes::Count(), 2);
    QVERIFY2(ModalBoxes::LastText().contains("eqlog_48_Thornwick.txt"), qPrintable(ModalBoxes::LastText()));
    QVERIFY(IsEnabled(window.get(), "cmdGenerate"));
}

void FrmMainTest::setDirectoryCancelChangesNothing() {
    Folders folders;
    // The settings file holds the folder, then 1 and 0.
    const std::string stored = "\"" + folders.game().string() + "\"\r\n1\r\n0\r\n";
    WriteBytes(folders.settings(), stored);
    auto window = StartWindow(folders);
    auto* list = Find<QListWidget>(window.get(), "lstChar");
    // Mira selected, so the checks below can show the selection survives.
    list->setCurrentRow(1);

    const QString server = Find<QLabel>(window.get(), "lblServer")->text();
    // Nothing changes until a folder is chosen: the window stays in sight
    // behind the dialog, its list and selection as they were.
    window->findChild<QAction*>("mnuSet")->trigger();
    // The window stays visible while the dialog is open.
    QVERIFY(window->isVisible());
    QCOMPARE(list->count(), 2);
    frmSetDir* dialog = OpenDirectoryDialog(*window);
    QVERIFY(dialog);
    QSignalSpy ended(window.get(), &frmMain::programEnded);
    QTest::mouseClick(Find<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);

    QCOMPARE(ended.count(), 0);
    QVERIFY(window->isVisible());
    // Cancel from an open window neither ends the program nor touches the settings, list,
    // selection or server label.
    QCOMPARE(ReadBytes(folders.settings()), stored);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(window->CharName, std::string("Mira"));
    QCOMPARE(Find<QLabel>(window.get(), "lblServer")->text(), server);
}

void FrmMainTest::setDirectoryOkListsOnlyTheNewFolder() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    const fs::path other = folders.root.path() / "other";
    WriteBytes(other / "eqlog_12_Zed.txt", "");
    auto window = StartWindow(folders);
    // The stored box states are those of the character selected when OK is pressed.
    ClickIndicator(Find<QCheckBox>(window.get(), "chkSpoiler"));

    window->findChild<QAction*>("mnuSet")->trigger();
    frmSetDir* dialog = OpenDirectoryDialog(*window);
    QVERIFY(OpenDirectory(dialog, ToQString(other)));
    QTest::mouseClick(Find<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

    QCOMPARE(ReadBytes(folders.settings()), "\"" + other.string() + "\"\r\n0\r\n1\r\n");
    // The new folder gets its own data folder, and the list holds only its one character.
    QVERIFY(fs::is_directory(other / "Tabrinth"));
    auto* list = Find<QListWidget>(window.get(), "lstChar");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QString("Zed"));
    QCOMPARE(window->EqDirectory, other);
    // Server 12 is not known, so its number is shown in brackets.
    QCOMPARE(Find<QLabel>(window.get(), "lblServer")->text(), QString("Unknown Server (12)"));
    // Zed's own options, not Thornwick's.
    for (Qt::CheckState state : BoxStates(window.get()))
        QCOMPARE(state, Qt::Unchecked);
}

void FrmMainTest::exitStoresTheFolderAlone() {
    Folders folders;
    // The two numbers after the folder are dropped on exit.
    WriteBytes(folders.settings(), "\"" + folders.game().string() + "\"\r\n1\r\n1\r\n");
    auto window = StartWindow(folders);
    QSignalSpy ended(window.get(), &frmMain::programEnded);
    window->findChild<QAction*>("mnuExit")->trigger();
    QCOMPARE(ended.count(), 1);
    QVERIFY(!window->isVisible());
    // Only the quoted folder line remains.
    QCOMPARE(ReadBytes(folders.settings()), "\"" + folders.game().string() + "\"\r\n");
}

void FrmMainTest::closingDuringRunWaitsForIt() {
    Folders folders;
    WriteBytes(folders.settings(), "\"" + folders.game().string() + "\"\r\n0\r\n0\r\n");
    auto window = StartWindow(folders);
    QSignalSpy ended(window.get(), &frmMain::programEnded);
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    // The run is still going right after the click.
    QVERIFY(window->IsRunning());
    // The run's end comes through the event loop, which has not run yet.
    QVERIFY(!window->close());
    QCOMPARE(ended.count(), 0);

    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!window->IsRunning());
    // The run finished and wrote its report before the program ended.
    QVERIFY(fs::exists(folders.data("48", "Thornwick", ".txt")));
    QCOMPARE(ReadBytes(folders.settings()), "\"" + folders.game().string() + "\"\r\n");
}

void FrmMainTest::missingGameFolderGivesEmptyCatalogue() {
    Folders folders;
    // A stored folder that does not exist.
    folders.StoreDirectory(folders.root.path() / "gone");
    auto window = StartWindow(folders);
    QVERIFY(window->isVisible());
    // One message that names the missing folder; the window still opens, with no characters.
    QCOMPARE(ModalBoxes::Count(), 1);
    QVERIFY2(ModalBoxes::LastText().contains("gone"), qPrintable(ModalBoxes::LastText()));
    QCOMPARE(window->catalogue().Count(), std::size_t{0});
    QVERIFY(!IsEnabled(window.get(), "cmdGenerate"));
    // Set Directory stays usable, so another folder can be chosen.
    QVERIFY(IsEnabled(window.get(), "mnuSet"));

    // Set Directory opens where the folder used to be.
    window->findChild<QAction*>("mnuSet")->trigger();
    frmSetDir* dialog = OpenDirectoryDialog(*window);
    QVERIFY(dialog);
    // The dialog opens at the missing folder's parent.
    QCOMPARE(dialog->Path(), ToQString(folders.root.path()));
}

void FrmMainTest::failedStepsOfOkAreToldOnceAndTheDialogCloses() {
    Folders folders;
    // The settings file cannot be replaced and the data folder cannot be made.
    fs::create_directories(folders.settings() / "in the way");
    // A file where the data folder would be made, so it cannot be created.
    WriteBytes(folders.game() / "Tabrinth", "a file where the data folder goes");
    frmMain window(folders.program());
    window.Start();
    frmSetDir* dialog = OpenDirectoryDialog(window);
    QVERIFY(dialog);
    QVERIFY(OpenDirectory(dialog, ToQString(folders.game())));
    QTest::mouseClick(Find<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

    // The dialog closed despite both failures.
    QVERIFY(!OpenDirectoryDialog(window));
    QVERIFY(window.isVisible());
    const QString told = ModalBoxes::LastText();
    // One message tells both failures: the settings file by name and the data folder.
    QVERIFY2(told.contains("tabrinth.cfg") && told.contains("data folder"), qPrintable(told));
    // The chosen folder still serves for this session.
    QCOMPARE(window.EqDirectory, folders.game());
    QCOMPARE(window.catalogue().Count(), std::size_t{2});
}

QTEST_MAIN(FrmMainTest)
#include "frm_main_test.moc"
