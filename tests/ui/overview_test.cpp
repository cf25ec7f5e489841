/*
 * Tests the Overview tab of frmMain: the tblOverview table, with one row per listed character, and
 * the following of several character logs at once, whose lines appear in lstFeed. The helpers find
 * widgets by object name, and the column numbers come from the OverviewView enum. Each test writes
 * sheet data files with Folders::data, starts the window with StartWindow, and opens the Overview
 * tab. Runs finish asynchronously, so tests wait with the QTRY_ macros until IsRunning() is false
 * before checking. Kills rebuilds the overview through BuildOverview straight from the files,
 * giving counts that do not depend on what the table shows.
 */
#include "frontend/overview.h"
#include "ui/frm_main.h"
#include "ui/modal_boxes.h"
#include "ui/overview_view.h"
#include "ui_test_support.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <fstream>

using namespace tabrinth;
using namespace tabrinth::uitest;
using testing::LogLine;
using testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Kills and Keep Log.
const std::string kKeepLogKills = "0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n";

// Looked up again on every call, so helpers always use the window's current table.
QTableWidget* Table(const QObject* window) { return Find<QTableWidget>(window, "tblOverview"); }

// Expects Overview to be the last tab and checks its caption before switching to it.
void ShowOverview(const QObject* window) {
    auto* views = Find<QTabWidget>(window, "tabViews");
    QCOMPARE(views->tabText(views->count() - 1), QString("Overview"));
    views->setCurrentIndex(views->count() - 1);
}

// A column of the overview, top to bottom.
QStringList Column(const QObject* window, int column) {
    // Reads each row's item text in order; every cell in the column is expected to hold an item.
    QStringList cells;
    for (int row = 0; row < Table(window)->rowCount(); ++row)
        cells << Table(window)->item(row, column)->text();
    return cells;
}

int RowOf(const QObject* window, const QString& name) {
    // Returns -1 when the name is not listed; indexOf gives a qsizetype, cast here to int.
    return static_cast<int>(Column(window, OverviewView::Name).indexOf(name));
}

// Clicks the middle of the header section. For example, a section starting at x 120 that is 80
// wide, on a header 24 high, is clicked at (160, 12). The click lands in the header's viewport,
// where those positions are measured.
void ClickHeading(const QObject* window, int column) {
    QHeaderView* header = Table(window)->horizontalHeader();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

// Double-clicks the middle of the cell's visual rectangle through DoubleClick.
void DoubleClickCell(const QObject* window, int row, int column) {
    QTableWidget* table = Table(window);
    DoubleClick(table, table->visualItemRect(table->item(row, column)));
}

// The row must exist, and the QVERIFY stops on -1 before the item is used.
void Tick(const QObject* window, const QString& name, bool on) {
    const int row = RowOf(window, name);
    QVERIFY(row >= 0);
    // What a click on the box does to the item.
    Table(window)->item(row, OverviewView::Follow)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Joins the feed's lines with newlines, so one contains() or count() check covers the whole feed.
QString FeedText(const QObject* window) {
    QStringList lines;
    auto* feed = Find<QListWidget>(window, "lstFeed");
    for (int i = 0; i < feed->count(); ++i)
        lines << feed->item(i)->text();
    return lines.join("\n");
}

// Builds the overview afresh from the catalogue and game folder at the current time, mapping each
// character name to its kills. This lets kill counts be checked apart from the table.
std::map<std::string, long long> Kills(const frmMain& window, const Folders& folders) {
    std::map<std::string, long long> kills;
    for (const OverviewRow& row : BuildOverview(window.catalogue(), folders.game(), QDateTime::currentDateTime()))
        kills[row.CharName] = row.kills;
    return kills;
}

// Keys pair a name with a server number as used in the data files; Mira's key uses "05" although
// her log file is eqlog_5_Mira.txt.
const CharacterKey kThornwick{"Thornwick", "48"};
// Compared as whole sets against FollowedCharacters(), so the order of keys does not matter.
const CharacterKey kMira{"Mira", "05"};

} // namespace

class OverviewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ModalBoxes::SetUnattended(true); }
    void init() { ModalBoxes::Reset(); }

    void readOnlyInSightSortedAsNumbersAndKeptAfterRuns();
    void doubleClickSelectsAndANewLogGetsItsRow();
    void rowWhoseFileCannotBeReadSaysWhich();
    void followsTwoCharactersCountingEachLineOnce();
    void followAllPlayingTakesTheLogsWrittenLately();
};

// Covers four things: rows read only once the tab is shown, numeric sorting of levels, kills and
// play time, and order and selection kept across runs.
void OverviewTest::readOnlyInSightSortedAsNumbersAndKeptAfterRuns() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // Both characters get the Keep Log and Kills options, so the Options column reads "Keep Log"
    // for each.
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogKills);
    WriteBytes(folders.data("05", "Mira", ".cfg"), kKeepLogKills);
    // Level 9 against Thornwick's 12: as text "12" would come first.
    testing::AppendBytes(folders.game() / "eqlog_5_Mira.txt",
           "[Sat May 04 10:00:00 2002] You have gained a level! Welcome to level 9!\r\n");
    // Thornwick, the first listed character, is the one selected.
    auto window = StartWindow(folders);
    // This run happens while the Overview tab is hidden.
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    // Out of sight, nobody's files are read.
    QCOMPARE(Table(window.get())->rowCount(), 0);

    ShowOverview(window.get());
    // Mira has never been run, so her level shows "-".
    QCOMPARE(Column(window.get(), OverviewView::Name), QStringList({"Thornwick", "Mira"}));
    QCOMPARE(Column(window.get(), OverviewView::Level), QStringList({"12", "-"}));
    // The server named once: "05 Unknown Server (05)" said the number twice.
    QCOMPARE(Column(window.get(), OverviewView::Server), QStringList({"Tarren Vale", "Server 05"}));
    QCOMPARE(Column(window.get(), OverviewView::Options), QStringList({"Keep Log", "Keep Log"}));

    // A run by hand while in sight shows at once; a character never run
    // sorts below level 1.
    Find<QListWidget>(window.get(), "lstChar")->setCurrentRow(1);
    // List row 1 is Mira, so this run reads her level 9 from the appended line.
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    QCOMPARE(Column(window.get(), OverviewView::Level), QStringList({"12", "9"}));
    // One click sorts ascending, where 9 comes before 12; as text, "12" would lead.
    ClickHeading(window.get(), OverviewView::Level);
    QCOMPARE(Column(window.get(), OverviewView::Level), QStringList({"9", "12"}));
    // A second click reverses the order to descending.
    ClickHeading(window.get(), OverviewView::Level);
    QCOMPARE(Column(window.get(), OverviewView::Level), QStringList({"12", "9"}));

    // Mira, selected in the overview, goes to level 13: the next run keeps
    // the order (highest first) and the selection.
    Table(window.get())->setCurrentCell(RowOf(window.get(), "Mira"), OverviewView::Zone);
    // The new line raises Mira above Thornwick, so after the run she should lead under the
    // descending sort.
    testing::AppendBytes(folders.game() / "eqlog_5_Mira.txt",
           "[Sat May 04 11:00:00 2002] You have gained a level! Welcome to level 13!\r\n");
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    QCOMPARE(Column(window.get(), OverviewView::Level), QStringList({"13", "12"}));
    // Mira, selected before the run, is still current in her new place at row 0.
    QCOMPARE(Table(window.get())->currentRow(), 0);

    // Counts and durations sort as numbers too: Mira's no kills before
    // Thornwick's, and his 2:15:00 played before her 17:00:00, which as text
    // would come first.
    ClickHeading(window.get(), OverviewView::Kills);
    // Ascending by kills puts Mira's 0 first.
    QCOMPARE(Column(window.get(), OverviewView::Name), QStringList({"Mira", "Thornwick"}));
    ClickHeading(window.get(), OverviewView::Played);
    // Ascending as durations, 2:15:00 comes before 17:00:00.
    QCOMPARE(Column(window.get(), OverviewView::Played), QStringList({"2:15:00", "17:00:00"}));
}

void OverviewTest::doubleClickSelectsAndANewLogGetsItsRow() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    ShowOverview(window.get());
    QCOMPARE(window->CharName, std::string("Thornwick"));

    // On the tick it is two clicks on the tick, and selects nothing.
    const int mira = RowOf(window.get(), "Mira");
    // A double click on the Follow cell ticks and unticks the box, and leaves the selection alone.
    DoubleClickCell(window.get(), mira, OverviewView::Follow);
    QCOMPARE(window->CharName, std::string("Thornwick"));

    // A double click on any other cell selects that character in the main list as well.
    DoubleClickCell(window.get(), mira, OverviewView::Zone);
    QCOMPARE(window->CharName, std::string("Mira"));
    QCOMPARE(Find<QListWidget>(window.get(), "lstChar")->currentRow(), 1);
    // With everything a selection does: Mira's server is unknown.
    QCOMPARE(Find<QLabel>(window.get(), "lblServer")->text(), QString("Unknown Server (05)"));
    // isVisibleTo checks that the Set Server button is shown within the window, even if the window
    // itself is not on screen.
    QVERIFY(Find<QPushButton>(window.get(), "cmdSetServer")->isVisibleTo(window.get()));

    // A log that appears gets its row, the selection kept.
    Table(window.get())->setCurrentCell(RowOf(window.get(), "Mira"), OverviewView::Name);
    // A new log appears in the watched folder, and QTRY_COMPARE waits until its row is added.
    WriteBytes(folders.game() / "eqlog_48_Ashvale.txt", LogLine("25 10:00:00", "Welcome to EverQuest!") + "\r\n");
    QTRY_COMPARE(Table(window.get())->rowCount(), 3);
    // Rows may move when the table is rebuilt, so the check looks Mira up again by name.
    QCOMPARE(Table(window.get())->currentRow(), RowOf(window.get(), "Mira"));
    QCOMPARE(window->CharName, std::string("Mira"));
}

void OverviewTest::rowWhoseFileCannotBeReadSaysWhich() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // The .dat gives level 7 and zone Qeynos, which still show even though another of Mira's files
    // cannot be used.
    WriteBytes(folders.data("05", "Mira", ".dat"), "7,\"Qeynos\"\r\n\"\",0\r\n");
    // A skill history file whose content the row cannot take; its name must appear in the
    // tooltips.
    WriteBytes(folders.data("05", "Mira", ".hst"), "\"Skill\",\"Sun Dec 13 10:00:00 2026\",\"Baking\",\"x\"\r\n");
    auto window = StartWindow(folders);
    ShowOverview(window.get());

    const int mira = RowOf(window.get(), "Mira");
    QCOMPARE(Table(window.get())->item(mira, OverviewView::Level)->text(), QString("7"));
    QCOMPARE(Table(window.get())->item(mira, OverviewView::Zone)->text(), QString("Qeynos"));
    // Both the Name and Kills cells carry the tooltip naming the file.
    for (int column : {int(OverviewView::Name), int(OverviewView::Kills)}) {
        const QString tip = Table(window.get())->item(mira, column)->toolTip();
        QVERIFY2(tip.contains("Skills_05_Mira.hst"), qPrintable(tip));
    }
    // A row with no unreadable file has no tooltip.
    QVERIFY(Table(window.get())->item(RowOf(window.get(), "Thornwick"), OverviewView::Name)->toolTip().isEmpty());
}

void OverviewTest::followsTwoCharactersCountingEachLineOnce() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // Mira comes from Clear Log: following moves her to Keep Log.
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogKills);
    // The first value differs from kKeepLogKills; once followed, the file must equal kKeepLogKills
    // exactly.
    WriteBytes(folders.data("05", "Mira", ".cfg"), "1\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n");
    WriteBytes(folders.data("05", "Mira", ".cls"), "\"Shaman\",0,\"set\"\r\n");
    const fs::path thornwickLog = folders.game() / "eqlog_48_Thornwick.txt";
    const fs::path miraLog = folders.game() / "eqlog_5_Mira.txt";
    auto window = StartWindow(folders);
    ShowOverview(window.get());

    // Ticking both boxes starts following both logs.
    Tick(window.get(), "Thornwick", true);
    Tick(window.get(), "Mira", true);
    QCOMPARE(window->FollowedCharacters(), std::set<CharacterKey>({kThornwick, kMira}));
    QVERIFY(window->IsFollowing());
    QCOMPARE(testing::ReadBytes(folders.data("05", "Mira", ".cfg")), kKeepLogKills);
    // Waits for the first run after the ticks, whose feed shows Thornwick's zone.
    QTRY_VERIFY(!window->IsRunning() && FeedText(window.get()).contains("Highpass Hold"));
    // A baseline, so that later checks count only the kills added here.
    const std::map<std::string, long long> before = Kills(*window, folders);

    // Both games write, in turns and at once; a line may come in two pieces.
    for (int i = 0; i < 4; ++i) {
        // Seconds 10 to 13, giving four distinct lines per log.
        const std::string second = std::to_string(10 + i);
        testing::AppendBytes(thornwickLog, LogLine("25 09:40:" + second, "You have slain a gnoll!") + "\r\n");
        // Mira's line is written in two appends, first without its end.
        testing::AppendBytes(miraLog, "[Sat May 04 10:00:" + second + " 2002] You have slain a ");
        // Only at i == 1 is there a 700 ms gap, so one line arrives in halves separated by a wait;
        // the other loops write both halves at once.
        QTest::qWait(i == 1 ? 700 : 0);
        testing::AppendBytes(miraLog, "moss snake!\r\n");
    }
    // Second 13 is the last line of the loop, so it shows that every line has been handled.
    QTRY_VERIFY(FeedText(window.get()).contains("[Mira] 10:00:13"));
    QTRY_VERIFY(FeedText(window.get()).contains("[Thornwick] 09:40:13"));
    QTRY_VERIFY(!window->IsRunning());
    // Four slain lines each, each counted once, whether a line came whole or in halves.
    QTRY_COMPARE(Kills(*window, folders)["Mira"], before.at("Mira") + 4);
    QCOMPARE(Kills(*window, folders)["Thornwick"], before.at("Thornwick") + 4);
    // The feed has no "Another run" line.
    QVERIFY(!FeedText(window.get()).contains("Another run"));
    // A character followed beside the selected one is told its caps too,
    // once a /who has shown its level.
    testing::AppendBytes(miraLog, "[Sat May 04 10:00:29 2002] [1 Shaman] Mira (Troll)\r\n"
                                  "[Sat May 04 10:00:30 2002] You have become better at Offense! (8)\r\n");
    // The /who line gives Mira level 1, so her Offense 8 is reported as capped for level 1.
    QTRY_VERIFY2(FeedText(window.get()).contains("[Mira] 10:00:30  Offense 8: capped for level 1"),
                 qPrintable(FeedText(window.get())));

    // Selecting Mira in the overview keeps both followed, the window now
    // following her as its own; what follows is still counted once.
    DoubleClickCell(window.get(), RowOf(window.get(), "Mira"), OverviewView::Zone);
    // Selecting Mira through the overview keeps the window following.
    QTRY_VERIFY(window->CharName == "Mira" && window->IsFollowing());
    QCOMPARE(window->FollowedCharacters(), std::set<CharacterKey>({kThornwick, kMira}));
    // Nothing changed for the player, and the feed says nothing of it.
    QVERIFY2(!FeedText(window.get()).contains("Stopped following"), qPrintable(FeedText(window.get())));
    // One "Following eqlog_" line per log, and none added by the change of selection.
    QCOMPARE(FeedText(window.get()).count("Following eqlog_"), 2);
    testing::AppendBytes(thornwickLog, LogLine("25 09:50:00", "You have slain a gnoll!") + "\r\n");
    testing::AppendBytes(miraLog, "[Sat May 04 10:10:00 2002] You have slain a moss snake!\r\n");
    QTRY_VERIFY(FeedText(window.get()).contains("[Mira] 10:10:00"));
    QTRY_VERIFY(FeedText(window.get()).contains("[Thornwick] 09:50:00"));
    QTRY_VERIFY(!window->IsRunning());
    // One more kill each makes five over the baseline, so none was counted twice.
    QCOMPARE(Kills(*window, folders)["Mira"], before.at("Mira") + 5);
    QCOMPARE(Kills(*window, folders)["Thornwick"], before.at("Thornwick") + 5);
    // Mira's sheet text now includes the kill, written as "Moss Snake".
    QVERIFY(testing::ReadBytes(folders.data("05", "Mira", ".txt")).find("Moss Snake") != std::string::npos);

    // Unticked, Thornwick's log is let go; Mira's own follow goes on.
    Tick(window.get(), "Thornwick", false);
    // Only Mira is still followed.
    QCOMPARE(window->FollowedCharacters(), std::set<CharacterKey>({kMira}));
    testing::AppendBytes(thornwickLog, LogLine("25 09:55:00", "You have slain a gnoll!") + "\r\n");
    testing::AppendBytes(miraLog, "[Sat May 04 10:20:00 2002] You have slain a moss snake!\r\n");
    // Waiting on Mira's new line shows the appends have been seen before Thornwick's count is
    // checked.
    QTRY_VERIFY(FeedText(window.get()).contains("10:20:00"));
    QTRY_VERIFY(!window->IsRunning());
    // Thornwick's kill after the untick is not counted, so his count stays at five over the
    // baseline.
    QCOMPARE(Kills(*window, folders)["Thornwick"], before.at("Thornwick") + 5);
}

void OverviewTest::followAllPlayingTakesTheLogsWrittenLately() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // Mira last played an hour ago; Thornwick's log was just written.
    const fs::path miraLog = folders.game() / "eqlog_5_Mira.txt";
    // Moves Mira's log modification time one hour back, so it no longer counts as written lately.
    fs::last_write_time(miraLog, fs::file_time_type::clock::now() - std::chrono::hours(1));
    auto window = StartWindow(folders);
    ShowOverview(window.get());

    // Follow All Playing picks the logs by how recently they were written.
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollowPlaying"), Qt::LeftButton);
    QCOMPARE(window->FollowedCharacters(), std::set<CharacterKey>({kThornwick}));
    QCOMPARE(Table(window.get())->item(RowOf(window.get(), "Thornwick"), OverviewView::Follow)->checkState(),
             Qt::Checked);
    // Mira's box stays unticked, matching FollowedCharacters().
    QCOMPARE(Table(window.get())->item(RowOf(window.get(), "Mira"), OverviewView::Follow)->checkState(), Qt::Unchecked);
    // Waits for the run started by following to finish before the window is torn down.
    QTRY_VERIFY(!window->IsRunning());
}

QTEST_MAIN(OverviewTest)
#include "overview_test.moc"
