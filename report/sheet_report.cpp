/*
 * Writes the top of the character sheet through ReportWriter's chained calls. First come the
 * header lines, then a dash line as long as the longest of name, server and zone, and then the
 * optional comment. Each skill gets one line with its value, rating word and, with Spoiler set, a
 * hint. Totals, the average and an optional fishing line follow.
 */
#include "report/sheet_report.h"

#include "report/skill_hints.h"
#include "text/file_names.h"
#include "text/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tabrinth {
namespace {

// Rating words are padded to 16 columns so the hints after them line up. The longest word, "[Below
// Average]", has 15 characters, so at least one blank always follows.
constexpr std::size_t kRatingField = 16;

// Values up to 999 take five columns with their pad, so the ratings line up;
// a negative value is padded by its digits like a positive one.
std::string_view ValuePad(int value) {
    // 7 gets two blanks, 45 gets one, and 250 gets none; -7 is padded like 7.
    int magnitude = std::abs(value);
    if (magnitude < 10)
        return "  ";
    if (magnitude < 100)
        return " ";
    return "";
}

std::string_view FishingWord(std::int32_t fishCount) {
    // Takes hundreds of fish, rounded half to even, rates them like a skill value and strips the
    // brackets. 250 fish gives 2 and "Awful"; 1100 gives 11 and "Feeble". The caller only passes a
    // positive count, so the rating is never empty.
    std::string_view rating = RatingWord(static_cast<int>(RoundHalfEven(fishCount / 100.0)));
    return rating.substr(1, rating.size() - 2);
}

} // namespace

void WriteSheetSkills(ReportWriter& out, const SheetHeader& header, const RunState& state) {
    // The name comes from a file name; the sheet is Latin-1 text.
    const std::string charName = FileNameInLatin1(header.CharName);
    out.Line(charName);
    // A level of 0 means no level is known.
    if (state.Level != 0)
        out.Text("Level").Text(StrText(state.Level)).EndLine();
    else
        out.Line("Unknown Level");
    out.Line(header.ServerName);
    out.Line(state.SheetZone);
    out.Dashes(std::max({charName.size(), state.SheetZone.size(), header.ServerName.size()})).EndLine();
    if (!header.CommentText.empty())
        out.Line(header.CommentText);
    out.EmptyLine();

    int counted = 0;
    double pointsTotal = 0;
    const std::size_t colonColumn = state.LongestSkillName + 5;
    for (const auto& row : state.skills.rows()) {
        // A skill at 0 is listed by name alone and left out of the count, the total and the
        // average.
        if (row.value == 0) {
            out.Text("   ").Text(row.name).EndLine();
            continue;
        }
        std::string_view rating = RatingWord(row.value);
        std::string hint = state.options.Spoiler ? SkillHint(row.name, row.value) : std::string();
        pointsTotal += row.value;
        ++counted;
        out.Text("   ").Text(row.name).PadTo(colonColumn).Text(":").Number(row.value).Text(ValuePad(row.value));
        out.Text(rating).Blanks(kRatingField - rating.size()).Text(hint).EndLine();
    }
    if (counted == 0)
        out.Line("No Skills Known");
    out.EmptyLine();
    out.Text("Total Skills: ").Number(counted).Text("(").Text(TrimText(pointsTotal)).Text(" points)").EndLine();
    // Cut, not rounded, to one decimal.
    float average = counted == 0 ? 0.0f : static_cast<float>(std::floor(pointsTotal / counted * 10) / 10);
    // Because the average is cut, 100 points over 3 skills is 33.33 and shows 33.3. With no skills
    // counted the average is 0.
    out.Text("Skill Average:").Number(average, Precision::Single).EndLine();

    // The fishing line appears only when the option is on and at least one fish was counted.
    if (state.options.Fishes && state.FishCount > 0) {
        out.EmptyLine();
        out.Text(FishingWord(state.FishCount)).Text(" fisherman (").Text(TrimText(state.FishCount)).Text(" fishes)");
        out.EndLine();
    }
}

} // namespace tabrinth
