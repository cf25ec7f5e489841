#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tabrinth {

// Charts drawn as inline SVG for a page: no script, nothing fetched, the
// colours left to the page's style sheet (classes axis, grid, line, bar,
// label), so that one drawing serves light and dark.

// A point of a line: x in seconds of the game's clock, y its value.
struct SvgPoint {
    long long x = 0;
    double y = 0;
};

// How many columns the plot of a line chart is wide, in the drawing's units.
inline constexpr int kSvgPlotWidth = 600;

// A level held until the next change, as a step line from the first point
// to the last, over the calendar: the dates on the time axis, whole numbers
// on the other. title: UTF-8, for the drawing's title. points: in time order.
std::string SvgStepChart(const std::string& title, const std::string& valueName, std::vector<SvgPoint> points);

// At most a few points each column of the plot can show: the first, the
// lowest, the highest and the last of each, so that no step and no dip is
// lost while a career of many thousand moments stays a few kilobytes. A
// point that repeats the value before it adds nothing to a step line and
// goes first. points: in time order.
std::vector<SvgPoint> ThinSteps(const std::vector<SvgPoint>& points, int columns = kSvgPlotWidth);

// Horizontal bars, one a row from the top, each with its label (UTF-8) on
// the left and its value's text at its end.
struct SvgBar {
    std::string label;
    double value = 0;
    std::string valueText;
};
std::string SvgBarChart(const std::string& title, const std::vector<SvgBar>& bars);

// "2003-04-24" for seconds of the game's clock.
std::string CivilDateText(long long seconds);

} // namespace tabrinth
