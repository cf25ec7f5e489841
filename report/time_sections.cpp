#include "report/sheet_report.h"
#include "text/numbers.h"
#include "text/stamps.h"

#include <algorithm>
#include <cmath>

namespace tabrinth {
namespace {

// Wide enough for the longest duration the largest seconds can give.
std::size_t DurationWidth(double largest) {
    if (largest >= 0 && largest <= 35999)
        return 7;
    if (largest >= 36000 && largest <= 359999)
        return 8;
    if (largest >= 360000 && largest <= 3599999)
        return 9;
    return 10;
}

void TimeSection(ReportWriter& out, const TimeRows& table, std::string_view header, bool withTotal) {
    std::size_t nameWidth = 0;
    double largest = 0;
    for (const auto& row : table) {
        nameWidth = std::max(nameWidth, row.name.size());
        largest = std::max(largest, ValOf(row.seconds));
    }
    const std::size_t durationWidth = DurationWidth(largest);
    const std::size_t lineWidth = std::max(header.size(), nameWidth + durationWidth + 1);

    out.Heading(header, lineWidth);
    double total = 0;
    int counted = 0;
    for (const auto& row : table) {
        double seconds = ValOf(row.seconds);
        if (seconds > 0) {
            ++counted;
            total += seconds;
            // Durations start in one column, left-aligned, no trailing blanks.
            out.Text(row.name).Blanks(lineWidth - row.name.size() - durationWidth);
            out.Text(FormatDuration(row.seconds)).EndLine();
        } else {
            out.Line(row.name);
        }
    }
    float average = counted > 0 ? static_cast<float>(std::floor(total / counted)) : 0.0f;
    out.EmptyLine();
    // Whole seconds written out in full, so that ten million seconds and more
    // still give the right hours.
    out.Text("Average Time Spent: ").Text(FormatDuration(PlainText(average))).EndLine();
    if (withTotal) {
        out.EmptyLine();
        out.Text("Total Time Spent:   ").Text(FormatDuration(PlainText(total))).EndLine();
    }
}

} // namespace

void ZoneTimeSection(ReportWriter& out, const TimeRows& table) { TimeSection(out, table, "Time Spent in Zone", false); }

void LevelTimeSection(ReportWriter& out, const TimeRows& table) {
    TimeSection(out, table, "Time Spent on Level", true);
}

} // namespace tabrinth
