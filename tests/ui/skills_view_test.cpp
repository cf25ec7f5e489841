#include "ui/frm_main.h"
#include "ui/modal_boxes.h"
#include "ui_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace tabrinth;
using namespace tabrinth::uitest;
using testing::LogLine;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

// The row of a skill in the Skills view: value, cap, maximum and the mark
// the bar carries; empty when the skill is not listed.
QStringList ViewRow(const QObject* window, const QString& skill) {
    auto* table = Find<QTableWidget>(window, "tblSkills");
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == skill)
            return {table->item(row, 1)->text(), table->item(row, 2)->text(), table->item(row, 3)->text(),
                    table->item(row, 4)->toolTip()};
    return {};
}

QString FeedText(const QObject* window) {
    QStringList lines;
    auto* feed = Find<QListWidget>(window, "lstFeed");
    for (int i = 0; i < feed->count(); ++i)
        lines << feed->item(i)->text();
    return lines.join("\n");
}

void ChooseClass(const QObject* window, const QString& name) {
    auto* classes = Find<QComboBox>(window, "cboClass");
    const int index = classes->findText(name);
    QVERIFY(index > 0);
    classes->setCurrentIndex(index);
    emit classes->activated(index);
}

} // namespace

class SkillsViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ModalBoxes::SetUnattended(true); }
    void init() { ModalBoxes::Reset(); }

    void capsNeedTheClassTheWhoLineOrThePlayerGives();
    void followingMovesTheSkillAndTellsItsCap();
};

void SkillsViewTest::capsNeedTheClassTheWhoLineOrThePlayerGives() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    auto* views = Find<QTabWidget>(window.get(), "tabViews");
    QCOMPARE(views->tabText(1), QString("Skills"));
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());

    // The sample never shows the class: values without caps, and a word on
    // how to give it.
    auto* about = Find<QLabel>(window.get(), "lblSkillsAbout");
    QVERIFY2(about->text().contains("/who"), qPrintable(about->text()));
    QCOMPARE(ViewRow(window.get(), "1H Slashing"), QStringList({"25", "-", "-", ""}));

    // Warrior at level 12: 1H Slashing far behind its cap of 65.
    ChooseClass(window.get(), "Warrior");
    QCOMPARE(ViewRow(window.get(), "1H Slashing"), QStringList({"25", "65", "250", "behind"}));
    QVERIFY2(about->text().startsWith("Warrior (chosen by you), caps at level 12"), qPrintable(about->text()));
    const fs::path classFile = folders.data("48", "Thornwick", ".cls");
    QVERIFY2(ReadBytes(classFile).find("Warrior") != std::string::npos, ReadBytes(classFile).c_str());
    // Behind first: the skill furthest under its cap heads the table, by
    // name after a choice of the order. Trade skills follow apart and are
    // never behind: Fishing 9 of 65 at level 12 is no failing.
    auto* table = Find<QTableWidget>(window.get(), "tblSkills");
    QCOMPARE(table->item(0, 0)->text(), QString("Bind Wound")); // 18 of 65
    int heading = -1;
    int fishing = -1;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == "Trade skills")
            heading = row;
        if (table->item(row, 0)->text() == "Fishing")
            fishing = row;
    }
    QVERIFY(heading > 0);
    QVERIFY2(fishing > heading, qPrintable(QString("Fishing in row %1, the heading in %2").arg(fishing).arg(heading)));
    QCOMPARE(ViewRow(window.get(), "Fishing"), QStringList({"9", "65", "200", ""}));
    Find<QComboBox>(window.get(), "cboSkillOrder")->setCurrentIndex(1);
    QCOMPARE(table->item(0, 0)->text(), QString("1H Slashing"));

    // The game's own /who, read by the next run, wins over the choice.
    testing::AppendBytes(folders.game() / "eqlog_48_Thornwick.txt",
           LogLine("25 09:00:00", "[13 Shaman] Thornwick (Barbarian) <Wardens of the Pass>") + "\r\n");
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window->IsRunning());
    QVERIFY2(about->text().startsWith("Shaman (from /who at level 13), caps at level 13"), qPrintable(about->text()));
    QCOMPARE(Find<QComboBox>(window.get(), "cboClass")->currentText(), QString("Shaman"));
}

void SkillsViewTest::followingMovesTheSkillAndTellsItsCap() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    WriteBytes(folders.data("48", "Thornwick", ".cfg"), "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n");
    auto window = StartWindow(folders);
    ChooseClass(window.get(), "Warrior");
    QTest::mouseClick(Find<QPushButton>(window.get(), "cmdFollow"), Qt::LeftButton);
    QTRY_VERIFY(window->IsFollowing() && !window->IsRunning() && !ViewRow(window.get(), "Offense").isEmpty());
    QCOMPARE(ViewRow(window.get(), "Offense").first(), QString("31"));

    testing::AppendBytes(folders.game() / "eqlog_48_Thornwick.txt",
           LogLine("25 09:30:00", "You have become better at Offense! (65)") + "\r\n");
    QTRY_COMPARE(ViewRow(window.get(), "Offense"), QStringList({"65", "65", "252", "capped"}));
    QTRY_VERIFY2(FeedText(window.get()).contains("09:30:00  Offense 65: capped for level 12"),
                 qPrintable(FeedText(window.get())));
}

QTEST_MAIN(SkillsViewTest)
#include "skills_view_test.moc"
