// The window against names, texts and folders it cannot use as they are:
// they are told in a message box, nothing runs with them, and the window
// stays up and usable.

#include "core/character_files.h"
#include "core/run_commit.h"
#include "text/file_names.h"
#include "ui/frm_main.h"
#include "ui/frm_set_dir.h"
#include "ui/modal_boxes.h"
#include "ui_test_support.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#ifndef _WIN32
#include <unistd.h>
#endif

using namespace tabrinth;
using namespace tabrinth::uitest;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

void Click(QObject* window, const char* button) {
    QTest::mouseClick(Find<QPushButton>(window, button), Qt::LeftButton);
}

QStringList ListedNames(const frmMain& window) {
    QStringList names;
    auto* list = Find<QListWidget>(&window, "lstChar");
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Set Directory, then OK on the folder, as a person would choose it.
void ChooseFolder(frmMain& window, const fs::path& folder) {
    window.findChild<QAction*>("mnuSet")->trigger();
    frmSetDir* dialog = OpenDirectoryDialog(window);
    QVERIFY(dialog);
    QVERIFY(OpenDirectory(dialog, ToQString(folder)));
    Click(dialog, "cmdOK");
}

} // namespace

class HostileInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ModalBoxes::SetUnattended(true); }
    void init() { ModalBoxes::Reset(); }

    void nameBeyondAsciiListsGeneratesAndDeletes();
    void logsWithNamesThatCannotNameFilesArePassedOverAndTold();
    void commentTheFilesCannotHoldRunsNothing_data();
    void commentTheFilesCannotHoldRunsNothing();
    void folderWhoseDataFolderCannotBeCheckedIsTold();
    void folderThatCanBeListedButNotEnteredIsTold();
    void interruptedRunIsCompletedOnTheWorker();
};

void HostileInputTest::nameBeyondAsciiListsGeneratesAndDeletes() {
    Folders folders(false);
    const std::string zoe = "Zo\xc3\xab"; // as a UTF-8 system names the file
    fs::copy_file(fs::path(TABRINTH_TEST_DATA) / "sample-game" / "eqlog_48_Thornwick.txt",
                  folders.game() / PathFromText("eqlog_48_" + zoe + ".txt"));
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    QCOMPARE(ListedNames(*window), QStringList{QString("Zo\u00eb")});
    QCOMPARE(window->CharName, zoe);

    Click(window.get(), "cmdGenerate");
    QTRY_VERIFY(!window->IsRunning());
    QCOMPARE(ModalBoxes::Count(), 0);
    const fs::path report = folders.data("48", zoe, ".txt");
    QVERIFY(fs::exists(report));
    // The sheet is Latin-1 text, and shows the name as it is spelt.
    QVERIFY(ReadBytes(report).starts_with("Zo\xeb\r\n"));
    QVERIFY(Find<QPlainTextEdit>(window.get(), "txtDisp")->toPlainText().startsWith("Zo\u00eb\n"));

    ModalBoxes::SetNextAnswer(QMessageBox::Yes);
    Click(window.get(), "cmdDelete");
    for (const char* extension : {".dat", ".txt", ".cfg", ".kll"})
        QVERIFY2(!fs::exists(folders.data("48", zoe, extension)), extension);
    QVERIFY(fs::exists(folders.game() / PathFromText("eqlog_48_" + zoe + ".txt")));
    // Her log is still there, so she stays listed, her files gone.
    QCOMPARE(window->catalogue().Count(), std::size_t{1});
}

void HostileInputTest::logsWithNamesThatCannotNameFilesArePassedOverAndTold() {
#ifdef _WIN32
    QSKIP("Windows itself refuses quotes, colons and control characters in file names");
#endif
    Folders folders;
    for (const char* name : {"eqlog_48_Bo\"b.txt", "eqlog_48_a:b.txt", "eqlog_48_x..y.txt", "eqlog_48_Tab\tby.txt"})
        WriteBytes(folders.game() / name, "");
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    QCOMPARE(ListedNames(*window), (QStringList{"Thornwick", "Mira"}));
    QCOMPARE(ModalBoxes::Count(), 1);
    const QString told = ModalBoxes::LastText();
    QVERIFY2(told.contains("eqlog_48_Bo\"b.txt: the character name cannot hold a double quote"), qPrintable(told));
    QVERIFY2(told.contains("eqlog_48_a:b.txt") && told.contains("eqlog_48_x..y.txt"), qPrintable(told));
    // The others run as usual.
    Click(window.get(), "cmdGenerate");
    QTRY_VERIFY(!window->IsRunning());
    QCOMPARE(ModalBoxes::Count(), 1);
    QVERIFY(fs::exists(folders.data("48", "Thornwick", ".txt")));
}

void HostileInputTest::commentTheFilesCannotHoldRunsNothing_data() {
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("told");
    // Typing filters the quote and what Latin-1 lacks; text set otherwise
    // (a hand-edited sheet data file, an input method) is caught before the run.
    QTest::newRow("double quote") << QString("say \"hi\"") << QString("cannot hold a double quote");
    QTest::newRow("tab") << QString("a\tb") << QString("cannot hold a tab");
    QTest::newRow("other control") << QString("bell\a") << QString("cannot hold a tab or another control");
    QTest::newRow("outside Latin-1") << QString("euro \u20ac") << QString("can only hold Western European");
}

void HostileInputTest::commentTheFilesCannotHoldRunsNothing() {
    QFETCH(QString, comment);
    QFETCH(QString, told);
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    const std::string log = ReadBytes(folders.game() / "eqlog_48_Thornwick.txt");
    Find<QPlainTextEdit>(window.get(), "txtExtra")->setPlainText(comment);
    Click(window.get(), "cmdGenerate");
    QVERIFY(!window->IsRunning());
    QCOMPARE(ModalBoxes::Count(), 1);
    QVERIFY2(ModalBoxes::LastText().startsWith("The comment " + told), qPrintable(ModalBoxes::LastText()));
    QVERIFY(!fs::exists(folders.data("48", "Thornwick", ".txt")));
    QCOMPARE(ReadBytes(folders.data("48", "Thornwick", ".dat")), std::string());
    QCOMPARE(ReadBytes(folders.game() / "eqlog_48_Thornwick.txt"), log);
    QVERIFY(Find<QPushButton>(window.get(), "cmdGenerate")->isEnabled());

    // Line breaks are no fault: they are stored as CR LF.
    Find<QPlainTextEdit>(window.get(), "txtExtra")->setPlainText("one\ntwo");
    Click(window.get(), "cmdGenerate");
    QTRY_VERIFY(!window->IsRunning());
    QCOMPARE(ModalBoxes::Count(), 1);
    QVERIFY(ReadBytes(folders.data("48", "Thornwick", ".dat")).find("\"one\r\ntwo\"") != std::string::npos);
}

// A data folder that cannot even be looked at (here a symbolic link to
// itself, which fails for root as well) is told; the window stays up.
void HostileInputTest::folderWhoseDataFolderCannotBeCheckedIsTold() {
#ifdef _WIN32
    QSKIP("the data folder that cannot be checked is a symbolic link to itself, which Wine cannot make");
#endif
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    const fs::path looped = folders.root.path() / "looped";
    fs::create_directories(looped);
    fs::copy_file(folders.game() / "eqlog_48_Thornwick.txt", looped / "eqlog_48_Thornwick.txt");
    fs::create_symlink("Tabrinth", looped / "Tabrinth");

    ChooseFolder(*window, looped);
    QVERIFY(window->isVisible());
    QVERIFY2(ModalBoxes::LastText().contains("the data folder cannot be created"), qPrintable(ModalBoxes::LastText()));
    QTRY_VERIFY(!window->IsRunning());
    QCOMPARE(ListedNames(*window), QStringList{"Thornwick"});
    QVERIFY(window->findChild<QAction*>("mnuSet")->isEnabled());
}

void HostileInputTest::folderThatCanBeListedButNotEnteredIsTold() {
#ifdef _WIN32
    QSKIP("a folder that can be listed but not entered is a POSIX file mode");
#else
    if (geteuid() == 0)
        QSKIP("root ignores file modes");
#endif
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    const fs::path closed = folders.root.path() / "closed";
    fs::create_directories(closed);
    fs::copy_file(folders.game() / "eqlog_48_Thornwick.txt", closed / "eqlog_48_Thornwick.txt");
    fs::permissions(closed, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    ChooseFolder(*window, closed);
    fs::permissions(closed, fs::perms::owner_all);
    QVERIFY(window->isVisible());
    QVERIFY2(ModalBoxes::LastText().contains("the data folder cannot be created"), qPrintable(ModalBoxes::LastText()));
    QTRY_VERIFY(!window->IsRunning());
    QVERIFY(window->findChild<QAction*>("mnuSet")->isEnabled());
}

// Completing a run a crash interrupted may wait for the game and move much
// of the log: it happens on the worker, the window locked meanwhile, and the
// boxes show the completed files.
void HostileInputTest::interruptedRunIsCompletedOnTheWorker() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    const CharacterFiles files = MakeCharacterFiles(folders.game(), "48", "Thornwick");
    fs::create_directories(files.dataFolder);
    WriteBytes(files.sheetData, "12,\"Highpass Hold\"\r\n\"Before\",0\r\n");
    PrepareCommit(files, {{files.sheetData, "12,\"Highpass Hold\"\r\n\"Recovered\",0\r\n"}}, std::nullopt);
    QVERIFY(fs::exists(files.journal));

    auto window = StartWindow(folders);
    QVERIFY(window->IsRunning());
    for (const char* control : {"lstChar", "cmdGenerate", "cmdDelete", "txtExtra", "chkClear"})
        QVERIFY2(!Find<QWidget>(window.get(), control)->isEnabled(), control);
    QVERIFY(!window->findChild<QAction*>("mnuSet")->isEnabled());
    QTRY_VERIFY(!window->IsRunning());
    QCOMPARE(Find<QPlainTextEdit>(window.get(), "txtExtra")->toPlainText(), QString("Recovered"));
    QVERIFY(!fs::exists(files.journal));
    QVERIFY(Find<QWidget>(window.get(), "cmdGenerate")->isEnabled());
    QCOMPARE(ModalBoxes::Count(), 0);
}

QTEST_MAIN(HostileInputTest)
#include "hostile_input_test.moc"
