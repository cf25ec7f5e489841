#include "ui/chart_views.h"
#include "ui/frm_charts.h"
#include "ui/frm_main.h"
#include "ui/modal_boxes.h"
#include "ui_test_support.h"

#include <QAbstractBarSeries>
#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFile>
#include <QGraphicsTextItem>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QValueAxis>
#include <QXYSeries>
#include <QXmlStreamReader>

using namespace tabrinth;
using namespace tabrinth::uitest;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

void Trigger(QObject* window, const char* action) { Find<QAction>(window, action)->trigger(); }

frmCharts* OpenCharts(frmMain& window) {
    Trigger(&window, "mnuCharts");
    auto* charts = window.findChild<frmCharts*>("frmCharts");
    if (charts && charts->isVisible())
        return charts;
    qFatal("the Charts window did not open");
    return nullptr;
}

void GenerateSelected(frmMain& window) {
    QTest::mouseClick(Find<QPushButton>(&window, "cmdGenerate"), Qt::LeftButton);
    QTRY_VERIFY(!window.IsRunning());
}

// The charts a view of the window shows now (views are made anew on redraw).
QList<QChart*> ChartsOn(frmCharts* charts, int tab) {
    QList<QChart*> found;
    for (auto* view :
         Find<QWidget>(charts, QString("chartView%1").arg(tab).toLatin1().constData())->findChildren<QChartView*>())
        found << view->chart();
    return found;
}

QStringList SeriesNames(QChart* chart) {
    QStringList names;
    for (auto* series : chart->series())
        names << series->name();
    return names;
}

QStringList Checked(QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            names << list->item(i)->text();
    return names;
}

QLabel* NoHistoryLine(frmCharts* charts) {
    return Find<QWidget>(charts, "chartView0")->findChild<QLabel*>("lblNoHistory");
}

} // namespace

class ChartsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ModalBoxes::SetUnattended(true); }
    void init() { ModalBoxes::Reset(); }

    void withoutHistoryShowsTheTablesAndSaysWhenProgressStarts();
    void escapeClosesTheWindow();
    void redrawsAfterGenerateWithTheMostRaisedSkillsPicked();
    void picksOfSkillsRedrawTheSkillsView();
    void savesTheViewShownAsPngAndSvg();
    void namesWithControlBytesAndMarkupMakeWellFormedSvg();
    void exportMenuWritesJsonAndCsvTables();
    void aDamagedFileIsNamedInTheWindow();
    void exportAsksBeforeReplacingAndStartsInTheLastFolder();
    void timeAxisShowsTheYearWhenTheHistorySpansYears();
    void everyLevelIsLabelledOrEveryFew();
    void shortPlayHoursLabelsNeverRepeat();
    void titlesNameTheServerOnce();
    void skillCapFollowsTheLevelBesideTheValue();
    void legendNamesAreNeverCut();
    void playTimeAxisLeavesOutTheDaysAway();
};

void ChartsTest::withoutHistoryShowsTheTablesAndSaysWhenProgressStarts() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    // Files from before the history was kept: tables, no history.
    WriteBytes(folders.data("48", "Thornwick", ".dat"),
               "12,\"Highpass Hold\"\r\n\"\",0\r\n\"Combat\",0\r\n\"Offense\",31\r\n\"Baking\",22\r\n");
    std::string zones;
    for (int i = 1; i <= 22; ++i)
        zones += "\"Zone " + std::to_string(i) + "\",\"" + std::to_string(i * 600) + "\"\r\n";
    WriteBytes(folders.data("48", "Thornwick", ".zon"), zones);
    auto window = StartWindow(folders);
    QCOMPARE(Find<QAction>(window.get(), "mnuCharts")->text(), QString("Cha&rts"));

    frmCharts* charts = OpenCharts(*window);
    QVERIFY(charts->windowTitle().contains("Thornwick"));
    QLabel* line = NoHistoryLine(charts);
    QVERIFY(line);
    QVERIFY(line->text().startsWith("Progress over time starts with the next counting run"));
    // The zones view draws the zone time table all the same: the top 20,
    // largest on top, and the two smallest summed.
    const QList<QChart*> zoneCharts = ChartsOn(charts, 2);
    QCOMPARE(zoneCharts.size(), 1);
    auto* names = qobject_cast<QBarCategoryAxis*>(zoneCharts.front()->axes(Qt::Vertical).front());
    QVERIFY(names);
    QCOMPARE(names->count(), 21);
    QCOMPARE(names->categories().back(), QString("Zone 22"));
    QCOMPARE(names->categories().front(), QString("The other 2 zones"));
    auto* bars = qobject_cast<QAbstractBarSeries*>(zoneCharts.front()->series().front());
    QCOMPARE(bars->barSets().front()->at(0), (600 + 1200) / 3600.0);
    // Without history the skills list offers the sheet's skills, highest
    // first, headings left out.
    auto* skills = Find<QListWidget>(charts, "lstSkills");
    QCOMPARE(skills->count(), 2);
    QCOMPARE(skills->item(0)->text(), QString("Offense"));
    QCOMPARE(Checked(skills), QStringList({"Offense", "Baking"}));
}

// Escape closes it wherever the focus is, as it does the help window; the
// main window stays.
void ChartsTest::escapeClosesTheWindow() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    GenerateSelected(*window);
    frmCharts* charts = OpenCharts(*window);
    QVERIFY(QTest::qWaitForWindowActive(charts));
    // Through the window, as the platform delivers keys: shortcuts and all.
    auto* skills = Find<QListWidget>(charts, "lstSkills");
    skills->setFocus();
    QTRY_VERIFY(skills->hasFocus());
    QTest::keyClick(charts->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!charts->isVisible());
    QVERIFY(window->isVisible());
    charts = OpenCharts(*window);
    QVERIFY(QTest::qWaitForWindowActive(charts));
    auto* tabs = Find<QTabWidget>(charts, "tabCharts");
    tabs->setCurrentIndex(1);
    tabs->tabBar()->setFocus();
    QTest::keyClick(charts->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!charts->isVisible());
}

void ChartsTest::redrawsAfterGenerateWithTheMostRaisedSkillsPicked() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    for (const char* box : {"chkClear", "chkKills", "chkTime"})
        ClickIndicator(Find<QCheckBox>(window.get(), box));
    frmCharts* charts = OpenCharts(*window);
    QVERIFY(NoHistoryLine(charts));

    GenerateSelected(*window);
    // Redrawn from the history the run kept: the line is gone.
    QVERIFY(!NoHistoryLine(charts));
    auto* skills = Find<QListWidget>(charts, "lstSkills");
    // 1H Slashing went up twice; the other raises once each, in the order met.
    QCOMPARE(Checked(skills), QStringList({"1H Slashing", "Bind Wound", "Offense", "Baking", "Fishing"}));
    QCOMPARE(skills->count(), 7);
    const QList<QChart*> progress = ChartsOn(charts, 0);
    QCOMPARE(progress.size(), 1);
    QCOMPARE(SeriesNames(progress.front()), Checked(skills));
    // 24, raised to 25, and held to the end of the history (the next morning).
    auto* slashing = qobject_cast<QXYSeries*>(progress.front()->series().front());
    QList<double> slashingValues;
    for (const QPointF& p : slashing->points())
        slashingValues << p.y();
    QCOMPARE(slashingValues, QList<double>({24, 24, 25, 25}));
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(slashing->points().back().x()), Qt::UTC),
             QDateTime(QDate(2002, 4, 25), QTime(9, 11), Qt::UTC));

    // Levels: 12, lost to 11, 12 again, each drawn as a step; and the bars.
    const QList<QChart*> levels = ChartsOn(charts, 1);
    QCOMPARE(levels.size(), 2);
    auto* level = qobject_cast<QXYSeries*>(levels.front()->series().front());
    QList<double> values;
    for (const QPointF& p : level->points())
        values << p.y();
    QCOMPARE(values, QList<double>({12, 12, 11, 11, 12}));

    // Kills and deaths side by side.
    const QList<QChart*> kills = ChartsOn(charts, 3);
    QCOMPARE(kills.size(), 2);
    QCOMPARE(kills[1]->title(), QString("Deaths by cause \u2014 Thornwick, server 48 (Tarren Vale)"));
}

void ChartsTest::picksOfSkillsRedrawTheSkillsView() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    ClickIndicator(Find<QCheckBox>(window.get(), "chkClear"));
    GenerateSelected(*window);
    frmCharts* charts = OpenCharts(*window);
    auto* skills = Find<QListWidget>(charts, "lstSkills");
    skills->findItems("Baking", Qt::MatchExactly).front()->setCheckState(Qt::Unchecked);
    skills->findItems("Tailoring", Qt::MatchExactly).front()->setCheckState(Qt::Checked);
    QCOMPARE(SeriesNames(ChartsOn(charts, 0).front()),
             QStringList({"1H Slashing", "Bind Wound", "Offense", "Fishing", "Tailoring"}));
    // The picks hold across a redraw after Generate.
    GenerateSelected(*window);
    QCOMPARE(SeriesNames(ChartsOn(charts, 0).front()),
             QStringList({"1H Slashing", "Bind Wound", "Offense", "Fishing", "Tailoring"}));
}

void ChartsTest::savesTheViewShownAsPngAndSvg() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    ClickIndicator(Find<QCheckBox>(window.get(), "chkClear"));
    GenerateSelected(*window);
    frmCharts* charts = OpenCharts(*window);
    Find<QTabWidget>(charts, "tabCharts")->setCurrentIndex(2);

    const QString png = ToQString(folders.root.path() / "zones.png");
    ModalBoxes::SetNextSaveFile(png);
    QTest::mouseClick(Find<QPushButton>(charts, "cmdSavePng"), Qt::LeftButton);
    const QImage image(png);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), Find<QWidget>(charts, "chartView2")->size());
    // Whose chart it is, in the picture's title and in the chart's own.
    QVERIFY2(image.text("Title").contains("Thornwick, server 48 (Tarren Vale)"), qPrintable(image.text("Title")));
    QVERIFY(ChartsOn(charts, 2).front()->title().contains("Thornwick, server 48"));

    const fs::path svg = folders.root.path() / "zones.svg";
    ModalBoxes::SetNextSaveFile(ToQString(svg));
    QTest::mouseClick(Find<QPushButton>(charts, "cmdSaveSvg"), Qt::LeftButton);
    const std::string drawing = ReadBytes(svg);
    QVERIFY(drawing.find("<svg") != std::string::npos);
    QVERIFY(drawing.find("Time spent in each zone") != std::string::npos);
    QVERIFY(drawing.find("<title>Tabrinth chart: Zones \xE2\x80\x94 Thornwick, server 48 (Tarren Vale)</title>") !=
            std::string::npos);
    // The name the dialog proposed: the character's, in the folder of the last save.
    QCOMPARE(ModalBoxes::LastProposedFile(), ToQString(folders.root.path() / "Thornwick_48_zones.svg"));
    // A name without its extension gets it; an existing file is replaced only on Yes.
    ModalBoxes::SetNextSaveFile(ToQString(folders.root.path() / "zones"));
    ModalBoxes::SetNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(Find<QPushButton>(charts, "cmdSavePng"), Qt::LeftButton);
    QVERIFY(!QImage(ToQString(folders.root.path() / "zones.png")).isNull());
    WriteBytes(folders.root.path() / "zones.png", "mine");
    ModalBoxes::SetNextSaveFile(ToQString(folders.root.path() / "zones.png"));
    ModalBoxes::SetNextAnswer(QMessageBox::No);
    QTest::mouseClick(Find<QPushButton>(charts, "cmdSavePng"), Qt::LeftButton);
    QVERIFY2(ModalBoxes::LastText().contains("zones.png"), qPrintable(ModalBoxes::LastText()));
    QCOMPARE(ReadBytes(folders.root.path() / "zones.png"), std::string("mine"));
    // Each kind proposes its own word, the last one too.
    Find<QTabWidget>(charts, "tabCharts")->setCurrentIndex(4);
    ModalBoxes::SetNextSaveFile(ToQString(folders.root.path() / "experience.png"));
    QTest::mouseClick(Find<QPushButton>(charts, "cmdSavePng"), Qt::LeftButton);
    QCOMPARE(ModalBoxes::LastProposedFile(), ToQString(folders.root.path() / "Thornwick_48_experience.png"));

    // Cancelled: nothing written, nothing said.
    ModalBoxes::SetNextSaveFile(QString());
    const int boxes = ModalBoxes::Count();
    QTest::mouseClick(Find<QPushButton>(charts, "cmdSavePng"), Qt::LeftButton);
    QCOMPARE(ModalBoxes::Count(), boxes);
}

void ChartsTest::namesWithControlBytesAndMarkupMakeWellFormedSvg() {
    // Names as a hand-edited file may hold them: control bytes XML cannot
    // carry, and the characters it escapes.
    const std::vector<std::string> names = {"\x1B[31mRed Orc",           "Bell\x07Rat", "Tab\tRat", "Del\x7FRat",
                                            "Gnoll <b>&amp; \"Co\" 'x'", "\x01"};
    CharacterData data;
    for (std::size_t i = 0; i < names.size(); ++i) {
        data.KillTable.push_back({names[i], std::to_string(i + 1), "1"});
        data.ZoneTimeTable.push_back({names[i], "3600"});
        data.skills.UpsertSkill(names[i], static_cast<std::int16_t>(10 + i));
    }
    data.history.push_back({HistoryRecord::Kind::SkillUp, "Wed Apr 24 20:00:00 2002", names[0], 5});
    data.history.push_back({HistoryRecord::Kind::SkillUp, "Wed Apr 24 21:00:00 2002", names[0], 6});
    data.history.push_back({HistoryRecord::Kind::SkillUp, "Wed Apr 24 21:00:00 2002", names[4], 9});
    Folders folders(false);
    for (ChartKind kind : {ChartKind::Kills, ChartKind::Zones, ChartKind::Skills}) {
        std::unique_ptr<QWidget> view(MakeChartView(kind, data, SkillsByProgress(data)));
        view->resize(1000, 640);
        const fs::path svg = folders.root.path() / "names.svg";
        QCOMPARE(SaveViewAsSvg(view.get(), ToQString(svg)), QString());
        QFile file(ToQString(svg));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The text runs one after another, without the layout between the
        // elements: a font that lacks a character (Windows' for U+FFFD)
        // draws the name in several runs, each its own element.
        QXmlStreamReader xml(&file);
        QString text;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::Characters && !xml.isWhitespace())
                text += xml.text();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY2(text.contains(QString("\uFFFD[31mRed Orc")), qPrintable(text));
        // The name as it stands, not read as markup.
        QVERIFY2(text.contains(QString("Gnoll <b>&amp; \"Co\" 'x'")), qPrintable(text));
    }
}

void ChartsTest::exportMenuWritesJsonAndCsvTables() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    ClickIndicator(Find<QCheckBox>(window.get(), "chkClear"));
    GenerateSelected(*window);

    const fs::path json = folders.root.path() / "thornwick.json";
    ModalBoxes::SetNextSaveFile(ToQString(json));
    Trigger(window.get(), "mnuExportJson");
    QVERIFY2(ModalBoxes::LastText().contains("thornwick.json"), qPrintable(ModalBoxes::LastText()));
    const std::string bytes = ReadBytes(json);
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(bytes));
    QCOMPARE(document["character"]["name"].toString(), QString("Thornwick"));
    QCOMPARE(document["formatVersion"].toInt(), 2);
    QVERIFY(document["history"].toArray().size() > 10);

    const fs::path folder = folders.root.path() / "tables";
    ModalBoxes::SetNextSaveFile(ToQString(folder));
    Trigger(window.get(), "mnuExportCsv");
    QVERIFY(ReadBytes(folder / "Thornwick_48_skills.csv").find("1H Slashing,25,Very Bad,,,\r\n") != std::string::npos);
    QVERIFY(fs::exists(folder / "Thornwick_48_history.csv"));
    // What was written is told, file by file.
    QVERIFY2(ModalBoxes::LastText().contains("Thornwick_48_history.csv"), qPrintable(ModalBoxes::LastText()));
}

void ChartsTest::exportAsksBeforeReplacingAndStartsInTheLastFolder() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    auto window = StartWindow(folders);
    ClickIndicator(Find<QCheckBox>(window.get(), "chkClear"));
    GenerateSelected(*window);
    const fs::path folder = folders.root.path() / "exports";
    fs::create_directories(folder);

    // A name given without its extension gets it.
    ModalBoxes::SetNextSaveFile(ToQString(folder / "mine"));
    Trigger(window.get(), "mnuExportJson");
    QVERIFY(fs::exists(folder / "mine.json"));
    // The next dialog starts there, with the character's name proposed.
    ModalBoxes::SetNextSaveFile(QString());
    Trigger(window.get(), "mnuExportJson");
    QCOMPARE(ModalBoxes::LastProposedFile(), ToQString(folder / "Thornwick_48.json"));

    // A file there already: No keeps it, Yes replaces it; the question names it.
    const struct {
        bool csv;
        const char* file;
        QMessageBox::StandardButton answer;
        bool replaced;
    } cases[] = {
        {false, "mine.json", QMessageBox::No, false},
        {false, "mine.json", QMessageBox::Yes, true},
        {true, "Thornwick_48_kills.csv", QMessageBox::No, false},
        {true, "Thornwick_48_kills.csv", QMessageBox::Yes, true},
    };
    for (const auto& c : cases) {
        WriteBytes(folder / c.file, "kept");
        ModalBoxes::SetNextSaveFile(ToQString(c.csv ? folder : folder / c.file));
        ModalBoxes::SetNextAnswer(c.answer);
        const int boxes = ModalBoxes::Count();
        Trigger(window.get(), c.csv ? "mnuExportCsv" : "mnuExportJson");
        QVERIFY2(ModalBoxes::Count() > boxes, c.file);
        QCOMPARE(ReadBytes(folder / c.file) != "kept", c.replaced);
        if (!c.replaced)
            QVERIFY2(ModalBoxes::LastText().contains(c.file), qPrintable(ModalBoxes::LastText()));
    }
    // Another character's tables go beside these, under their own names.
    QVERIFY(fs::exists(folder / "Thornwick_48_skills.csv"));
}

void ChartsTest::timeAxisShowsTheYearWhenTheHistorySpansYears() {
    const QDateTime newYearsEve(QDate(2002, 12, 31), QTime(23, 0), Qt::UTC);
    QCOMPARE(TimeAxisFormat(newYearsEve, newYearsEve.addSecs(3600 * 2)), QString("MMM d yyyy"));
    QCOMPARE(TimeAxisFormat(newYearsEve.addDays(-300), newYearsEve), QString("MMM d hh:mm"));

    // The chart drawn over a new year's day uses it.
    CharacterData data;
    data.history.push_back({HistoryRecord::Kind::LevelGained, "Tue Dec 31 23:00:00 2002", "", 11});
    data.history.push_back({HistoryRecord::Kind::LevelGained, "Wed Jan  1 01:00:00 2003", "", 12});
    std::unique_ptr<QWidget> view(MakeChartView(ChartKind::Levels, data, {}));
    auto* axis = qobject_cast<QDateTimeAxis*>(
        view->findChildren<QChartView*>().front()->chart()->axes(Qt::Horizontal).front());
    QVERIFY(axis);
    QCOMPARE(axis->format(), QString("MMM d yyyy"));
}

void ChartsTest::everyLevelIsLabelledOrEveryFew() {
    const struct {
        int levels;
        int step;
    } steps[] = {{1, 1}, {40, 1}, {41, 2}, {80, 2}, {81, 3}, {125, 4}};
    for (const auto& c : steps)
        QCOMPARE(LevelLabelStep(c.levels), c.step);

    CharacterData data;
    for (int level = 1; level <= 60; ++level)
        data.LevelTimeTable.push_back({std::to_string(level), "3600"});
    std::unique_ptr<QWidget> view(MakeChartView(ChartKind::Levels, data, {}));
    view->resize(1000, 640);
    auto* axis =
        qobject_cast<QCategoryAxis*>(view->findChildren<QChartView*>().back()->chart()->axes(Qt::Horizontal).front());
    QVERIFY(axis);
    // Every other level, each under its own bar, the labels on end.
    QCOMPARE(axis->categoriesLabels().size(), 30);
    QCOMPARE(axis->categoriesLabels().front(), QString("1"));
    QCOMPARE(axis->categoriesLabels().back(), QString("59"));
    QCOMPARE(axis->endValue("59"), 58.0);
    QCOMPARE(axis->labelsAngle(), -90);
}

void ChartsTest::shortPlayHoursLabelsNeverRepeat() {
    const struct {
        double interval;
        int fewest;
        int decimals;
    } cases[] = {{0.05, 1, 2}, {0.1, 1, 1}, {0.25, 1, 2}, {0.02, 1, 2}, {0.5, 0, 1}, {2, 0, 0}, {2, 1, 1}, {5, 0, 0}};
    for (const auto& c : cases)
        QCOMPARE(AxisDecimals(c.interval, c.fewest), c.decimals);

    // A few minutes on each of three levels: every label of the hours reads
    // differently.
    CharacterData data;
    for (const char* seconds : {"600", "300", "420"})
        data.LevelTimeTable.push_back({std::to_string(data.LevelTimeTable.size() + 1), seconds});
    std::unique_ptr<QWidget> view(MakeChartView(ChartKind::Levels, data, {}));
    auto* hours =
        qobject_cast<QValueAxis*>(view->findChildren<QChartView*>().back()->chart()->axes(Qt::Vertical).front());
    QVERIFY(hours);
    QStringList labels;
    const double step = (hours->max() - hours->min()) / (hours->tickCount() - 1);
    for (int i = 0; i < hours->tickCount(); ++i)
        labels << QString::asprintf(hours->labelFormat().toLatin1().constData(), hours->min() + i * step);
    QCOMPARE(labels.removeDuplicates(), 0);
    QVERIFY2(labels.size() >= 3, qPrintable(labels.join(", ")));
}

void ChartsTest::titlesNameTheServerOnce() {
    QCOMPARE(ChartOwner("Thornwick", "48", "Tarren Vale"), QString("Thornwick, server 48 (Tarren Vale)"));
    QCOMPARE(ChartOwner("Kizant", "xegony", "Xegony"), QString("Kizant, server Xegony"));
    QCOMPARE(ChartOwner("Kizant", "xegony", "xegony"), QString("Kizant, server xegony"));
    QCOMPARE(ChartOwner("Thornwick", "48", ""), QString("Thornwick, server 48"));
}

void ChartsTest::skillCapFollowsTheLevelBesideTheValue() {
    CharacterData data;
    data.history.push_back({HistoryRecord::Kind::SkillUp, "Wed Apr 24 20:00:00 2002", "Offense", 30});
    data.history.push_back({HistoryRecord::Kind::LevelGained, "Wed Apr 24 20:30:00 2002", "", 12});
    data.history.push_back({HistoryRecord::Kind::SkillUp, "Wed Apr 24 21:00:00 2002", "Offense", 31});
    // A cap of five points a level, as the classic game gives Offense.
    const SkillCapAt capAt = [](std::string_view skill, int level) -> std::optional<int> {
        return skill == "Offense" ? std::optional<int>(5 * level + 5) : std::nullopt;
    };
    std::unique_ptr<QWidget> view(MakeChartView(ChartKind::Skills, data, {"Offense"}, nullptr, capAt));
    const QList<QAbstractSeries*> series = view->findChildren<QChartView*>().front()->chart()->series();
    QCOMPARE(series.size(), 2);
    auto* value = qobject_cast<QXYSeries*>(series[0]);
    auto* cap = qobject_cast<QXYSeries*>(series[1]);
    QCOMPARE(cap->name(), QString("Offense cap"));
    QCOMPARE(cap->pen().style(), Qt::DashLine);
    QCOMPARE(cap->color(), value->color());
    // Level 11 until the level gained, 12 after: the cap steps from 60 to 65.
    QList<double> caps;
    for (const QPointF& point : cap->points())
        caps << point.y();
    QCOMPARE(caps, QList<double>({60, 60, 65, 65}));

    // Without a class no cap is drawn.
    std::unique_ptr<QWidget> plain(MakeChartView(ChartKind::Skills, data, {"Offense"}));
    QCOMPARE(plain->findChildren<QChartView*>().front()->chart()->series().size(), 1);
}

// Five skills and their caps, ten lines in all, at the size the command line
// draws: every name in the legend stands whole ("1H Slashing cap", never
// "1H Sla...").
void ChartsTest::legendNamesAreNeverCut() {
    const QStringList skills = {"1H Slashing", "Specialize Abjuration", "Two Handed Blunt", "Sense Heading",
                                "Bind Wound"};
    CharacterData data;
    for (const QString& skill : skills) {
        data.history.push_back({HistoryRecord::Kind::SkillUp, "Wed Apr 24 20:00:00 2002", skill.toStdString(), 20});
        data.history.push_back({HistoryRecord::Kind::SkillUp, "Wed Apr 24 21:00:00 2002", skill.toStdString(), 25});
    }
    const SkillCapAt capAt = [](std::string_view, int) -> std::optional<int> { return 50; };
    std::unique_ptr<QWidget> view(MakeChartView(ChartKind::Skills, data, skills, nullptr, capAt));
    view->resize(1000, 640);
    view->layout()->activate();
    view->grab(); // lays the chart out as a saved picture does
    QChart* chart = view->findChildren<QChartView*>().front()->chart();
    QStringList shown;
    for (QGraphicsItem* item : chart->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            shown << text->toPlainText();
    QCOMPARE(chart->series().size(), 10);
    for (QAbstractSeries* series : chart->series())
        QVERIFY2(shown.contains(series->name()), qPrintable(series->name() + " is cut: " + shown.join(" | ")));
}

// Two evenings four days apart: over the calendar they sit at the two ends
// of the axis; over the hours played (the sessions') they follow each other.
void ChartsTest::playTimeAxisLeavesOutTheDaysAway() {
    CharacterData data;
    data.history.push_back({HistoryRecord::Kind::SkillUp, "Wed Apr 24 20:00:00 2002", "Baking", 10});
    data.history.push_back({HistoryRecord::Kind::SkillUp, "Wed Apr 24 20:30:00 2002", "Baking", 11});
    data.history.push_back({HistoryRecord::Kind::SkillUp, "Sun Apr 28 20:00:00 2002", "Baking", 12});
    data.history.push_back({HistoryRecord::Kind::LevelGained, "Sun Apr 28 20:10:00 2002", "", 2});
    data.history.push_back({HistoryRecord::Kind::SkillUp, "Sun Apr 28 20:15:00 2002", "Baking", 13});
    // The hours played are the sessions'.
    for (const auto& [start, end] : {std::pair{"Wed Apr 24 20:00:00 2002", "Wed Apr 24 20:30:00 2002"},
                                     std::pair{"Sun Apr 28 20:00:00 2002", "Sun Apr 28 20:15:00 2002"}}) {
        Session session;
        session.start = start;
        session.end = end;
        data.Sessions.push_back(session);
    }
    QCOMPARE(ChartAxisFromWord("play-time"), std::optional<ChartAxis>(ChartAxis::PlayTime));
    QCOMPARE(ChartAxisFromWord("calendar"), std::optional<ChartAxis>(ChartAxis::Calendar));
    QCOMPARE(ChartAxisFromWord("hours"), std::nullopt);

    std::unique_ptr<QWidget> view(MakeChartView(ChartKind::Skills, data, {"Baking"}, nullptr, {}, ChartAxis::PlayTime));
    QChart* chart = view->findChildren<QChartView*>().front()->chart();
    auto* hours = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).front());
    QVERIFY(hours);
    QCOMPARE(hours->titleText(), QString("Hours played"));
    QList<double> xs;
    for (const QPointF& point : qobject_cast<QXYSeries*>(chart->series().front())->points())
        xs << point.x();
    // Each raise drawn as a step: the old value, then the new one.
    QCOMPARE(xs, QList<double>({0, 0.5, 0.5, 0.5, 0.5, 0.75, 0.75}));
    QVERIFY(hours->min() <= 0 && hours->max() >= 0.75);

    // In the window: the choice redraws the views over time, and stands
    // idle on the views of totals.
    Folders folders;
    folders.StoreDirectory(folders.game());
    WriteBytes(folders.data("48", "Thornwick", ".hst"), HistoryFileBytes(data.history));
    auto window = StartWindow(folders);
    frmCharts* charts = OpenCharts(*window);
    auto* axis = Find<QComboBox>(charts, "cboAxis");
    QVERIFY(qobject_cast<QDateTimeAxis*>(ChartsOn(charts, 0).front()->axes(Qt::Horizontal).front()));
    axis->setCurrentIndex(axis->findText("Hours played"));
    for (int tab : {0, 1})
        QVERIFY(qobject_cast<QValueAxis*>(ChartsOn(charts, tab).front()->axes(Qt::Horizontal).front()));
    auto* tabs = Find<QTabWidget>(charts, "tabCharts");
    tabs->setCurrentIndex(2);
    QVERIFY(!axis->isEnabled());
    tabs->setCurrentIndex(4);
    QVERIFY(axis->isEnabled());
}

void ChartsTest::aDamagedFileIsNamedInTheWindow() {
    Folders folders;
    folders.StoreDirectory(folders.game());
    WriteBytes(folders.data("48", "Thornwick", ".hst"), "\"Skill\",\"t\",\"Baking\",11\r\n\"Sneeze\",\"t\",\"\",0\r\n");
    auto window = StartWindow(folders);
    frmCharts* charts = OpenCharts(*window);
    auto* problem = Find<QLabel>(charts, "lblProblem");
    QVERIFY(problem->isVisible());
    QVERIFY(problem->text().contains("Skills_48_Thornwick.hst"));
    QVERIFY(problem->text().contains("line 2"));
    // Mended by hand and redrawn: the problem goes.
    WriteBytes(folders.data("48", "Thornwick", ".hst"), "\"Skill\",\"t\",\"Baking\",11\r\n");
    charts->Reload();
    QVERIFY(!problem->isVisible());
}

QTEST_MAIN(ChartsTest)
#include "charts_test.moc"
