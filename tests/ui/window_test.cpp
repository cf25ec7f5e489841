// The main window as a player keeps it open: it grows, remembers where it
// was, explains its first start, lists new logs by itself and says why a
// section stays empty.
#include "frontend/program_folder.h"
#include "ui/frm_main.h"
#include "ui/frm_set_dir.h"
#include "ui/modal_boxes.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

using namespace tabrinth;
using namespace tabrinth::uitest;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

namespace {


} // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ModalBoxes::SetUnattended(true); }
    void init() { ModalBoxes::Reset(); }

    void theSheetAndTheFeedTakeTheRoom();
    void ctrlTabTurnsTheTabsFromAnywhere();
    void sizeAndPlaceAreRemembered();
    void firstStartOffersTheFolderFound();
    void firstStartListsSeveralFoldersWithTheirCharacters();
    void aNewLogIsListedKeepingTheSelection();
    void tallyBoxesWithoutCountingAreExplained();
    void firstClearLogTickOffersKeepLog();
};

void WindowTest::theSheetAndTheFeedTakeTheRoom() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    auto* sheet = Find<QPlainTextEdit>(window.get(), "txtDisp");
    auto* views = Find<QTabWidget>(window.get(), "tabViews");
    auto* feed = Find<QListWidget>(window.get(), "lstFeed");
    auto* generate = Find<QPushButton>(window.get(), "cmdGenerate");
    const QSize first = window->size();
    const QRect sheetBefore = sheet->geometry(), viewsBefore = views->geometry(), generateBefore = generate->geometry();
    const QSize feedBefore = feed->size();
    QCOMPARE(window->minimumSize(), first);
    // Every tab shows in full at the first size, none behind scroll arrows.
    const QTabBar* tabs = views->tabBar();
    QVERIFY2(tabs->tabRect(tabs->count() - 1).right() < tabs->width(),
             qPrintable(QString("last tab ends at %1 of %2").arg(tabs->tabRect(tabs->count() - 1).right()).arg(tabs->width())));

    window->resize(first + QSize(400, 300));
    QTRY_COMPARE(window->size(), first + QSize(400, 300));
    QCOMPARE(sheet->height(), sheetBefore.height() + 300);
    QCOMPARE(sheet->width(), sheetBefore.width() + 200);
    QCOMPARE(views->height(), viewsBefore.height() + 300);
    QCOMPARE(views->x(), viewsBefore.x() + 200);
    QCOMPARE(views->width(), viewsBefore.width() + 200);
    // The feed and the other views fill their tab.
    QCOMPARE(feed->size(), feedBefore + QSize(200, 300));
    // The controls above keep their places.
    QCOMPARE(generate->geometry(), generateBefore);
    QVERIFY(Find<QWidget>(window.get(), "lblLoad")->y() >= sheet->geometry().bottom());
}

// The keyboard reaches the tabs with the focus in the list of characters, where
// it stays, and wraps round at either end.
void WindowTest::ctrlTabTurnsTheTabsFromAnywhere() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    auto* views = Find<QTabWidget>(window.get(), "tabViews");
    auto* list = Find<QListWidget>(window.get(), "lstChar");
    window->activateWindow();
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(views->currentIndex(), 0);
    // Through the window, as the platform delivers keys: shortcuts and all.
    QWindow* keys = window->windowHandle();
    QTest::keyClick(keys, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(views->currentIndex(), 1);
    QTest::keyClick(keys, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(keys, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(views->currentIndex(), views->count() - 1);
    QVERIFY(list->hasFocus());
}

void WindowTest::sizeAndPlaceAreRemembered() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    QSize grown;
    {
        auto window = StartWindow(folders);
        grown = window->size() + QSize(120, 80);
        window->resize(grown);
        QTRY_COMPARE(window->size(), grown);
        window->findChild<QAction*>("mnuExit")->trigger();
    }
    auto again = StartWindow(folders);
    QTRY_COMPARE(again->size(), grown);
    // The settings file itself still holds the folder alone.
    QCOMPARE(ReadBytes(folders.settings()), "\"" + folders.game().string() + "\"\r\n");
}

// One game folder found: the player is told where and with how many
// characters, and one answer uses it.
void WindowTest::firstStartOffersTheFolderFound() {
#ifdef _WIN32
    QSKIP("on Windows the search looks at the fixed drives, not at a home folder");
#endif
    FakeHome home;
    // The pre-login log names no character: two are counted, as listed.
    const fs::path game =
        home.Install(".wine", {"eqlog_48_Thornwick.txt", "eqlog_Mira_xegony.txt", "eqlog_prelogin.txt"});
    Folders folders(false);
    frmMain window(folders.program());
    ModalBoxes::SetNextAnswer(QMessageBox::Yes);
    window.Start();
    QCOMPARE(ModalBoxes::LastText(), "Found EverQuest at " + ToQString(game) + " with 2 characters.");
    QVERIFY(window.isVisible());
    QCOMPARE(window.catalogue().Count(), std::size_t{2});
    QCOMPARE(ReadBytes(folders.settings()), "\"" + game.string() + "\"\r\n0\r\n0\r\n");

    // "Choose Another Folder" opens the folder lists instead.
    Folders other(false);
    frmMain second(other.program());
    ModalBoxes::SetNextAnswer(QMessageBox::No);
    second.Start();
    QVERIFY(OpenDirectoryDialog(second));
    QVERIFY(!fs::exists(other.settings()) || ReadBytes(other.settings()).empty());
}

void WindowTest::firstStartListsSeveralFoldersWithTheirCharacters() {
#ifdef _WIN32
    QSKIP("on Windows the search looks at the fixed drives, not at a home folder");
#endif
    FakeHome home;
    home.Install(".wine", {});
    const fs::path played = home.Install("Games/everquest", {"eqlog_48_Thornwick.txt"});
    Folders folders(false);
    frmMain window(folders.program());
    window.Start();
    frmSetDir* dialog = OpenDirectoryDialog(window);
    QVERIFY(dialog);
    auto* found = Find<QListWidget>(dialog, "lstFound");
    QCOMPARE(found->count(), 2);
    // The folder with logs comes first and is opened.
    QVERIFY2(found->item(0)->text().endsWith("(1 character)"), qPrintable(found->item(0)->text()));
    QVERIFY(found->item(1)->text().endsWith("(0 characters)"));
    QCOMPARE(dialog->Path(), ToQString(played));
}

void WindowTest::aNewLogIsListedKeepingTheSelection() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    auto* list = Find<QListWidget>(window.get(), "lstChar");
    const int before = list->count();
    list->setCurrentRow(1);
    const QString selected = list->currentItem()->text();

    // The first /log on of a new character, in the Logs folder made for it.
    fs::create_directories(folders.game() / "Logs");
    WriteBytes(folders.game() / "Logs" / "eqlog_Aaron_xegony.txt", "");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), before + 1, 5000);
    QCOMPARE(list->currentItem()->text(), selected);
    QCOMPARE(window->CharName, selected.toStdString());
}

void WindowTest::tallyBoxesWithoutCountingAreExplained() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    auto window = StartWindow(folders);
    auto* hint = Find<QLabel>(window.get(), "lblCountHint");
    QVERIFY(hint->isHidden());
    ClickIndicator(Find<QCheckBox>(window.get(), "chkKills"));
    QVERIFY(!hint->isHidden());
    QCOMPARE(hint->text(), QString("Kills, Faction and Time count only with Keep Log or Clear Log"));

    // After a run the feed says it too, where the player looks for the kills.
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    auto* feed = Find<QListWidget>(window.get(), "lstFeed");
    QVERIFY(feed->count() > 0);
    QCOMPARE(feed->item(feed->count() - 1)->text(), "[Thornwick] " + hint->text());

    ClickIndicator(Find<QCheckBox>(window.get(), "chkKeep"));
    QVERIFY(hint->isHidden());
}

void WindowTest::firstClearLogTickOffersKeepLog() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    auto window = StartWindow(folders);
    auto* clear = Find<QCheckBox>(window.get(), "chkClear");
    auto* keep = Find<QCheckBox>(window.get(), "chkKeep");

    // Taking the offer ticks Keep Log instead, and the file says so.
    ModalBoxes::SetNextAnswer(QMessageBox::Yes);
    ClickIndicator(clear);
    QVERIFY(ModalBoxes::LastText().contains("eqlog_48_Thornwick.bak"));
    QVERIFY(!clear->isChecked());
    QVERIFY(keep->isChecked());
    QCOMPARE(ReadBytes(folders.data("48", "Thornwick", ".cfg")), std::string("0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n"));

    // Asked once per character.
    const int asked = ModalBoxes::Count();
    ClickIndicator(clear);
    QCOMPARE(ModalBoxes::Count(), asked);
    QVERIFY(clear->isChecked());

    // "Never ask again" holds for every character.
    auto* list = Find<QListWidget>(window.get(), "lstChar");
    list->setCurrentRow(1);
    ModalBoxes::SetNextAnswer(QMessageBox::NoToAll);
    ClickIndicator(clear);
    QVERIFY(clear->isChecked());
    list->setCurrentRow(2);
    const int before = ModalBoxes::Count();
    if (!clear->isChecked())
        ClickIndicator(clear);
    QCOMPARE(ModalBoxes::Count(), before);
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
