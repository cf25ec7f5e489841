/*
 * Drives the main window with Qt Test to check Save Page: after a Generate run the page is saved
 * where the save dialog points, then its contents, the message naming the file, the name proposed
 * next time and the question before replacing a file are checked. ModalBoxes is given the dialog
 * answers beforehand and records what was shown, so each step sets its answers before triggering
 * the menu action.
 */
#include "ui/frm_main.h"
#include "ui/modal_boxes.h"
#include "ui_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace tabrinth;
using namespace tabrinth::uitest;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Fires the named action directly, as choosing it from the menu would.
void Trigger(QObject* window, const char* action) { Find<QAction>(window, action)->trigger(); }

// Generate may finish later; QTRY_VERIFY waits until the window is no longer running so the saved
// page has the run's data.
void GenerateSelected(frmMain& window) {
    QTest::mouseClick(Find<QPushButton>(&window, "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window.IsRunning());
}

} // namespace

class CharacterPageTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test slot, so queued answers and recorded texts from one test cannot reach
    // the next.
    void init() {
        ModalBoxes::Reset();
        ModalBoxes::SetUnattended(true);
    }
    void savesThePageWhereChosenAndAsksBeforeReplacing();
};

void CharacterPageTest::savesThePageWhereChosenAndAsksBeforeReplacing() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    ClickIndicator(Find<QCheckBox>(window.get(), "chkClear"));
    GenerateSelected(*window);
    const fs::path folder = folders.root.path() / "pages";
    fs::create_directories(folder);

    // A name without its extension gets it; the box names the file and, with
    // no answer, leaves the browser closed.
    ModalBoxes::SetNextSaveFile(ToQString(folder / "mine"));
    Trigger(window.get(), "mnuSavePage");
    const std::string page = ReadBytes(folder / "mine.html");
    QVERIFY(page.find("<h1>Thornwick</h1>") != std::string::npos);
    QVERIFY(page.find("Content-Security-Policy") != std::string::npos);
    QVERIFY2(ModalBoxes::LastText().contains("mine.html"), qPrintable(ModalBoxes::LastText()));

    // The next dialog starts there, with the character's page proposed.
    ModalBoxes::SetNextSaveFile(QString());
    Trigger(window.get(), "mnuSavePage");
    // An empty save name cancels the dialog; only the proposal is checked here: the folder of the
    // last save with the character's name and server.
    QCOMPARE(ModalBoxes::LastProposedFile(), ToQString(folder / "Thornwick_48.html"));

    // A page there already: No keeps it, Yes replaces it.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        WriteBytes(folder / "mine.html", "kept");
        ModalBoxes::SetNextSaveFile(ToQString(folder / "mine.html"));
        ModalBoxes::SetNextAnswer(answer);
        Trigger(window.get(), "mnuSavePage");
        QCOMPARE(ReadBytes(folder / "mine.html") != "kept", answer == QMessageBox::Yes);
    }
}

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(CharacterPageTest)
#include "character_page_test.moc"
