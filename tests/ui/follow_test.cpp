#include "core/character_lock.h"
#include "settings/followed_characters.h"
#include "ui/frm_main.h"
#include "ui/feed_list.h"
#include "ui/frm_set_dir.h"
#include "ui/modal_boxes.h"
#include "ui/notifier.h"
#include "ui/window_follow.h"
#include "ui_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <fstream>

using namespace tabrinth;
using namespace tabrinth::uitest;
using testing::CrLf;
using testing::LogLine;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

// The feed's lines, its day rows aside.
QStringList FeedLines(const QObject* window) {
    QStringList lines;
    auto* feed = Find<QListWidget>(window, "lstFeed");
    for (int i = 0; i < feed->count(); ++i)
        if (!feed->item(i)->data(kFeedDayRole).isValid())
            lines << feed->item(i)->text();
    return lines;
}

// The feed's day rows, newest first.
QStringList FeedDays(const QObject* window) {
    QStringList days;
    auto* feed = Find<QListWidget>(window, "lstFeed");
    for (int i = 0; i < feed->count(); ++i)
        if (feed->item(i)->data(kFeedDayRole).isValid())
            days << feed->item(i)->text();
    return days;
}

// Records whether a widget was shown or resized at any moment.
class ShowRecorder : public QObject {
public:
    explicit ShowRecorder(QWidget* watched) { watched->installEventFilter(this); }
    int shows = 0;
    int resizes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++shows;
        else if (event->type() == QEvent::Resize)
            ++resizes;
        return false;
    }
};

const std::string kKeepLogOptions = "0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n";

// Keeps the notifications the window raises, in place of the tray.
class RecordingNotifier : public Notifier {
public:
    explicit RecordingNotifier(QStringList& told, bool available = true) : told_(told), available_(available) {}
    void SetActive(bool) override {}
    void Notify(const QString& title, const QString& text) override { told_ << title + ": " + text; }
    bool Available() const override { return available_; }

private:
    QStringList& told_;
    bool available_;
};

QString Joined(const QStringList& lines) { return lines.join("\n"); }

} // namespace

class FollowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ModalBoxes::SetUnattended(true); }
    void init() { ModalBoxes::Reset(); }

    void followCountsWhatTheGameWritesOnceAndLeavesTheLog();
    void firstPassOverALongBacklogIsOneLine_data();
    void firstPassOverALongBacklogIsOneLine();
    void commandsThatLeaveTheCharacterStopFollowing_data();
    void commandsThatLeaveTheCharacterStopFollowing();
    void cancelledCommandsChangeNothing_data();
    void cancelledCommandsChangeNothing();
    void feedKeepsTheLast300Lines();
    void longStretchOfNewLogShowsTheBar();
    void logArchivedByTheGameIsWaitedFor();
    void failedRunStopsFollowingWithOneMessage();
    void anotherRunOnTheCharacterIsWaitedFor();
    void experienceIsAMinuteALineAndADeathOpensItsRecap();
    void quietLogTellsTheOpenMinuteAndTheRealCampOnce();
    void archivingTheSelectedFollowedLogKeepsItFollowedAndCountsEachLineOnce();
    void followedCharactersAreFollowedAgainAtTheNextStart();
    void notificationsTellWhatHappensAfterTheCatchUpAsChosen();
    void notificationsWithoutATraySaySoWhereTheyAreTicked();
};

void FollowTest::followCountsWhatTheGameWritesOnceAndLeavesTheLog() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    const fs::path log = folders.game() / "eqlog_48_Thornwick.txt";
    const fs::path options = folders.data("48", "Thornwick", ".cfg");
    // Clear Log and Kills.
    WriteBytes(options, "1\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n");
    auto window = StartWindow(folders);
    auto* follow = Find<QPushButton>(window.get(), "cmdFollow");
    auto* sheet = Find<QPlainTextEdit>(window.get(), "txtDisp");
    ShowRecorder loading(Find<QLabel>(window.get(), "lblLoad"));
    ShowRecorder bar(Find<QWidget>(window.get(), "shpBar"));
    std::string written = ReadBytes(log);

    QTest::mouseClick(follow, Qt::LeftButton);
    QVERIFY(follow->isChecked());
    QVERIFY(window->findChild<QAction*>("mnuFollow")->isChecked());
    QVERIFY(window->IsFollowing());
    // Following keeps the log: the character moves from Clear Log to Keep
    // Log, in the boxes and in its options file, and the feed says so.
    auto* clear = Find<QCheckBox>(window.get(), "chkClear");
    auto* keep = Find<QCheckBox>(window.get(), "chkKeep");
    QCOMPARE(clear->checkState(), Qt::Unchecked);
    QCOMPARE(keep->checkState(), Qt::Checked);
    QVERIFY(!clear->isEnabled() && !keep->isEnabled());
    QCOMPARE(ReadBytes(options), kKeepLogOptions);
    QVERIFY2(FeedLines(window.get()).join("\n").contains("Keep Log"), qPrintable(FeedLines(window.get()).join("\n")));

    // The first pass reads the sample's few events and lists them.
    QTRY_VERIFY(!sheet->toPlainText().isEmpty() && !window->IsRunning());
    QVERIFY(sheet->toPlainText().contains("Large Rat"));
    QVERIFY(!sheet->toPlainText().contains("Brewing"));
    QTRY_VERIFY(FeedLines(window.get()).join("\n").contains("Highpass Hold"));

    // The player scrolled down the sheet; the game writes a skill-up, a kill
    // and the start of a line it has not finished.
    auto* scroll = sheet->verticalScrollBar();
    QVERIFY2(scroll->maximum() > 2, "the sample sheet should be longer than its box");
    scroll->setValue(scroll->maximum() / 2);
    const int reading = scroll->value();
    const std::string added = LogLine("25 09:30:00", "You have become better at Brewing! (57)") + "\r\n" +
                              LogLine("25 09:30:01", "You have slain a gnoll!") + "\r\n" +
                              LogLine("25 09:30:02", "You have slain a gnoll!");
    testing::AppendBytes(log, added);
    written += added;

    QTRY_VERIFY(sheet->toPlainText().contains("Brewing"));
    QTRY_VERIFY(FeedLines(window.get()).first().contains("09:30:01"));
    const QStringList feed = FeedLines(window.get());
    QVERIFY2(feed.at(1).contains("09:30:00") && feed.at(1).contains("Brewing"), qPrintable(feed.join("\n")));
    QVERIFY(!feed.join("\n").contains("09:30:02"));
    QCOMPARE(scroll->value(), reading);

    // The game ends its line: counted now, and once.
    testing::AppendBytes(log, "\r\n");
    written += "\r\n";
    QTRY_VERIFY(FeedLines(window.get()).first().contains("09:30:02"));
    QTRY_VERIFY(!window->IsRunning());
    const std::string kills = ReadBytes(folders.data("48", "Thornwick", ".kll"));
    QVERIFY2(kills.find("\"Gnoll\",\"2\",") != std::string::npos, kills.c_str());
    QCOMPARE(scroll->value(), reading);

    // Small runs leave the progress bar and the loading caption alone, and
    // the log is exactly what the game wrote.
    QCOMPARE(loading.shows, 0);
    QCOMPARE(bar.resizes, 0);
    QCOMPARE(ReadBytes(log), written);
    QVERIFY(!fs::exists(folders.game() / "eqlog_48_Thornwick.bak"));
    QCOMPARE(ModalBoxes::Count(), 0);

    // The menu item's access key switches it off like the button.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window->windowHandle(), Qt::Key_W, Qt::AltModifier);
    QTRY_VERIFY(!window->IsFollowing());
    QVERIFY(!follow->isChecked());
    QVERIFY(clear->isEnabled() && keep->isEnabled());
    QCOMPARE(ReadBytes(options), kKeepLogOptions);
}

void FollowTest::firstPassOverALongBacklogIsOneLine_data() {
    QTest::addColumn<int>("backlog");
    QTest::addColumn<bool>("summed");
    QTest::newRow("50 events are listed") << 50 << false;
    QTest::newRow("51 events are summed") << 51 << true;
}

void FollowTest::firstPassOverALongBacklogIsOneLine() {
    QFETCH(int, backlog);
    QFETCH(bool, summed);
    Folders folders(false);
    folders.StoreDirectory(folders.game());
    const fs::path log = folders.game() / "eqlog_48_Thornwick.txt";
    std::string lines;
    for (int i = 1; i <= backlog; ++i)
        lines += LogLine("24 20:00:00", "You have become better at Baking! (" + std::to_string(i) + ")") + "\r\n";
    WriteBytes(log, lines);
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogOptions);
    auto window = StartWindow(folders);

    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    auto* sheet = Find<QPlainTextEdit>(window.get(), "txtDisp");
    QTRY_VERIFY(sheet->toPlainText().contains(QString("Baking")) && !window->IsRunning());
    // Keep Log was ticked already: nothing to say about it.
    QVERIFY(!FeedLines(window.get()).join("\n").contains("Keep Log"));
    auto bakingLines = [&] { return FeedLines(window.get()).filter("Baking").size(); };
    const QStringList counted = FeedLines(window.get()).filter(QRegularExpression("^\\[Thornwick\\] Counted "));
    if (summed) {
        QCOMPARE(bakingLines(), 0);
        QCOMPARE(counted.size(), 1);
        QVERIFY2(counted.first().startsWith("[Thornwick] Counted 51 earlier lines"), qPrintable(counted.first()));
    } else {
        QCOMPARE(bakingLines(), 50);
        QCOMPARE(counted.size(), 0);
    }

    // What the game writes afterwards is listed one by one.
    testing::AppendBytes(
        log,
        LogLine("24 20:05:00", "You have become better at Baking! (" + std::to_string(backlog + 1) + ")") + "\r\n");
    QTRY_COMPARE(bakingLines(), summed ? 1 : 51);
    QVERIFY(FeedLines(window.get()).first().contains("20:05:00"));
}

void FollowTest::commandsThatLeaveTheCharacterStopFollowing_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Generate") << "cmdGenerate";
    QTest::newRow("another character (the follow goes on beside it)") << "lstChar";
    QTest::newRow("Exit") << "mnuExit";
}

void FollowTest::commandsThatLeaveTheCharacterStopFollowing() {
    QFETCH(QString, command);
    Folders folders;
    folders.StoreDirectory(folders.game());
    const fs::path log = folders.game() / "eqlog_48_Thornwick.txt";
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogOptions);
    const std::string written = ReadBytes(log);
    auto window = StartWindow(folders);
    QSignalSpy ended(window.get(), &frmMain::programEnded);
    auto* follow = Find<QPushButton>(window.get(), "cmdFollow");
    QTest::mouseClick(follow, Qt::LeftButton);
    QVERIFY(window->IsFollowing());

    // Given while the first run may still be going: it is waited for, never
    // overlapped.
    if (command == "cmdGenerate")
        QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    else if (command == "lstChar")
        Find<QListWidget>(window.get(), "lstChar")->setCurrentRow(1);
    else
        window->findChild<QAction*>(command)->trigger();
    QVERIFY(!window->IsFollowing());
    QVERIFY(!follow->isChecked());
    QVERIFY(!window->findChild<QAction*>("mnuFollow")->isChecked());

    QTRY_VERIFY(!window->IsRunning());
    if (command == "cmdGenerate") {
        // The run by hand took the boxes' Keep Log: the sheet, the log as it was.
        QVERIFY(Find<QPlainTextEdit>(window.get(), "txtDisp")->toPlainText().contains("Thornwick"));
        QVERIFY(Find<QCheckBox>(window.get(), "chkClear")->isEnabled());
    } else if (command == "lstChar") {
        QTRY_COMPARE(window->CharName, std::string("Mira"));
        // A click stops no follow: Thornwick goes on beside the selection,
        // marked in the list, and the feed keeps its lines.
        QTRY_COMPARE(window->FollowedCharacters(), std::set<CharacterKey>({{"Thornwick", "48"}}));
        QVERIFY(Find<QListWidget>(window.get(), "lstChar")->item(0)->font().bold());
        QVERIFY(!Find<QListWidget>(window.get(), "lstChar")->item(1)->font().bold());
        QVERIFY(!FeedLines(window.get()).isEmpty());
        QVERIFY(!FeedLines(window.get()).join("\n").contains("Stopped following"));
        QVERIFY(Find<QCheckBox>(window.get(), "chkKeep")->isEnabled());
    } else {
        QTRY_COMPARE(ended.count(), 1);
    }
    QCOMPARE(ReadBytes(log), written);
    QCOMPARE(ModalBoxes::Count(), 0);
}

// Set Directory, then Cancel, and Delete, then No: the follow goes on, the
// feed keeps its lines, the selection stays and the window never leaves the
// screen.
void FollowTest::cancelledCommandsChangeNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Set Directory, Cancel") << "mnuSet";
    QTest::newRow("Delete, No") << "cmdDelete";
}

void FollowTest::cancelledCommandsChangeNothing() {
    QFETCH(QString, command);
    Folders folders;
    folders.StoreDirectory(folders.game());
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogOptions);
    auto window = StartWindow(folders);
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    const QStringList feed = FeedLines(window.get());
    QVERIFY(!feed.isEmpty());
    const std::string selected = window->CharName;

    if (command == "mnuSet") {
        window->findChild<QAction*>("mnuSet")->trigger();
        frmSetDir* dialog = OpenDirectoryDialog(*window);
        QVERIFY(dialog);
        QVERIFY(window->isVisible());
        QTest::mouseClick(Find<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
        QTRY_VERIFY(!OpenDirectoryDialog(*window));
    } else {
        ModalBoxes::SetNextAnswer(QMessageBox::No);
        QTest::mouseClick(Find<QPushButton>(window.get(), "cmdDelete"), Qt::LeftButton);
        QCOMPARE(ModalBoxes::Count(), 1);
    }
    QVERIFY(window->isVisible());
    QVERIFY(window->IsFollowing());
    QVERIFY(Find<QPushButton>(window.get(), "cmdFollow")->isChecked());
    QCOMPARE(window->CharName, selected);
    QCOMPARE(FeedLines(window.get()), feed);
    QCOMPARE(window->catalogue().Count(), std::size_t{2});
    QVERIFY(fs::exists(folders.data("48", "Thornwick", ".dat")));
}

void FollowTest::feedKeepsTheLast300Lines() {
    Folders folders(false);
    folders.StoreDirectory(folders.game());
    const fs::path log = folders.game() / "eqlog_48_Thornwick.txt";
    WriteBytes(log, "");
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogOptions);
    auto window = StartWindow(folders);
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    QTRY_VERIFY(!Find<QPlainTextEdit>(window.get(), "txtDisp")->toPlainText().isEmpty() && !window->IsRunning());

    // After the first pass nothing is summed: a burst of 310 is listed, and
    // the oldest ten go.
    std::string burst;
    for (int i = 1; i <= 310; ++i)
        burst += LogLine("24 20:00:00", "You have become better at Baking! (" + std::to_string(i) + ")") + "\r\n";
    testing::AppendBytes(log, burst);
    QTRY_VERIFY(!FeedLines(window.get()).isEmpty() && FeedLines(window.get()).first().endsWith("Baking 309 -> 310"));
    const QStringList feed = FeedLines(window.get());
    QCOMPARE(feed.size(), 300);
    // Each line knows its day: the feed keeps the evenings across selections,
    // the lines of a day under a row that names it.
    auto* list = Find<QListWidget>(window.get(), "lstFeed");
    QCOMPARE(list->item(0)->text(), QString("Wed Apr 24 2002"));
    QCOMPARE(list->item(1)->toolTip(), QString("Wed Apr 24 2002"));
    QVERIFY2(feed.last().endsWith("Baking 10 -> 11"), qPrintable(feed.last()));
}

void FollowTest::longStretchOfNewLogShowsTheBar() {
    Folders folders(false);
    folders.StoreDirectory(folders.game());
    // A few megabytes of chat never read before: long enough to watch.
    std::string chat;
    const std::string line = LogLine("24 20:00:00", "Guard Ferris says, 'Welcome to Highpass, traveller.'") + "\r\n";
    while (chat.size() < 3 * 1024 * 1024)
        chat += line;
    WriteBytes(folders.game() / "eqlog_48_Thornwick.txt", chat);
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogOptions);
    auto window = StartWindow(folders);
    ShowRecorder loading(Find<QLabel>(window.get(), "lblLoad"));
    auto* bar = Find<QWidget>(window.get(), "shpBar");
    ShowRecorder grown(bar);

    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    QTRY_VERIFY(!Find<QPlainTextEdit>(window.get(), "txtDisp")->toPlainText().isEmpty() && !window->IsRunning());
    QCOMPARE(loading.shows, 1);
    QVERIFY(grown.resizes > 1);
    QVERIFY(!Find<QLabel>(window.get(), "lblLoad")->isVisible());
    QCOMPARE(bar->width(), 0);
}

void FollowTest::logArchivedByTheGameIsWaitedFor() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    const fs::path log = folders.game() / "eqlog_48_Thornwick.txt";
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogOptions);
    auto window = StartWindow(folders);
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    QTRY_VERIFY(FeedLines(window.get()).join("\n").contains("Highpass Hold") && !window->IsRunning());

    // The game moves its log away and, a moment later, starts a new one.
    fs::rename(log, folders.game() / "eqlog_48_Thornwick-archived.txt");
    QTRY_VERIFY(FeedLines(window.get()).first().contains("waiting"));
    QVERIFY(window->IsFollowing());
    WriteBytes(log, LogLine("25 10:00:00", "You have become better at Brewing! (3)") + "\r\n");

    QTRY_VERIFY(FeedLines(window.get()).join("\n").contains("Brewing"));
    QTRY_VERIFY(!window->IsRunning());
    const QString feed = FeedLines(window.get()).join("\n");
    QVERIFY2(feed.contains("10:00:00  Brewing"), qPrintable(feed));
    // What the run noticed is told in the feed, not in a box.
    QVERIFY2(feed.contains("was archived as eqlog_48_Thornwick-archived.txt"), qPrintable(feed));
    QVERIFY(Find<QPlainTextEdit>(window.get(), "txtDisp")->toPlainText().contains("Brewing"));
    QVERIFY(window->IsFollowing());
    QCOMPARE(ModalBoxes::Count(), 0);
}

void FollowTest::failedRunStopsFollowingWithOneMessage() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // A sheet data file too short for a comment: every run would fail.
    WriteBytes(folders.data("48", "Thornwick", ".dat"), "5\r\n");
    auto window = StartWindow(folders);
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsFollowing() && !window->IsRunning());
    QCOMPARE(ModalBoxes::Count(), 1);
    QVERIFY2(ModalBoxes::LastText().contains("Skills_48_Thornwick.dat"), qPrintable(ModalBoxes::LastText()));
    QVERIFY(!Find<QPushButton>(window.get(), "cmdFollow")->isChecked());
    QVERIFY(Find<QCheckBox>(window.get(), "chkKeep")->isEnabled());
}

void FollowTest::anotherRunOnTheCharacterIsWaitedFor() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    const fs::path log = folders.game() / "eqlog_48_Thornwick.txt";
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogOptions);
    auto window = StartWindow(folders);
    auto other = std::make_unique<CharacterLock>(MakeCharacterFiles(folders.game(), "48", "Thornwick", log));

    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(FeedLines(window.get()).join("\n").contains("Another run is using this character"), 10000);
    QVERIFY(window->IsFollowing());

    // The other run ends; the game has written nothing meanwhile, and the
    // first pass comes all the same, told as a first pass.
    other.reset();
    QTRY_VERIFY_WITH_TIMEOUT(FeedLines(window.get()).join("\n").contains("Highpass Hold"), 10000);
    QTRY_VERIFY(!window->IsRunning());
    testing::AppendBytes(log, LogLine("25 10:00:00", "You have become better at Brewing! (3)") + "\r\n");
    QTRY_VERIFY(FeedLines(window.get()).join("\n").contains("10:00:00  Brewing"));
    QCOMPARE(FeedLines(window.get()).filter("Another run").size(), 1);
    QVERIFY(window->IsFollowing());
    QCOMPARE(ModalBoxes::Count(), 0);
}

void FollowTest::archivingTheSelectedFollowedLogKeepsItFollowedAndCountsEachLineOnce() {
    Folders folders(false);
    folders.StoreDirectory(folders.game());
    const fs::path logs = folders.game() / "Logs";
    const fs::path log = logs / "eqlog_Brannoc_xegony.txt";
    WriteBytes(logs / "eqlog_Aldren_xegony.txt", LogLine("25 08:00:00", "Welcome to EverQuest!") + "\r\n");
    WriteBytes(log, LogLine("25 09:00:00", "You have slain a gnoll!") + "\r\n" +
                        LogLine("25 09:00:01", "You have become better at Baking! (4)") + "\r\n");
    WriteBytes(folders.data("xegony", "Brannoc", ".cfg"), kKeepLogOptions);
    auto window = StartWindow(folders);
    auto* list = Find<QListWidget>(window.get(), "lstChar");
    auto* sheet = Find<QPlainTextEdit>(window.get(), "txtDisp");
    list->setCurrentRow(1);
    QCOMPARE(window->CharName, std::string("Brannoc"));
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    QTRY_VERIFY(sheet->toPlainText().contains("Baking") && !window->IsRunning());

    // The game writes a kill and a skill-up and at once moves its log away
    // to archive it; the new log comes seconds later, long after the window
    // has looked at the folder again.
    testing::AppendBytes(log, LogLine("25 09:10:00", "You have slain a gnoll!") + "\r\n" +
                                  LogLine("25 09:10:01", "You have become better at Baking! (5)") + "\r\n");
    fs::rename(log, logs / "eqlog_Brannoc_xegony-12-13-26.txt");
    QTRY_VERIFY(FeedLines(window.get()).first().contains("waiting"));
    QTest::qWait(1500); // the folder's listing is looked at again 0.4 s after a change
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentItem()->text(), QString("Brannoc"));
    QCOMPARE(window->CharName, std::string("Brannoc"));
    QVERIFY(window->IsFollowing());
    QCOMPARE(window->FollowedCharacters(), std::set<CharacterKey>({{"Brannoc", "xegony"}}));
    QVERIFY(Find<QPushButton>(window.get(), "cmdFollow")->isChecked());

    WriteBytes(log, LogLine("25 09:20:00", "You have slain a gnoll!") + "\r\n" +
                        LogLine("25 09:20:01", "You have become better at Brewing! (3)") + "\r\n");
    QTRY_VERIFY(sheet->toPlainText().contains("Brewing"));
    QTRY_VERIFY(!window->IsRunning());
    QVERIFY(window->IsFollowing());
    // Both logs' lines counted, each once: three gnolls, Baking at 5.
    const std::string kills = ReadBytes(folders.data("xegony", "Brannoc", ".kll"));
    QVERIFY2(kills.find("\"Gnoll\",\"3\",") != std::string::npos, kills.c_str());
    QVERIFY(sheet->toPlainText().contains(QRegularExpression("Baking\\s*: 5\\b")));
    // Every line is Brannoc's and says so; none says following stopped.
    const QStringList feed = FeedLines(window.get());
    QVERIFY2(feed.filter(QRegularExpression("^\\[Brannoc\\] ")).size() == feed.size(), qPrintable(Joined(feed)));
    QVERIFY2(feed.filter("Stopped").isEmpty(), qPrintable(Joined(feed)));
    QCOMPARE(ModalBoxes::Count(), 0);
}

void FollowTest::followedCharactersAreFollowedAgainAtTheNextStart() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogOptions);
    const CharacterKey thornwick{"Thornwick", "48"};
    const CharacterKey mira{"Mira", "05"};
    {
        auto window = StartWindow(folders);
        QVERIFY(!window->IsFollowing());
        QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
        QTRY_VERIFY(!window->IsRunning());
        // Closing ends following, but is no unticking.
        QVERIFY(window->close());
    }
    QCOMPARE(LoadFollowedCharacters(folders.program(), folders.game()), std::set<CharacterKey>({thornwick}));
    // Another game folder's characters are no business of this one.
    StoreFollowedCharacters(folders.program(), folders.root.path() / "other", {{"Ashvale", "48"}});
    StoreFollowedCharacters(folders.program(), folders.game(), {thornwick, mira});
    {
        auto window = StartWindow(folders);
        QCOMPARE(window->FollowedCharacters(), std::set<CharacterKey>({thornwick, mira}));
        QVERIFY(window->IsFollowing());
        QVERIFY(Find<QPushButton>(window.get(), "cmdFollow")->isChecked());
        const QString feed = Joined(FeedLines(window.get()));
        QVERIFY2(feed.contains("[Thornwick] Following eqlog_48_Thornwick.txt again") &&
                     feed.contains("[Mira] Following eqlog_5_Mira.txt again"),
                 qPrintable(feed));
        // Restored follows start with a first pass like any other.
        QTRY_VERIFY(Joined(FeedLines(window.get())).contains("Highpass Hold") && !window->IsRunning());

        // Unticking forgets, at once.
        QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
        QCOMPARE(LoadFollowedCharacters(folders.program(), folders.game()), std::set<CharacterKey>({mira}));
        QTRY_VERIFY(!window->IsRunning());
        QVERIFY(window->close());
    }
    auto window = StartWindow(folders);
    QCOMPARE(window->FollowedCharacters(), std::set<CharacterKey>({mira}));
    QVERIFY(!window->IsFollowing());
    QCOMPARE(LoadFollowedCharacters(folders.program(), folders.root.path() / "other"),
             std::set<CharacterKey>({{"Ashvale", "48"}}));
    QTRY_VERIFY(!window->IsRunning());
}

void FollowTest::notificationsTellWhatHappensAfterTheCatchUpAsChosen() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    const fs::path log = folders.game() / "eqlog_48_Thornwick.txt";
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogOptions);
    QStringList told;
    {
        auto window = StartWindow(folders);
        window->SetNotifier(std::make_unique<RecordingNotifier>(told));
        auto* levels = Find<QAction>(window.get(), "mnuNotifyLevel");
        auto* deaths = Find<QAction>(window.get(), "mnuNotifyDeath");
        // Off until the player chooses.
        QVERIFY(!levels->isChecked() && !deaths->isChecked() &&
                !Find<QAction>(window.get(), "mnuNotifyCap")->isChecked());
        levels->trigger();
        QVERIFY(levels->isChecked());

        // The sample's levels and deaths are the catch-up: no word of them.
        QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
        QTRY_VERIFY(Joined(FeedLines(window.get())).contains("Highpass Hold") && !window->IsRunning());
        QVERIFY2(told.isEmpty(), qPrintable(Joined(told)));

        // Then the game writes a level and a death: the level is told, the
        // death is not chosen.
        testing::AppendBytes(log, LogLine("25 22:00:00", "You have gained a level! Welcome to level 13!") + "\r\n" +
                                      LogLine("25 22:05:00", "You have been slain by a sand giant!") + "\r\n");
        QTRY_VERIFY(Joined(FeedLines(window.get())).contains("22:05:00"));
        QTRY_VERIFY(!window->IsRunning());
        QCOMPARE(told, QStringList({"Thornwick reached level 13: 22:00:00  Level 13 (up from 12)"}));
        QVERIFY(window->close());
    }
    // The choice is kept for the next start.
    auto window = StartWindow(folders);
    QVERIFY(Find<QAction>(window.get(), "mnuNotifyLevel")->isChecked());
    QVERIFY(!Find<QAction>(window.get(), "mnuNotifyDeath")->isChecked());
}

// A desktop without a tray: the menu greys its items and says why, where
// the player would tick them.
void FollowTest::notificationsWithoutATraySaySoWhereTheyAreTicked() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    QStringList told;
    window->SetNotifier(std::make_unique<RecordingNotifier>(told, false));
    auto* noTray = window->findChild<QAction*>("mnuNotifyNoTray");
    QVERIFY(noTray);
    QVERIFY(noTray->isVisible());
    QVERIFY(noTray->text().contains("no system tray"));
    for (const char* item : {"mnuNotifyLevel", "mnuNotifyCap", "mnuNotifyDeath"})
        QVERIFY2(!window->findChild<QAction*>(item)->isEnabled(), item);
    window->SetNotifier(std::make_unique<RecordingNotifier>(told, true));
    QVERIFY(!noTray->isVisible());
    QVERIFY(window->findChild<QAction*>("mnuNotifyLevel")->isEnabled());
}

QTEST_MAIN(FollowTest)
// A group's gains come every few seconds: What Changed tells each minute of
// them in one line once the game is past it. A death names its killer, and a
// double click on it shows what led to it.
void FollowTest::experienceIsAMinuteALineAndADeathOpensItsRecap() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    const fs::path log = folders.game() / "eqlog_48_Thornwick.txt";
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogOptions);
    auto window = StartWindow(folders);
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    QTRY_VERIFY(FeedLines(window.get()).join("\n").contains("Died: Sand Giant") && !window->IsRunning());

    testing::AppendBytes(log, CrLf({LogLine("25 09:40:01", "You gain party experience! (1.500%)"),
                                    LogLine("25 09:40:30", "You gain party experience! (2.000%)")}));
    // A run counted them, and the minute is still open.
    const fs::path experience = folders.data("48", "Thornwick", ".exp");
    QTRY_VERIFY(fs::exists(experience) && ReadBytes(experience).find("\"3500\"") != std::string::npos);
    QTRY_VERIFY(!window->IsRunning());
    QVERIFY2(!FeedLines(window.get()).join("\n").contains("experience"), qPrintable(FeedLines(window.get()).join("\n")));
    // A kill of the next minute ends the minute: its line stands below the
    // kill (the feed is newest first), in the game's order.
    testing::AppendBytes(log, CrLf({LogLine("25 09:41:05", "You have slain an orc pawn!"),
                      LogLine("25 09:41:10", "You gain party experience! (1.000%)"),
                      LogLine("25 09:41:12", "a gnoll hits YOU for 50 points of damage."),
                      LogLine("25 09:41:13", "You have been slain by a gnoll!")}));
    QTRY_VERIFY(FeedLines(window.get()).join("\n").contains("09:41:13  Died: Gnoll"));
    const QStringList feed = FeedLines(window.get());
    QCOMPARE(feed.filter("in the last minute").size(), 1);
    const qsizetype minute = feed.indexOf("[Thornwick] 09:40:30  +3.5% in the last minute (2 gains)");
    const qsizetype kill = feed.indexOf("[Thornwick] 09:41:05  Killed Orc Pawn");
    QVERIFY2(minute >= 0 && kill >= 0 && kill < minute, qPrintable(feed.join("\n")));

    auto* list = Find<QListWidget>(window.get(), "lstFeed");
    const QList<QListWidgetItem*> death = list->findItems("[Thornwick] 09:41:13  Died: Gnoll", Qt::MatchExactly);
    QCOMPARE(death.size(), 1);
    const QPoint at = list->visualItemRect(death.front()).center();
    // A double click as a person makes one: a click, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(ModalBoxes::Count(), 1);
    QVERIFY2(ModalBoxes::LastText().contains("09:41:12  a gnoll hits YOU for 50 points of damage."),
             qPrintable(ModalBoxes::LastText()));
    QVERIFY(!ModalBoxes::LastText().contains("sand giant"));
}

// The log quiet after a gain: the minute still open is told then, not below
// later lines. A camp abandoned within its 30 seconds tells no summary; the
// camp that ends the evening tells it once, when the log stays quiet. The
// lines of the new day stand under its row.
void FollowTest::quietLogTellsTheOpenMinuteAndTheRealCampOnce() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    const fs::path log = folders.game() / "eqlog_48_Thornwick.txt";
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), kKeepLogOptions);
    auto window = StartWindow(folders);
    window->findChild<WindowFollow*>()->quietMilliseconds = 500;
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    QTRY_VERIFY(FeedLines(window.get()).join("\n").contains("Died: Sand Giant") && !window->IsRunning());
    const qsizetype sessions = FeedLines(window.get()).filter("Session: ").size();

    testing::AppendBytes(log, CrLf({LogLine("25 09:40:01", "You gain party experience! (1.500%)"),
                                    LogLine("25 09:40:30", "You gain party experience! (2.000%)"),
                                    LogLine("25 09:40:40", "It will take you about 30 seconds to prepare your camp."),
                                    LogLine("25 09:40:50", "You abandon your preparations to camp.")}));
    QTRY_VERIFY(FeedLines(window.get()).contains("[Thornwick] 09:40:30  +3.5% in the last minute (2 gains)"));
    QCOMPARE(FeedLines(window.get()).filter("Session: ").size(), sessions);
    QCOMPARE(FeedDays(window.get()).first(), QString("Wed Apr 25 2002"));
    QCOMPARE(Find<QListWidget>(window.get(), "lstFeed")->item(0)->text(), QString("Wed Apr 25 2002"));

    testing::AppendBytes(log, CrLf({LogLine("25 09:50:00", "It will take you about 30 seconds to prepare your camp.")}));
    QTRY_COMPARE(FeedLines(window.get()).filter("Session: ").size(), sessions + 1);
    QTest::qWait(1000);
    const QStringList feed = FeedLines(window.get());
    QCOMPARE(feed.filter("Session: ").size(), sessions + 1);
    QVERIFY2(feed.first().startsWith("[Thornwick] 09:50:00  Session: "), qPrintable(feed.join("\n")));
}

#include "follow_test.moc"
