/*
 * Draws line and bar charts as SVG text, with every coordinate passed through Coord so the markup
 * stays short. SvgStepChart first thins its points with ThinSteps. It then scales time onto
 * kSvgPlotWidth columns and values onto a fixed plot height, and writes the grid, the date labels
 * from CivilDateText, the axis, the caption and finally the step path. SvgBarChart scales each bar
 * against the largest value. Both start from Open, and every user text goes through HtmlFromUtf8
 * before it enters the markup.
 */
#include "frontend/svg_chart.h"

#include "frontend/html_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tabrinth {
namespace {

// These are the margins around the plot: the value labels sit in the 44 units at the left, and the
// dates and caption sit in the 42 at the bottom. With kSvgPlotWidth the step chart is 660 by 254.
constexpr int kLeft = 44, kTop = 12, kPlotHeight = 200, kBottom = 42;
constexpr long long kDay = 24 * 3600;

// A coordinate as a short text: one decimal is finer than any screen.
std::string Coord(double value) {
    // Formats with one decimal and drops a trailing ".0": 12.0 becomes "12" and 12.46 becomes
    // "12.5".
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string s = text;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.resize(s.size() - 2);
    return s;
}

// The title is converted once, and the same text serves both the accessible label and the title
// element.
std::string Open(const std::string& title, int width, int height) {
    const std::string escaped = HtmlFromUtf8(title);
    return "<svg class=\"chart\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
           "\" role=\"img\" aria-label=\"" + escaped + "\"><title>" + escaped +
           "</title>";
}

// 1, 2 or 5 times a power of ten, so that at most `most` steps cover span.
double NiceStep(double span, int most) {
    // Tries 1, 2, 5, 10, 20, 50 and so on, and returns the first that fits. A span of 37 with most
    // 6 gives 10, because 37/5 is 7.4 but 37/10 is 3.7. The caller passes a span of at least 1, so
    // the step is never below 1.
    for (double power = 1;; power *= 10)
        for (double factor : {1.0, 2.0, 5.0})
            if (span / (factor * power) <= most)
                return factor * power;
}

} // namespace

// Rounds the seconds down to a whole day, also before zero: -1 second gives day -1, not day 0. The
// days are then split into 400-year eras of 146097 days and a year that begins in March, so the
// leap day ends a year. January and February therefore belong to the next civil year, which the
// last step adds back.
std::string CivilDateText(long long seconds) {
    // Howard Hinnant's civil_from_days.
    long long days = seconds >= 0 ? seconds / kDay : -((-seconds + kDay - 1) / kDay);
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", y, m, d);
    return text;
}

// Works in two passes. The first drops points that repeat the last kept value, but always keeps
// the final point so the line still reaches the end of the time range. When more points remain
// than columns, the second pass walks runs that fall in the same column and keeps up to four
// points of each run.
std::vector<SvgPoint> ThinSteps(const std::vector<SvgPoint>& points, int columns) {
    std::vector<SvgPoint> changes;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (changes.empty() || points[i].y != changes.back().y || i + 1 == points.size())
            changes.push_back(points[i]);
    if (changes.size() <= static_cast<std::size_t>(columns) || columns < 1)
        return changes;
    const long long first = changes.front().x, span = std::max(1LL, changes.back().x - first);
    std::vector<SvgPoint> kept;
    std::size_t from = 0;
    while (from < changes.size()) {
        // Gives the integer column of a point. With 600 columns over 6000 seconds, each column
        // spans 10 seconds, so a point 25 seconds in falls in column 2. The last point lands in
        // column columns itself, so there can be columns + 1 runs.
        const long long column = (changes[from].x - first) * columns / span;
        std::size_t to = from, low = from, high = from;
        while (to < changes.size() && (changes[to].x - first) * columns / span == column) {
            // The strict comparisons keep the earliest of several equal lowest or highest points.
            if (changes[to].y < changes[low].y)
                low = to;
            if (changes[to].y > changes[high].y)
                high = to;
            ++to;
        }
        // In time order, each once.
        std::vector<std::size_t> picks{from, low, high, to - 1};
        // Sorting the indices restores time order, and unique drops an index picked for more than
        // one role, as when the first point is also the lowest.
        std::sort(picks.begin(), picks.end());
        picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
        for (std::size_t pick : picks)
            kept.push_back(changes[pick]);
        from = to;
    }
    return kept;
}

std::string SvgStepChart(const std::string& title, const std::string& valueName, std::vector<SvgPoint> points) {
    // Thinning keeps the first and last points and each column's lowest and highest, so the time
    // and value ranges taken below match the full series.
    points = ThinSteps(points);
    const int width = kLeft + kSvgPlotWidth + 16, height = kTop + kPlotHeight + kBottom;
    std::string svg = Open(title, width, height);
    // With no points the drawing is an empty frame that still carries its title.
    if (points.empty())
        return svg + "</svg>";
    // last is at least one second after first, so xOf never divides by zero when all points share
    // one time.
    const long long first = points.front().x, last = std::max(points.back().x, first + 1);
    double low = points.front().y, high = low;
    for (const SvgPoint& p : points) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    // The value range is widened to whole steps: values from 3 to 40 give a step of 10 and a range
    // of 0 to 40. high is kept at least a step above low, so yOf never divides by zero when all
    // values are equal.
    const double step = NiceStep(std::max(1.0, high - low), 6);
    low = std::floor(low / step) * step;
    high = std::max(low + step, std::ceil(high / step) * step);
    auto xOf = [&](long long x) {
        return kLeft + static_cast<double>(x - first) * kSvgPlotWidth / static_cast<double>(last - first);
    };
    // SVG y grows downward, so the scaled value is subtracted from the plot's bottom edge to put
    // higher values higher up.
    auto yOf = [&](double y) { return kTop + kPlotHeight - (y - low) * kPlotHeight / (high - low); };

    // The grid and the value labels.
    for (double v = low; v <= high + step / 2; v += step) {
        // The loop bound has half a step of slack, so rounding in the repeated additions cannot
        // drop the top grid line. Each label's baseline sits 4 units below its line.
        const std::string y = Coord(yOf(v));
        svg += "<line class=\"grid\" x1=\"" + std::to_string(kLeft) + "\" x2=\"" +
               std::to_string(kLeft + kSvgPlotWidth) + "\" y1=\"" + y + "\" y2=\"" + y + "\"/>";
        svg += "<text class=\"label\" x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + Coord(yOf(v) + 4) +
               "\" text-anchor=\"end\">" + Coord(v) + "</text>";
    }
    // Dates along the bottom, five of them at most.
    const int dates = last - first >= 4 * kDay ? 5 : 2;
    // There are five dates when the points span at least four days, otherwise only the first and
    // last. The end labels use start and end anchors so their text stays inside the drawing.
    for (int i = 0; i < dates; ++i) {
        const long long at = first + (last - first) * i / (dates - 1);
        const char* anchor = i == 0 ? "start" : i == dates - 1 ? "end" : "middle";
        svg += "<text class=\"label\" x=\"" + Coord(xOf(at)) + "\" y=\"" +
               std::to_string(kTop + kPlotHeight + 18) + "\" text-anchor=\"" + anchor + "\">" + CivilDateText(at) +
               "</text>";
    }
    svg += "<line class=\"axis\" x1=\"" + std::to_string(kLeft) + "\" x2=\"" + std::to_string(kLeft + kSvgPlotWidth) +
           "\" y1=\"" + std::to_string(kTop + kPlotHeight) + "\" y2=\"" + std::to_string(kTop + kPlotHeight) + "\"/>";
    svg += "<text class=\"label\" x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(height - 8) + "\">" +
           HtmlFromUtf8(valueName) + " over the game's calendar</text>";
    // The steps: across at the old value, then up or down to the new one.
    std::string path = "M" + Coord(xOf(points.front().x)) + " " + Coord(yOf(points.front().y));
    // The path uses upper-case H and V, so each move goes to an absolute coordinate rather than an
    // offset.
    for (std::size_t i = 1; i < points.size(); ++i)
        path += "H" + Coord(xOf(points[i].x)) + "V" + Coord(yOf(points[i].y));
    svg += "<path class=\"line\" d=\"" + path + "\"/>";
    return svg + "</svg>";
}

std::string SvgBarChart(const std::string& title, const std::vector<SvgBar>& bars) {
    constexpr int kLabelWidth = 150, kBarWidth = 420, kRow = 22, kValueWidth = 110;
    const int width = kLabelWidth + kBarWidth + kValueWidth;
    // The chart is at least one row high, so a chart with no bars still has a height.
    const int height = std::max<int>(1, static_cast<int>(bars.size())) * kRow + 4;
    std::string svg = Open(title, width, height);
    double most = 0;
    for (const SvgBar& bar : bars)
        most = std::max(most, bar.value);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int top = static_cast<int>(i) * kRow + 2;
        // Bars scale against the largest value: values 10 and 40 give lengths 105 and 420. A
        // negative value draws at zero length, and when no value is above zero, every bar has zero
        // length.
        const double length = most > 0 ? std::max(0.0, bars[i].value) * kBarWidth / most : 0;
        svg += "<text class=\"label\" x=\"" + std::to_string(kLabelWidth - 8) + "\" y=\"" + std::to_string(top + 15) +
               "\" text-anchor=\"end\">" + HtmlFromUtf8(bars[i].label) + "</text>";
        svg += "<rect class=\"bar\" x=\"" + std::to_string(kLabelWidth) + "\" y=\"" + std::to_string(top + 3) +
               "\" width=\"" + Coord(length) + "\" height=\"" + std::to_string(kRow - 6) + "\"/>";
        // The value text starts 6 units past the bar's end, so it moves with the bar's length.
        svg += "<text class=\"label\" x=\"" + Coord(kLabelWidth + length + 6) + "\" y=\"" +
               std::to_string(top + 15) + "\">" + HtmlFromUtf8(bars[i].valueText) + "</text>";
    }
    return svg + "</svg>";
}

} // namespace tabrinth
