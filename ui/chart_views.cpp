#include "ui/chart_views.h"

#include "frontend/play_time.h"
#include "frontend/progress_summary.h"
#include "settings/server_names.h"
#include "text/numbers.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace tabrinth {
namespace {

// A name from the game or the files as the charts show it. The game writes
// no control bytes, but a file edited by hand may hold them: each becomes
// U+FFFD, which a drawing saved as SVG can carry (XML cannot carry most
// control characters).
QString Text(std::string_view bytes) {
    QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar::ReplacementCharacter;
    return text;
}

// The charts draw their labels and legends as rich text: a name goes there
// escaped, so that it shows as it stands and never as markup.
QString Label(const QString& name) { return name.toHtmlEscaped(); }

// Whole numbers (counts, values, levels) get ticks on whole numbers only,
// at most about eight of them: 1, 2 or 5 times a power of ten apart.
void WholeNumberAxis(QValueAxis* axis, double low, double high) {
    double step = 1;
    for (int i = 0; (high - low) / step > 8; ++i)
        step *= (i % 3 == 1) ? 2.5 : 2;
    low = std::floor(low / step) * step;
    high = std::max(low + step, std::ceil(high / step) * step);
    axis->setRange(low, high);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat("%.0f");
}

// As many decimals as the ticks' spacing needs, and at least fewest: a
// short evening's ticks 0.05 hours apart read 0.00, 0.05, 0.10, never 0.0,
// 0.1, 0.1.
void LabelDecimals(QValueAxis* axis, int fewest) {
    const int ticks = std::max(2, axis->tickCount());
    axis->setLabelFormat(QString("%.%1f").arg(AxisDecimals((axis->max() - axis->min()) / (ticks - 1), fewest)));
}

void HoursAxis(QValueAxis* axis, double most) {
    axis->setRange(0, most > 0 ? most * 1.05 : 1);
    axis->applyNiceNumbers();
    LabelDecimals(axis, 1);
}

// Hours played from low to high, on round numbers.
void HoursPlayedAxis(QValueAxis* axis, double low, double high) {
    if (high - low < 0.1) {
        low = std::max(0.0, low - 0.05);
        high = low + 0.1;
    }
    axis->setRange(low, high);
    axis->applyNiceNumbers();
    LabelDecimals(axis, axis->max() - axis->min() >= 10 ? 0 : 1);
}

QChartView* ViewOf(QChart* chart, QWidget* parent) {
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(320, 240);
    return view;
}

// A name and an amount, for bar views.
struct Bar {
    QString name;
    double amount;
};

// The largest first; past the top, the rest summed under restName (none when
// restName is empty).
std::vector<Bar> TopBars(std::vector<Bar> bars, const QString& restName) {
    std::stable_sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.amount > b.amount; });
    if (bars.size() > static_cast<std::size_t>(kTopBars)) {
        double rest = 0;
        for (std::size_t i = kTopBars; i < bars.size(); ++i)
            rest += bars[i].amount;
        const std::size_t restCount = bars.size() - kTopBars;
        bars.resize(kTopBars);
        if (!restName.isEmpty())
            bars.push_back({restName.arg(restCount), rest});
    }
    return bars;
}

// Horizontal bars, the first bar on top.
QChartView* HorizontalBars(const QString& title, const QString& unit, const std::vector<Bar>& bars, QWidget* parent) {
    auto* chart = new QChart;
    chart->setTitle(title);
    auto* set = new QBarSet(unit);
    QStringList names;
    for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
        *set << it->amount;
        names << Label(it->name);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* names_axis = new QBarCategoryAxis;
    names_axis->append(names);
    chart->addAxis(names_axis, Qt::AlignLeft);
    series->attachAxis(names_axis);
    auto* amounts = new QValueAxis;
    amounts->setTitleText(unit);
    double most = 0;
    for (const Bar& bar : bars)
        most = std::max(most, bar.amount);
    if (unit == "Hours")
        HoursAxis(amounts, most);
    else
        WholeNumberAxis(amounts, 0, most);
    chart->addAxis(amounts, Qt::AlignBottom);
    series->attachAxis(amounts);
    chart->legend()->hide();
    return ViewOf(chart, parent);
}

std::vector<Bar> TallyBars(const TallyRows& rows) {
    std::vector<Bar> bars;
    for (const auto& row : rows)
        bars.push_back({Text(row.name), ValOf(row.count)});
    return bars;
}

double Hours(const std::string& seconds) { return ValOf(seconds) / 3600.0; }

QDateTimeAxis* TimeAxis() {
    auto* axis = new QDateTimeAxis;
    axis->setFormat(TimeAxisFormat({}, {}));
    axis->setTitleText("Game time");
    axis->setTickCount(6);
    return axis;
}

// A line over game time; points without a readable stamp are passed over.
struct TimedPoint {
    QDateTime when;
    double value;
};

// A line of a time chart; a dashed one is drawn in the colour of the line
// it stands beside (capOf, an earlier line's index).
struct TimeLine {
    QString name;
    std::vector<TimedPoint> points;
    int capOf = -1;
};

// Lines over the calendar, or over the hours played (played given). A name
// of a line never shortens: with several lines the legend stands beside the
// chart, as wide as its longest name.
QChartView* TimeLines(const QString& title, const QString& unit, const std::vector<TimeLine>& lines, bool steps,
                      QWidget* parent, const PlayedHours* played) {
    auto* chart = new QChart;
    chart->setTitle(title);
    QDateTimeAxis* calendar = nullptr;
    QValueAxis* hoursPlayed = nullptr;
    QAbstractAxis* timeAxis = nullptr;
    if (played) {
        hoursPlayed = new QValueAxis;
        hoursPlayed->setTitleText("Hours played");
        timeAxis = hoursPlayed;
    } else {
        calendar = TimeAxis();
        timeAxis = calendar;
    }
    chart->addAxis(timeAxis, Qt::AlignBottom);
    auto* values = new QValueAxis;
    values->setTitleText(unit);
    values->setLabelFormat("%.0f");
    chart->addAxis(values, Qt::AlignLeft);
    QDateTime first, last;
    double low = 0, high = 1;
    bool any = false;
    std::vector<QLineSeries*> drawn;
    for (const auto& [name, points, capOf] : lines) {
        auto* series = new QLineSeries;
        series->setName(Label(name));
        series->setPointsVisible(capOf < 0);
        double previous = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TimedPoint& point = points[i];
            const double x = played ? played->At(point.when.toSecsSinceEpoch())
                                    : static_cast<double>(point.when.toMSecsSinceEpoch());
            // A level holds until it changes: draw the step, not a slope.
            if (steps && i > 0 && point.value != previous)
                series->append(x, previous);
            series->append(x, point.value);
            previous = point.value;
            if (!any || point.when < first)
                first = point.when;
            if (!any || point.when > last)
                last = point.when;
            low = any ? std::min(low, point.value) : point.value;
            high = any ? std::max(high, point.value) : point.value;
            any = true;
        }
        chart->addSeries(series);
        series->attachAxis(timeAxis);
        series->attachAxis(values);
        if (capOf >= 0 && static_cast<std::size_t>(capOf) < drawn.size()) {
            QPen pen = series->pen();
            pen.setColor(drawn[static_cast<std::size_t>(capOf)]->color());
            pen.setStyle(Qt::DashLine);
            series->setPen(pen);
        }
        drawn.push_back(series);
    }
    if (any) {
        if (calendar) {
            calendar->setRange(first == last ? first.addSecs(-60) : first, first == last ? last.addSecs(60) : last);
            calendar->setFormat(TimeAxisFormat(first, last));
        } else {
            HoursPlayedAxis(hoursPlayed, played->At(first.toSecsSinceEpoch()), played->At(last.toSecsSinceEpoch()));
        }
        WholeNumberAxis(values, std::max(0.0, low - 1), high + 1);
    } else if (hoursPlayed) {
        HoursPlayedAxis(hoursPlayed, 0, 0);
    }
    QChartView* view = ViewOf(chart, parent);
    if (lines.size() > 1)
        chart->legend()->setAlignment(Qt::AlignRight);
    return view;
}

QLabel* Line(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName("lblNoHistory");
    label->setWordWrap(true);
    return label;
}

// The character's level at each change the history holds, with the level
// before the first change; the sheet's level alone without any.
std::vector<std::pair<QDateTime, int>> LevelSteps(const CharacterData& data) {
    std::vector<std::pair<QDateTime, int>> steps;
    for (const auto& record : data.history) {
        const bool gained = record.kind == HistoryRecord::Kind::LevelGained;
        const bool shown = record.kind == HistoryRecord::Kind::LevelShown;
        if (!gained && !shown && record.kind != HistoryRecord::Kind::LevelLost)
            continue;
        const auto when = GameTime(record.time);
        if (!when)
            continue;
        if (steps.empty())
            steps.emplace_back(QDateTime(),
                               std::max(1, static_cast<int>(record.value) + (shown ? 0 : gained ? -1 : 1)));
        steps.emplace_back(*when, static_cast<int>(record.value));
    }
    if (steps.empty())
        steps.emplace_back(QDateTime(), data.Level);
    return steps;
}

int LevelAt(const std::vector<std::pair<QDateTime, int>>& steps, const QDateTime& when) {
    int level = steps.front().second;
    for (const auto& [at, value] : steps)
        if (!at.isValid() || at <= when)
            level = value;
    return level;
}

// The cap of a skill over the times of its line: a point where the line
// starts and ends and at each level change between.
std::vector<TimedPoint> CapPoints(const std::vector<TimedPoint>& line, const QString& skill,
                                  const std::vector<std::pair<QDateTime, int>>& levels, const SkillCapAt& capAt) {
    std::vector<TimedPoint> points;
    if (line.empty())
        return points;
    const std::string name = skill.toLatin1().toStdString();
    const QDateTime first = line.front().when, last = line.back().when;
    std::vector<QDateTime> times{first};
    for (const auto& [at, level] : levels)
        if (at.isValid() && at > first && at < last)
            times.push_back(at);
    times.push_back(last);
    for (const QDateTime& when : times)
        if (const std::optional<int> cap = capAt(name, LevelAt(levels, when)))
            points.push_back({when, static_cast<double>(*cap)});
    return points;
}

void BuildSkills(QVBoxLayout* layout, const CharacterData& data, const QStringList& skills, QWidget* view,
                 const SkillCapAt& capAt, const PlayedHours* played) {
    if (data.history.empty()) {
        // What the sheet holds now, for the skills asked for.
        std::vector<Bar> bars;
        for (const auto& row : data.skills.rows())
            if (row.value != 0 && skills.contains(Text(row.name)))
                bars.push_back({Text(row.name), static_cast<double>(row.value)});
        layout->addWidget(HorizontalBars("Skills now", "Value", TopBars(bars, {}), view));
        return;
    }
    std::vector<TimeLine> lines;
    std::optional<QDateTime> latest;
    for (const auto& record : data.history)
        if (auto when = GameTime(record.time); when && (!latest || *when > *latest))
            latest = when;
    const std::vector<std::pair<QDateTime, int>> levels = LevelSteps(data);
    std::vector<TimeLine> caps;
    for (const QString& skill : skills) {
        std::vector<TimedPoint> points;
        for (const auto& record : data.history)
            if (record.kind == HistoryRecord::Kind::SkillUp && Text(record.name) == skill)
                if (auto when = GameTime(record.time))
                    points.push_back({*when, static_cast<double>(record.value)});
        // A skill keeps its value until the history ends.
        if (!points.empty() && latest && *latest > points.back().when)
            points.push_back({*latest, points.back().value});
        if (capAt) {
            std::vector<TimedPoint> cap = CapPoints(points, skill, levels, capAt);
            if (!cap.empty())
                caps.push_back({skill + " cap", std::move(cap), static_cast<int>(lines.size())});
        }
        lines.push_back({skill, std::move(points), -1});
    }
    // Each cap after every value line, so that it takes its line's colour.
    lines.insert(lines.end(), std::make_move_iterator(caps.begin()), std::make_move_iterator(caps.end()));
    layout->addWidget(TimeLines("Skill progress", "Value", lines, true, view, played));
}

void BuildLevels(QVBoxLayout* layout, const CharacterData& data, QWidget* view, const PlayedHours* played) {
    std::vector<TimedPoint> points;
    for (const auto& record : data.history)
        if (record.kind == HistoryRecord::Kind::LevelGained || record.kind == HistoryRecord::Kind::LevelLost ||
            record.kind == HistoryRecord::Kind::LevelShown)
            if (auto when = GameTime(record.time))
                points.push_back({*when, static_cast<double>(record.value)});
    if (!points.empty())
        layout->addWidget(TimeLines("Level over time", "Level", {{"Level", points, -1}}, true, view, played), 1);

    auto* chart = new QChart;
    chart->setTitle("Time spent on each level");
    auto* set = new QBarSet("Hours");
    QStringList levels;
    double most = 0;
    for (const auto& row : data.LevelTimeTable) {
        *set << Hours(row.seconds);
        levels << Label(Text(row.name));
        most = std::max(most, Hours(row.seconds));
    }
    auto* series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    // The bars stand at 0, 1, 2, ...; a category axis with a label on some
    // of them, standing on end, names every level or every few.
    auto* levelAxis = new QCategoryAxis;
    levelAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    levelAxis->setRange(-0.5, std::max<double>(0.5, static_cast<double>(levels.size()) - 0.5));
    levelAxis->setStartValue(-0.5);
    levelAxis->setGridLineVisible(false);
    const int step = LevelLabelStep(static_cast<int>(levels.size()));
    for (int i = 0; i < levels.size(); i += step)
        levelAxis->append(levels[i], i);
    if (levels.size() > 12)
        levelAxis->setLabelsAngle(-90);
    levelAxis->setTitleText("Level");
    chart->addAxis(levelAxis, Qt::AlignBottom);
    series->attachAxis(levelAxis);
    auto* hours = new QValueAxis;
    hours->setTitleText("Hours");
    HoursAxis(hours, most);
    chart->addAxis(hours, Qt::AlignLeft);
    series->attachAxis(hours);
    chart->legend()->hide();
    layout->addWidget(ViewOf(chart, view), 1);
}

void BuildZones(QVBoxLayout* layout, const CharacterData& data, QWidget* view) {
    std::vector<Bar> bars;
    for (const auto& row : data.ZoneTimeTable)
        bars.push_back({Text(row.name), Hours(row.seconds)});
    layout->addWidget(HorizontalBars("Time spent in each zone", "Hours", TopBars(bars, "The other %1 zones"), view));
}

void BuildKills(QVBoxLayout* layout, const CharacterData& data, QWidget* view) {
    auto* row = new QHBoxLayout;
    row->addWidget(HorizontalBars("Kills by creature", "Kills", TopBars(TallyBars(data.KillTable), {}), view));
    row->addWidget(HorizontalBars("Deaths by cause", "Deaths", TopBars(TallyBars(data.DeathTable), {}), view));
    layout->addLayout(row);
}

// Experience per hour played on each level (the last 20 with shares), and
// the share of each of the last levels gained over game time.
void BuildExperience(QVBoxLayout* layout, const CharacterData& data, QWidget* view, const PlayedHours* played) {
    std::vector<Bar> bars;
    for (const LevelRate& rate : ExperienceRateByLevel(data))
        bars.push_back({QString("Level %1").arg(rate.level), rate.percentPerHour});
    constexpr std::size_t kBarLevels = 20, kLineLevels = 5;
    if (bars.size() > kBarLevels)
        bars.erase(bars.begin(), bars.end() - kBarLevels);
    std::vector<TimeLine> lines;
    std::vector<LevelShareSeries> shares = ShareOverTime(data);
    if (shares.size() > kLineLevels)
        shares.erase(shares.begin(), shares.end() - kLineLevels);
    for (const LevelShareSeries& series : shares) {
        std::vector<TimedPoint> points;
        for (const SharePoint& point : series.points)
            if (auto when = GameTime(point.time))
                points.push_back({*when, point.percent});
        if (!points.empty())
            lines.push_back({QString("Level %1").arg(series.level), std::move(points), -1});
    }
    if (bars.empty() && lines.empty()) {
        layout->addWidget(Line("No experience with shares counted yet: the game writes the share of a level with each "
                               "gain, and runs with Keep Log or Clear Log count them.",
                               view));
        return;
    }
    layout->addWidget(HorizontalBars("Experience per hour played", "% of the level an hour", bars, view), 1);
    if (!lines.empty())
        layout->addWidget(TimeLines("Share of each level gained", "% of the level", lines, false, view, played), 1);
}

} // namespace

namespace {

// The words the command line names the kinds with, and saved charts are named after.
constexpr std::array<std::pair<const char*, ChartKind>, 5> kKindWords{{
    {"skills", ChartKind::Skills},
    {"levels", ChartKind::Levels},
    {"zones", ChartKind::Zones},
    {"kills", ChartKind::Kills},
    {"experience", ChartKind::Experience},
}};

} // namespace

std::optional<ChartAxis> ChartAxisFromWord(const QString& word) {
    if (word == QLatin1String("calendar"))
        return ChartAxis::Calendar;
    if (word == QLatin1String("play-time"))
        return ChartAxis::PlayTime;
    return std::nullopt;
}

bool HasTimeLines(ChartKind kind) {
    return kind == ChartKind::Skills || kind == ChartKind::Levels || kind == ChartKind::Experience;
}

std::optional<ChartKind> ChartKindFromWord(const QString& word) {
    for (const auto& [text, kind] : kKindWords)
        if (word == QLatin1String(text))
            return kind;
    return std::nullopt;
}

const char* ChartKindWord(ChartKind kind) {
    for (const auto& [text, each] : kKindWords)
        if (each == kind)
            return text;
    return "";
}

std::optional<QDateTime> GameTime(std::string_view stamp) {
    // "Wed Apr 24 20:14:03 2002": the day's name is not needed.
    static const std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QStringList parts = Text(stamp).split(' ', Qt::SkipEmptyParts);
    if (parts.size() != 5)
        return std::nullopt;
    int month = 0;
    for (std::size_t i = 0; i < kMonths.size(); ++i)
        if (parts[1] == QLatin1String(kMonths[i]))
            month = static_cast<int>(i) + 1;
    bool dayOk = false, yearOk = false;
    const int day = parts[2].toInt(&dayOk);
    const int year = parts[4].toInt(&yearOk);
    const QTime time = QTime::fromString(parts[3], "hh:mm:ss");
    const QDate date(year, month, day);
    if (!month || !dayOk || !yearOk || !time.isValid() || !date.isValid())
        return std::nullopt;
    // The stamps carry no zone: read them as they are, the same everywhere.
    return QDateTime(date, time, Qt::UTC);
}

QStringList SkillsByProgress(const CharacterData& data) {
    std::map<QString, int> raises;
    std::vector<QString> order;
    for (const auto& record : data.history) {
        if (record.kind != HistoryRecord::Kind::SkillUp)
            continue;
        const QString name = Text(record.name);
        if (raises[name]++ == 0)
            order.push_back(name);
    }
    if (!order.empty()) {
        std::stable_sort(order.begin(), order.end(),
                         [&](const QString& a, const QString& b) { return raises[a] > raises[b]; });
        return QStringList(order.begin(), order.end());
    }
    std::vector<SkillRow> rows;
    for (const auto& row : data.skills.rows())
        if (row.value != 0)
            rows.push_back(row);
    std::stable_sort(rows.begin(), rows.end(), [](const SkillRow& a, const SkillRow& b) { return a.value > b.value; });
    QStringList names;
    for (const auto& row : rows)
        names << Text(row.name);
    return names;
}

QStringList PreselectedSkills(const CharacterData& data) { return SkillsByProgress(data).mid(0, 5); }

QString NoHistoryLine(const CharacterData& data) {
    if (!data.history.empty())
        return {};
    return "Progress over time starts with the next counting run (Clear Log or Keep Log); until then the charts "
           "show what the tables hold.";
}

QWidget* MakeChartView(ChartKind kind, const CharacterData& data, const QStringList& skills, QWidget* parent,
                       const SkillCapAt& capAt, ChartAxis axis) {
    std::optional<PlayedHours> hours;
    if (axis == ChartAxis::PlayTime && HasTimeLines(kind))
        hours.emplace(PlayedHours::Of(data));
    const PlayedHours* played = hours ? &*hours : nullptr;
    auto* view = new QWidget(parent);
    view->setObjectName("chartView");
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    if ((kind == ChartKind::Skills || kind == ChartKind::Levels) && data.history.empty())
        layout->addWidget(Line(NoHistoryLine(data), view));
    switch (kind) {
    case ChartKind::Skills:
        BuildSkills(layout, data, skills, view, capAt, played);
        break;
    case ChartKind::Levels:
        BuildLevels(layout, data, view, played);
        break;
    case ChartKind::Zones:
        BuildZones(layout, data, view);
        break;
    case ChartKind::Kills:
        BuildKills(layout, data, view);
        break;
    case ChartKind::Experience:
        BuildExperience(layout, data, view, played);
        break;
    }
    return view;
}

QString TimeAxisFormat(const QDateTime& first, const QDateTime& last) {
    // Without the year, a history over a new year's day reads as if time ran
    // backwards.
    return first.isValid() && last.isValid() && first.date().year() != last.date().year() ? "MMM d yyyy"
                                                                                          : "MMM d hh:mm";
}

int LevelLabelStep(int count) {
    // Standing labels are a line's height apart: about forty fit the
    // narrowest chart the window draws.
    constexpr int kMostLabels = 40;
    return count <= kMostLabels ? 1 : (count + kMostLabels - 1) / kMostLabels;
}

int AxisDecimals(double interval, int fewest) {
    int decimals = std::max(0, fewest);
    for (double scaled = interval * std::pow(10.0, decimals);
         decimals < 6 && interval > 0 && std::abs(scaled - std::round(scaled)) > 1e-6 * std::max(1.0, scaled);
         scaled *= 10)
        ++decimals;
    return decimals;
}

QString ChartOwner(const QString& charName, const QString& serverNumber, const QString& serverName) {
    if (serverName.isEmpty() || IsUnknownServerName(serverName.toStdString()))
        return charName + ", server " + serverNumber;
    // Servers of today's game are known by their names: the log's file
    // names one ("xegony"), and the server file spells it ("Xegony").
    if (serverName.compare(serverNumber, Qt::CaseInsensitive) == 0)
        return charName + ", server " + serverName;
    return charName + ", server " + serverNumber + " (" + serverName + ")";
}

void SetChartOwner(QWidget* view, const QString& owner) {
    for (auto* chartView : view->findChildren<QChartView*>())
        chartView->chart()->setTitle(chartView->chart()->title() + " \u2014 " + Label(owner));
}

QString SaveViewAsPng(QWidget* view, const QString& file, const QString& title) {
    QImage picture = view->grab().toImage();
    // Shown by image viewers and kept by search tools.
    if (!title.isEmpty())
        picture.setText("Title", title);
    if (!picture.save(file, "PNG"))
        return "the picture cannot be written to " + file;
    return {};
}

QString SaveViewAsSvg(QWidget* view, const QString& file, const QString& title) {
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(view->size());
    svg.setViewBox(QRect(QPoint(0, 0), view->size()));
    svg.setTitle(title.isEmpty() ? QString("Tabrinth chart") : title);
    QPainter painter;
    if (!painter.begin(&svg))
        return "the drawing cannot be written to " + file;
    view->render(&painter);
    if (!painter.end())
        return "the drawing cannot be written to " + file;
    return {};
}

} // namespace tabrinth
