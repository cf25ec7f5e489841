/*
 * Writes the kills, deaths and faction sections of the sheet. Each section sizes its dash line
 * from the widest name and value texts, lists the rows, and ends with a total and an average
 * rounded down to a whole number. In the kills and deaths section, a row whose count reads as zero
 * or less is listed by name alone and left out of the total and average. In the faction section
 * only a zero factor is left out, so negative factors count.
 */
#include "report/sheet_report.h"
#include "text/numbers.h"

#include <algorithm>
#include <cmath>

namespace tabrinth {
namespace {

// Returns the length of the longest text a member pointer picks out of the rows, or 0 when there
// are no rows.
template <typename Rows, typename Cell> std::size_t Widest(const Rows& rows, Cell cell) {
    std::size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, (row.*cell).size());
    return width;
}

// Gives the mean rounded down: 7 over 2 gives 3, and a faction mean of -3.5 gives -4. It is 0 when
// nothing was counted.
float FlooredAverage(double total, int counted) {
    return counted > 0 ? static_cast<float>(std::floor(total / counted)) : 0.0f;
}

} // namespace

void WriteTallySection(ReportWriter& out, const TallyRows& table, TallyKind kind) {
    // The heading is singular only for a single row whose count text is exactly "1", giving
    // "Monster killed" or "Death".
    const bool singular = table.size() == 1 && table.front().count == "1";
    const std::string suffix = singular ? "" : "s";
    const std::string header = kind == TallyKind::Kills ? "Monster" + suffix + " killed" : "Death" + suffix;
    const std::size_t nameWidth = Widest(table, &TallyRow::name);
    const std::size_t countWidth = Widest(table, &TallyRow::count);
    // The line is five columns wider than the larger of the heading and a name, a blank and a
    // count.
    const std::size_t lineWidth = std::max(header.size(), nameWidth + countWidth + 1) + 5;

    out.Heading(header, lineWidth);
    double total = 0;
    int counted = 0;
    for (const auto& row : table) {
        double count = ValOf(row.count);
        if (count > 0) {
            total += count;
            ++counted;
            // Names are padded to the widest name plus one blank, so the first levels in
            // parentheses line up.
            out.Text(row.name).Blanks(nameWidth - row.name.size() + 1).Text("(").Text(TwoDigits(row.firstLevel));
            out.Text(") ").Text(row.count).EndLine();
        } else {
            out.Line(row.name);
        }
    }
    out.EmptyLine();
    out.Text(kind == TallyKind::Kills ? "Total Kills: " : "Total Deaths: ").Number(total).EndLine();
    out.Text(kind == TallyKind::Kills ? "Kill Average:" : "Death Average:")
        .Number(FlooredAverage(total, counted), Precision::Single)
        .EndLine();
}

void WriteFactionSection(ReportWriter& out, const FactionRows& table) {
    static constexpr std::string_view kHeader = "Faction Factor";
    const std::size_t nameWidth = Widest(table, &FactionRow::group);
    const std::size_t valueWidth = Widest(table, &FactionRow::factor);
    // Taking at least the widest group, a blank and the widest factor means the subtraction below
    // always leaves at least one blank. Groups up to 12 characters and factors up to 4 give 17,
    // and "Guards" with "-150" gets 7 blanks.
    const std::size_t lineWidth = std::max(kHeader.size(), nameWidth + valueWidth + 1);

    out.Heading(kHeader, lineWidth);
    double total = 0;
    int counted = 0;
    for (const auto& row : table) {
        double factor = ValOf(row.factor);
        if (factor == 0) {
            out.Line(row.group);
            continue;
        }
        ++counted;
        total += factor;
        // Factors right-aligned under the last dash.
        out.Text(row.group).Blanks(lineWidth - row.group.size() - row.factor.size()).Text(row.factor).EndLine();
    }
    out.EmptyLine();
    out.Text("Total Faction Factor:  ").Number(total).EndLine();
    out.Text("Average Faction Factor:").Number(FlooredAverage(total, counted), Precision::Single).EndLine();
}

} // namespace tabrinth
