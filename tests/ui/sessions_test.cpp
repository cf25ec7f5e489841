/*
 * Follows the sample character through an appended evening and checks the feed, the
 * current-session label and the Progress tab's list of sessions. The window starts on the sample
 * logs with a character options file. Its WindowFollow quiet time is shortened before Follow is
 * clicked with the Progress tab current. Lines appended to the log then drive every result, and
 * the QTRY macros poll for each one.
 */
#include "ui/frm_main.h"
#include "ui/modal_boxes.h"
#include "ui/window_follow.h"
#include "ui_test_support.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace tabrinth;
using namespace tabrinth::uitest;
using testing::CrLf;
using testing::LogLine;
using testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Joins the feed's rows from top to bottom with newlines, so a multiline regular expression can
// match any single row.
QString FeedText(const QObject* window) {
    QStringList lines;
    auto* feed = Find<QListWidget>(window, "lstFeed");
    for (int i = 0; i < feed->count(); ++i)
        lines << feed->item(i)->text();
    return lines.join("\n");
}

} // namespace

class SessionsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ModalBoxes::SetUnattended(true); }
    void init() { ModalBoxes::Reset(); }

    void campingTellsTheEveningAndProgressListsIt();
};

// An evening followed with the Progress tab in sight: the next login tells
// the morning's session, the camp tonight's, and the tab lists both.
void SessionsTest::campingTellsTheEveningAndProgressListsIt() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // Keep Log.
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n");
    auto window = StartWindow(folders);
    // The camp's summary waits for the log to stay quiet past the camp.
    window->findChild<WindowFollow*>()->quietMilliseconds = 300;
    auto* views = Find<QTabWidget>(window.get(), "tabViews");
    views->setCurrentWidget(Find<QWidget>(window.get(), "progressView"));
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    auto* current = Find<QLabel>(window.get(), "lblSessionCurrent");
    // The sample log holds an evening and a morning, still going.
    QTRY_VERIFY2(current->text().startsWith("Current session, Thu Apr 25 09:00 - 09:30 (30 min): "),
                 qPrintable(current->text()));
    QTRY_VERIFY(!window->IsRunning());

    // From the login at 19:00:00 to the camp at 19:10:00 is 10 min. Two gains of 2.500% give
    // +5.0%, and there is one skill-up and one death, which together make the summary expected
    // next.
    testing::AppendBytes(folders.game() / "eqlog_48_Thornwick.txt",
                         CrLf({LogLine("25 19:00:00", "Welcome to EverQuest!"),
                               LogLine("25 19:00:02", "You have entered Amber Flats."),
                               LogLine("25 19:02:00", "You gain party experience! (2.500%)"),
                               LogLine("25 19:04:00", "You gain party experience! (2.500%)"),
                               LogLine("25 19:05:00", "You have become better at Sense Heading! (41)"),
                               LogLine("25 19:06:00", "You have been slain by a sand giant!"),
                               LogLine("25 19:10:00", "It will take you about 30 seconds to prepare your camp.")}));
    QTRY_VERIFY2(FeedText(window.get())
                     .contains("19:10:00  Session: +5.0% of a level, 1 skill-up, 1 death, 10 min"),
                 qPrintable(FeedText(window.get())));
    // With MultilineOption, ^ and $ match at each feed row, so this finds the row the 19:00:00
    // login wrote for the earlier session ending in 30 min.
    QVERIFY2(FeedText(window.get()).contains(QRegularExpression("^\\[Thornwick\\] 19:00:00  Session: .*30 min$",
                                                                QRegularExpression::MultilineOption)),
             qPrintable(FeedText(window.get())));

    // The label switches to the camped session, carrying the same counts as the feed line.
    QTRY_VERIFY2(current->text() == "Last session (camped), Wed Apr 25 19:00 - 19:10 (10 min): +5.0% of a level, "
                                    "1 skill-up, 1 death, 10 min.",
                 qPrintable(current->text()));
    auto* list = Find<QTreeWidget>(window.get(), "lstSessions");
    // The list holds two sessions from the sample log plus the appended evening, with the newest
    // in row 0.
    QCOMPARE(list->topLevelItemCount(), 3);
    // The two gain lines give the 2, and the zone is the one entered at 19:00:02.
    const QStringList newest = {"Wed Apr 25 19:00 - 19:10 (10 min)", "+5.000%", "2", "-", "1", "0", "1",
                                "Amber Flats"};
    for (int column = 0; column < newest.size(); ++column)
        QCOMPARE(list->topLevelItem(0)->text(column), newest[column]);
    // Row 2 is the oldest session. Only its first 20 characters are compared: the date, the start
    // time and the first digit of the end time.
    QCOMPARE(list->topLevelItem(2)->text(0).left(20), QString("Wed Apr 24 20:00 - 2"));
}

QTEST_MAIN(SessionsTest)
#include "sessions_test.moc"
