// The main window as a player keeps it open: it grows, remembers where it
// was, explains its first start, lists new logs by itself and says why a
// section stays empty.
#include "frontend/program_folder.h"
#include "ui/frm_main.h"
#include "ui/frm_set_dir.h"
#include "ui/modal_boxes.h"
#include "ui/overview_view.h"
#include "ui/window_settings.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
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

    void theSheetTheListAndTheTabsTakeTheRoom();
    void theOverviewFitsAWindowOf1600Pixels();
    void theProgressBarStandsEmptyBetweenRuns();
    void anEmptySheetPaneSaysWhatShowsTheSheet();
    void generateListsWhatItChangedAndADeathSaysWhose();
    void ctrlTabTurnsTheTabsFromAnywhere();
    void sizeAndPlaceAreRemembered();
    void firstSizeIsAShareOfTheScreenAndKeptSizesScale();
    void firstStartOffersTheFolderFound();
    void firstStartListsSeveralFoldersWithTheirCharacters();
    void aNewLogIsListedKeepingTheSelection();
    void tallyBoxesWithoutCountingAreExplained();
    void firstClearLogTickOffersKeepLog();
};

void WindowTest::theSheetTheListAndTheTabsTakeTheRoom() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    auto* sheet = Find<QPlainTextEdit>(window.get(), "txtDisp");
    auto* views = Find<QTabWidget>(window.get(), "tabViews");
    auto* feed = Find<QListWidget>(window.get(), "lstFeed");
    auto* list = Find<QListWidget>(window.get(), "lstChar");
    auto* clear = Find<QCheckBox>(window.get(), "chkClear");
    auto* time = Find<QCheckBox>(window.get(), "chkTime");
    QList<QWidget*> beside;
    for (const char* name : {"cmdGenerate", "cmdFollow", "cmdDelete", "cmdDisplay", "cmdPrint", "cmdSetServer",
                             "lblServer", "txtExtra", "lblCountHint"})
        beside << Find<QWidget>(window.get(), name);
    // From the smallest size the window allows (it first opens at a share of
    // the screen, which may be larger).
    window->resize(window->minimumSize());
    QTRY_COMPARE(window->size(), window->minimumSize());
    const QSize first = window->size();
    QList<QRect> besideBefore;
    for (QWidget* control : beside)
        besideBefore << control->geometry();
    const QRect sheetBefore = sheet->geometry(), viewsBefore = views->geometry(), listBefore = list->geometry();
    const QRect clearBefore = clear->geometry(), timeBefore = time->geometry();
    const int sheetTopBefore = sheet->mapTo(window.get(), QPoint()).y();
    const QSize feedBefore = feed->size();
    // Every tab shows in full at the smallest size, none behind scroll arrows.
    const QTabBar* tabs = views->tabBar();
    QVERIFY2(tabs->tabRect(tabs->count() - 1).right() < tabs->width(),
             qPrintable(QString("last tab ends at %1 of %2").arg(tabs->tabRect(tabs->count() - 1).right()).arg(tabs->width())));

    window->resize(first + QSize(400, 300));
    QTRY_COMPARE(window->size(), first + QSize(400, 300));
    // The list of characters grows by a third of the height, the option boxes
    // below it go down with it, and the sheet takes the rest of the height.
    QCOMPARE(list->geometry(), listBefore.adjusted(0, 0, 0, 100));
    QCOMPARE(clear->geometry(), clearBefore.translated(0, 100));
    QCOMPARE(time->geometry(), timeBefore.translated(0, 100));
    QCOMPARE(sheet->mapTo(window.get(), QPoint()).y(), sheetTopBefore + 100);
    QCOMPARE(sheet->height(), sheetBefore.height() + 200);
    QVERIFY(sheet->mapTo(window.get(), QPoint()).y() >= time->mapTo(window.get(), QPoint(0, time->height())).y());
    // Its lines fit its first width: the tabs take the width.
    QCOMPARE(sheet->width(), sheetBefore.width());
    QCOMPARE(views->geometry(), viewsBefore.adjusted(0, 0, 400, 300));
    // The feed and the other views fill their tab.
    QCOMPARE(feed->size(), feedBefore + QSize(400, 300));
    // The controls beside the list keep their places.
    for (int i = 0; i < beside.size(); ++i)
        QCOMPARE(beside[i]->geometry(), besideBefore[i]);
    QVERIFY(Find<QWidget>(window.get(), "lblLoad")->y() >= sheet->geometry().bottom());
}

// The overview's thirteen columns show whole, with room for long names and
// figures, in a window 1600 pixels wide.
void WindowTest::theOverviewFitsAWindowOf1600Pixels() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    window->resize(1600, 900);
    QTRY_COMPARE(window->width(), 1600);
    auto* views = Find<QTabWidget>(window.get(), "tabViews");
    auto* overview = Find<OverviewView>(window.get(), "overviewView");
    views->setCurrentWidget(overview);
    OverviewRow wide;
    wide.CharName = "Thornwickson";
    wide.ServerNumber = "48";
    wide.ServerName = "Unknown Server (48)";
    wide.className = "Shadow Knight";
    wide.level = 65;
    wide.zone = "Plane of Knowledge";
    wide.lastPlayed = "2026-12-13 16:44:44";
    wide.lastPlayedFromLog = true;
    wide.playSeconds = 1234567;
    wide.weekPlaySeconds = 123456;
    wide.kills = 123456;
    wide.deaths = 1234;
    wide.weekTopSkill = "1H Slashing";
    wide.weekTopSkillUps = 123;
    wide.keepLog = true;
    overview->ShowRows({wide, wide}, {{"Thornwickson", "48"}});
    auto* table = Find<QTableWidget>(window.get(), "tblOverview");
    QCOMPARE(table->item(0, OverviewView::Server)->text(), QString("Server 48"));
    QTRY_VERIFY(table->isVisible());
    QVERIFY2(table->horizontalHeader()->length() <= table->viewport()->width(),
             qPrintable(QString("%1 pixels of columns in %2")
                            .arg(table->horizontalHeader()->length())
                            .arg(table->viewport()->width())));
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
}

// Between runs the bar is an empty frame, not a grey block.
void WindowTest::theProgressBarStandsEmptyBetweenRuns() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    window->show();
    auto* bar = Find<QWidget>(window.get(), "shpBarBkg");
    auto middle = [bar] { return bar->grab().toImage().pixelColor(bar->width() / 2, bar->height() / 2); };
    const QColor empty = window->palette().color(QPalette::Window);
    QCOMPARE(middle(), empty);
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    QCOMPARE(middle(), empty);
}

// The pane shows nothing until Display or Generate, and says which of them
// shows what.
void WindowTest::anEmptySheetPaneSaysWhatShowsTheSheet() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    auto* sheet = Find<QPlainTextEdit>(window.get(), "txtDisp");
    QVERIFY(sheet->toPlainText().isEmpty());
    QCOMPARE(sheet->placeholderText(), QString("No sheet yet: Generate reads the log and makes one."));

    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    QVERIFY(sheet->toPlainText().startsWith("Thornwick"));
    auto* list = Find<QListWidget>(window.get(), "lstChar");
    list->setCurrentRow(1);
    list->setCurrentRow(0);
    QVERIFY(sheet->toPlainText().isEmpty());
    QCOMPARE(sheet->placeholderText(),
             QString("Display shows the stored sheet; Generate reads the log and makes it anew."));
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdDisplay"), Qt::LeftButton);
    QVERIFY(sheet->toPlainText().startsWith("Thornwick"));
}

// What Changed tells what a run by hand changed, as it does while
// following; a death's line opens what led to it, naming whose death it was.
void WindowTest::generateListsWhatItChangedAndADeathSaysWhose() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // Kills and Keep Log.
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), "0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n");
    auto window = StartWindow(folders);
    auto* feed = Find<QListWidget>(window.get(), "lstFeed");
    QCOMPARE(feed->count(), 0);
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    QStringList lines;
    for (int i = 0; i < feed->count(); ++i)
        lines << feed->item(i)->text();
    // Newest first.
    QVERIFY2(lines.contains("[Thornwick] 20:01:14  Killed Large Rat") && lines.contains("[Thornwick] 20:25:18  Died: Sand Giant"),
             qPrintable(lines.join("\n")));
    QVERIFY(lines.indexOf("[Thornwick] 20:25:18  Died: Sand Giant") < lines.indexOf("[Thornwick] 20:01:14  Killed Large Rat"));

    const QList<QListWidgetItem*> death = feed->findItems("[Thornwick] 20:25:18  Died: Sand Giant", Qt::MatchExactly);
    QCOMPARE(death.size(), 1);
    DoubleClick(feed, feed->visualItemRect(death.front()));
    QTRY_COMPARE(ModalBoxes::Count(), 1);
    QVERIFY2(ModalBoxes::LastText().startsWith("Thornwick died:\n"), qPrintable(ModalBoxes::LastText()));
    QVERIFY(ModalBoxes::LastText().contains("Sand Giant"));

    // Keep Log read it all: the next run says it changed nothing.
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    QVERIFY2(QRegularExpression("^\\[Thornwick\\] Counted \\d+ lines?: nothing changed$").match(feed->item(0)->text()).hasMatch(),
             qPrintable(feed->item(0)->text()));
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

void WindowTest::firstSizeIsAShareOfTheScreenAndKeptSizesScale() {
    const QSize smallest(821, 444);
    const struct {
        QSize room, first;
    } firsts[] = {
        {{1600, 960}, {1200, 768}}, // a large screen: three quarters wide, four fifths high
        {{1024, 738}, {821, 590}},  // a small one: never below the smallest
        {{800, 600}, {821, 480}},   // smaller than the smallest: the smallest wins
        {{}, {821, 444}},           // no screen known
    };
    for (const auto& c : firsts)
        QCOMPARE(FirstWindowSize(c.room, smallest), c.first);
    // Kept at 100 %: at 150 % the same share of the screen, never past it.
    QCOMPARE(KeptWindowSize({1000, 600}, 96, {1600, 960}, smallest), QSize(1000, 600));
    QCOMPARE(KeptWindowSize({1000, 600}, 144, {2400, 1400}, {1232, 666}), QSize(1500, 900));
    QCOMPARE(KeptWindowSize({1000, 600}, 144, {1400, 1000}, {1232, 666}), QSize(1400, 900));
    QCOMPARE(KeptWindowSize({800, 450}, 144, {2400, 1400}, {1232, 666}), QSize(1232, 675));

    // The window keeps the size apart from Qt's geometry, and opens at it
    // without that geometry (as after a change of scaling it cannot use).
    Folders folders;
    folders.StoreDirectory(folders.game());
    QSize grown;
    {
        auto window = StartWindow(folders);
        grown = window->minimumSize() + QSize(0, 40);
        window->resize(grown);
        QTRY_COMPARE(window->size(), grown);
        window->findChild<QAction*>("mnuExit")->trigger();
    }
    const QString ini = ToQString(folders.program() / "tabrinth-window.ini");
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    {
        QSettings stored(ini, QSettings::IniFormat);
        const QSize at96 = stored.value("window/sizeAt96").toSize();
        QCOMPARE(at96, QSize(qRound(grown.width() * 96 / dpi), qRound(grown.height() * 96 / dpi)));
        stored.remove("window/geometry");
    }
    auto again = StartWindow(folders);
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    QTRY_COMPARE(again->size(), KeptWindowSize(QSize(qRound(grown.width() * 96 / dpi), qRound(grown.height() * 96 / dpi)),
                                               dpi, room, again->minimumSize()));
    if (room.height() >= grown.height())
        QCOMPARE(again->size(), grown);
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
    const std::string nothingTicked = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), nothingTicked);
    auto window = StartWindow(folders);
    auto* hint = Find<QLabel>(window.get(), "lblCountHint");
    // Never counted, nothing ticked: a first run would count no experience,
    // kills or time. The hint says so, and ticks nothing for the player.
    QVERIFY(!hint->isHidden());
    QCOMPARE(hint->text(), QString("Experience, kills and time need Keep Log or Clear Log"));
    QCOMPARE(ReadBytes(folders.data("48", "Thornwick", ".cfg")), nothingTicked);
    // Mira, whose options file is made empty, likewise.
    auto* list = Find<QListWidget>(window.get(), "lstChar");
    list->setCurrentRow(1);
    QCOMPARE(hint->text(), QString("Experience, kills and time need Keep Log or Clear Log"));
    QVERIFY(ReadBytes(folders.data("05", "Mira", ".cfg")).empty());
    list->setCurrentRow(0);

    ClickIndicator(Find<QCheckBox>(window.get(), "chkKills"));
    QVERIFY(!hint->isHidden());
    QCOMPARE(hint->text(), QString("Kills, Faction and Time count only with Keep Log or Clear Log"));

    // After a run the feed says it too, above the run's lines, where the
    // player looks for the kills.
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    auto* feed = Find<QListWidget>(window.get(), "lstFeed");
    QVERIFY(feed->count() > 1);
    QCOMPARE(feed->item(0)->text(), "[Thornwick] " + hint->text());

    ClickIndicator(Find<QCheckBox>(window.get(), "chkKeep"));
    QVERIFY(hint->isHidden());
    // Once a run has counted, nothing ticked is the player's choice.
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    ClickIndicator(Find<QCheckBox>(window.get(), "chkKeep"));
    ClickIndicator(Find<QCheckBox>(window.get(), "chkKills"));
    QVERIFY(hint->isHidden());
    ClickIndicator(Find<QCheckBox>(window.get(), "chkKills"));
    QVERIFY(!hint->isHidden());
    // Following ticks Keep Log itself: the hint goes with the reason for it.
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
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
