/*
 * Drives the main window's Progress tab through three Qt Test cases, each on fresh folders holding
 * the sample logs and a character options file written before the window starts. One follows the
 * log, appends gains and a death, and checks the labels, the deaths list and the recap. One runs
 * Generate and checks the table of levels and the labels above each box. One shrinks the window to
 * its minimum size and checks heights, order and scrolling. Each case waits with the QTRY macros
 * until the window stops running before it reads the view.
 */
#include "ui/frm_main.h"
#include "ui/modal_boxes.h"
#include "ui_test_support.h"

#include <QLabel>
#include <QLayout>
#include <QApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace tabrinth;
using namespace tabrinth::uitest;
using testing::LogLine;
using testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Reads a value label by object name. A missing label gives an empty string instead of stopping
// the run as Find does, so QTRY_COMPARE can keep polling until the label appears.
QString Fact(const QObject* window, const char* name) {
    auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

} // namespace

class ProgressViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ModalBoxes::SetUnattended(true); }
    void init() { ModalBoxes::Reset(); }

    void followingMovesTheProgressAndKeepsWhatLedToADeath();
    void theLevelsAreATableAndEachBoxHasItsLabel();
    void readsAtTheSmallestSizeOfTheWindow();
};

void ProgressViewTest::followingMovesTheProgressAndKeepsWhatLedToADeath() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // Keep Log.
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n");
    auto window = StartWindow(folders);
    auto* views = Find<QTabWidget>(window.get(), "tabViews");
    views->setCurrentWidget(Find<QWidget>(window.get(), "progressView"));
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    // The test expects level 12 once following has read the sample log, so this wait also covers
    // the first read.
    QTRY_COMPARE(Fact(window.get(), "lblProgressLevel"), QString("12"));
    QTRY_VERIFY(!window->IsRunning());

    // The game writes a few group gains, then a fight the character loses.
    const fs::path log = folders.game() / "eqlog_48_Thornwick.txt";
    std::string lines;
    // The loop index builds three lines a minute apart, at 10:00:00, 10:01:00 and 10:02:00.
    for (int i = 0; i < 3; ++i)
        lines += LogLine("25 10:0" + std::to_string(i) + ":00", "You gain party experience! (2.500%)") + "\r\n";
    lines += LogLine("25 10:03:00", "a sand giant hits YOU for 112 points of damage.") + "\r\n";
    lines += LogLine("25 10:03:01", "You have been slain by a sand giant!") + "\r\n";
    testing::AppendBytes(log, lines);

    // Three group gains of 2.500% each add up to 7.5%. Only the start of the label is compared,
    // and on failure the message prints the whole label.
    QTRY_VERIFY2(Fact(window.get(), "lblProgressGainedonthislevel").startsWith("7.5% (3 gains: 0 solo, 3 group"),
                 qPrintable(Fact(window.get(), "lblProgressGainedonthislevel")));
    auto* deaths = Find<QListWidget>(window.get(), "lstDeaths");
    // The list shows the killer as 'Sand Giant', while the log line says 'a sand giant'.
    QTRY_VERIFY(deaths->count() > 0 && deaths->item(0)->text().contains("Sand Giant"));
    // Selecting the first death fills the recap box that is read next.
    deaths->setCurrentRow(0);
    const QString recap = Find<QPlainTextEdit>(window.get(), "txtRecap")->toPlainText();
    QVERIFY2(recap.contains("a sand giant hits YOU for 112 points of damage."), qPrintable(recap));
    // The recap holds the hit taken before the death, but not the gain lines appended just before
    // it.
    QVERIFY(!recap.contains("party experience"));
}

// The gains and time per level the command line's progress lists, as a
// table; the deaths and what led to one each under a label of their own.
void ProgressViewTest::theLevelsAreATableAndEachBoxHasItsLabel() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // Keep Log.
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n");
    std::string lines;
    for (int i = 0; i < 3; ++i)
        lines += LogLine("25 10:0" + std::to_string(i) + ":00", "You gain party experience! (2.500%)") + "\r\n";
    // The log is extended before the window starts, so Generate reads the three gains together
    // with the sample.
    testing::AppendBytes(folders.game() / "eqlog_48_Thornwick.txt", lines);
    auto window = StartWindow(folders);
    auto* views = Find<QTabWidget>(window.get(), "tabViews");
    views->setCurrentWidget(Find<QWidget>(window.get(), "progressView"));
    auto* levels = Find<QTableWidget>(window.get(), "tblLevels");
    QVERIFY(levels->isHidden()); // nothing counted yet
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());

    QVERIFY(!levels->isHidden());
    QCOMPARE(Find<QLabel>(window.get(), "lblLevels")->text(), QString("Gains and time per level:"));
    QStringList headings;
    for (int column = 0; column < levels->columnCount(); ++column)
        headings << levels->horizontalHeaderItem(column)->text();
    QCOMPARE(headings, QStringList({"Level", "Gains", "Gained", "Played"}));
    // An empty table gives -1 here, which the next check catches.
    const int last = levels->rowCount() - 1;
    QVERIFY(last >= 0);
    QStringList cells;
    for (int column = 0; column < levels->columnCount(); ++column)
        cells << levels->item(last, column)->text();
    // The last row is level 12 with three gains of 2.500%, giving 7.5%. The fourth column, Played,
    // is left unchecked.
    QCOMPARE(cells.mid(0, 3), QStringList({"12", "3", "7.5%"}));
    // Every row in sight, none behind a scroll bar.
    QVERIFY(levels->viewport()->height() >= levels->rowCount() * levels->rowHeight(0));

    QCOMPARE(Find<QLabel>(window.get(), "lblDeaths")->text(),
             QString("Recent deaths (select one for what led to it):"));
    auto* recapLabel = Find<QLabel>(window.get(), "lblRecap");
    QCOMPARE(recapLabel->text(), QString("What led to the death selected:"));
    // Above its box.
    QVERIFY(recapLabel->geometry().bottom() <= Find<QWidget>(window.get(), "txtRecap")->geometry().top());
}

// At the smallest size the window allows, every part of the tab keeps the
// height it needs and the tab scrolls: no value cut, the Sessions box below
// the table of levels, its list more than one line.
void ProgressViewTest::readsAtTheSmallestSizeOfTheWindow() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n");
    std::string lines;
    for (int i = 0; i < 3; ++i)
        lines += LogLine("25 10:0" + std::to_string(i) + ":00", "You gain party experience! (2.500%)") + "\r\n";
    testing::AppendBytes(folders.game() / "eqlog_48_Thornwick.txt", lines);
    auto window = StartWindow(folders);
    // The window may open larger than its minimum, so it is shrunk first, and the test waits until
    // the new size is reported before it reads any geometry.
    window->resize(window->minimumSize());
    QTRY_COMPARE(window->size(), window->minimumSize());
    auto* views = Find<QTabWidget>(window.get(), "tabViews");
    views->setCurrentWidget(Find<QWidget>(window.get(), "progressView"));
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    // Lets pending resize and layout events run once the run has ended.
    QApplication::processEvents();

    auto* content = Find<QWidget>(window.get(), "progressContent");
    // Forces the tab's layout to place its children now, so the heights read below are current.
    content->layout()->activate();
    int facts = 0;
    for (QLabel* value : content->findChildren<QLabel*>()) {
        // Only labels that are shown, not empty, and named with the lblProgress prefix are
        // checked.
        if (!value->objectName().startsWith("lblProgress") || value->isHidden() || value->text().isEmpty())
            continue;
        ++facts;
        // A wrapping label reports the height it needs at its present width. For example, text
        // that takes two lines at that width needs two lines of height, not the one-line height
        // from sizeHint.
        const int needed = value->hasHeightForWidth() ? value->heightForWidth(value->width()) : value->sizeHint().height();
        QVERIFY2(value->height() >= needed, qPrintable(QString("%1 is %2 pixels high of the %3 it needs")
                                                             .arg(value->objectName())
                                                             .arg(value->height())
                                                             .arg(needed)));
    }
    // At least three values must be checked, so a tab whose labels were all skipped cannot pass.
    QVERIFY(facts >= 3);
    auto* levels = Find<QTableWidget>(window.get(), "tblLevels");
    auto* sessions = Find<QWidget>(window.get(), "grpSessions");
    QVERIFY(!levels->isHidden());
    // The Sessions box's top must lie strictly below the table's bottom, with no overlap.
    QVERIFY2(sessions->geometry().top() > levels->geometry().bottom(),
             qPrintable(QString("Sessions at %1, levels end at %2")
                            .arg(sessions->geometry().top())
                            .arg(levels->geometry().bottom())));
    auto* list = Find<QAbstractItemView>(window.get(), "lstSessions");
    // The visible area of the list must have room for at least two lines of its font.
    QVERIFY2(list->viewport()->height() >= 2 * list->fontMetrics().height(),
             qPrintable(QString("a session list %1 pixels high").arg(list->viewport()->height())));
    // What does not fit is reached by scrolling.
    auto* scroll = Find<QScrollArea>(window.get(), "scrProgress");
    // Passes when the content fits the viewport, or otherwise when the vertical scroll bar has a
    // range to reach the rest.
    QVERIFY(content->height() <= scroll->viewport()->height() || scroll->verticalScrollBar()->maximum() > 0);
}

QTEST_MAIN(ProgressViewTest)
#include "progress_view_test.moc"
