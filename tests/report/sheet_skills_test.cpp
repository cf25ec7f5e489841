/*
 * Checks the skills sheet writer byte for byte: a Sheet fixture holds a header and a run state,
 * Add fills the skill list while keeping the longest name in step, and Write runs WriteSheetSkills
 * into a fresh string stream. The expected text is built line by line and joined with CRLF breaks
 * by CrLf, mostly behind the five default header lines that WithHeader prepends. Together the
 * tests cover the header and dash line, an optional comment, aligned skill rows with rating words
 * and optional hints, the totals and cut average, and the optional fishing line.
 */
#include "report/sheet_report.h"
#include "test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tabrinth {
namespace {

using testing::CrLf;

// Builds runs of blanks for padding in the expected lines, so the column counts stay readable in
// the test data.
std::string B(std::size_t count) { return std::string(count, ' '); }

// A sheet for Thornwick, level 19 in Highpass Hold on Tarren Vale.
struct Sheet {
    // Character name, server name and comment text, in that order; with no comment text, the dash
    // line is followed straight by the blank line before the skills.
    SheetHeader header{"Thornwick", "Tarren Vale", ""};
    RunState state;

    // Level 19 and this zone produce the default header lines in kHeader; tests that need other
    // values overwrite these fields before calling Write.
    Sheet() {
        state.Level = 19;
        state.SheetZone = "Highpass Hold";
    }
    // The writer takes its column from LongestSkillName rather than from the list, so Add must
    // raise it for every row, heading rows included. Returning the sheet lets calls be chained.
    Sheet& Add(std::string name, std::int16_t value) {
        state.LongestSkillName = std::max(state.LongestSkillName, name.size());
        state.skills.Append(std::move(name), value);
        return *this;
    }
    // A new stream is used on each call, so a test can change options between two calls and
    // compare both outputs.
    std::string Write() const {
        std::ostringstream text;
        ReportWriter out(text);
        WriteSheetSkills(out, header, state);
        return text.str();
    }
};

// The five header lines of the default sheet: the zone is the longest of
// name, server and zone, so the dash line has 13 dashes.
const std::vector<std::string> kHeader = {"Thornwick", "Level 19", "Tarren Vale", "Highpass Hold", "-------------"};

// Prepends the default header so each test lists only the lines after the dash line.
std::vector<std::string> WithHeader(std::vector<std::string> lines) {
    lines.insert(lines.begin(), kHeader.begin(), kHeader.end());
    return lines;
}

// The size check comes first so that text.size() - tail.size() cannot wrap around when text is
// shorter than tail.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Heading rows print as their name alone after the three-blank indent and are left out of the
// count and the points, so two skills give 200 points and an average of 100.
TEST(SheetSkills, WorkedExampleWithHeadingRows) {
    Sheet sheet;
    sheet.Add("-- Combat Skills --", 0).Add("1H Slashing", 100).Add("-- Misc Skills --", 0).Add("Sense Heading", 100);
    // The heading name, at 19 characters, sets the width even though no colon ever follows it.
    ASSERT_EQ(sheet.state.LongestSkillName, 19u);

    // Colon in column 24 (19 + 5); the rating field of 16 ends in five blanks.
    EXPECT_EQ(sheet.Write(), CrLf(WithHeader({
                                 "",
                                 "   -- Combat Skills --",
                                 "   1H Slashing" + B(9) + ": 100 [Excellent]" + B(5),
                                 "   -- Misc Skills --",
                                 "   Sense Heading" + B(7) + ": 100 [Excellent]" + B(5),
                                 "",
                                 "Total Skills:  2 (200 points)",
                                 "Skill Average: 100 ",
                             })));
}

// With no counted row, No Skills Known takes the place of the rows, and the totals and the average
// all print as 0.
TEST(SheetSkills, NoCountedRowPrintsNoSkillsKnown) {
    Sheet empty;
    EXPECT_EQ(empty.Write(), CrLf(WithHeader({
                                 "",
                                 "No Skills Known",
                                 "",
                                 "Total Skills:  0 (0 points)",
                                 "Skill Average: 0 ",
                             })));

    // Heading rows still print ahead of No Skills Known, since they are not counted.
    Sheet headingsOnly;
    headingsOnly.Add("-- Combat Skills --", 0).Add("-- Misc Skills --", 0);
    EXPECT_EQ(headingsOnly.Write(), CrLf(WithHeader({
                                        "",
                                        "   -- Combat Skills --",
                                        "   -- Misc Skills --",
                                        "No Skills Known",
                                        "",
                                        "Total Skills:  0 (0 points)",
                                        "Skill Average: 0 ",
                                    })));
}

// Level 0 gives Unknown Level; any other level follows the word with a sign position, blank for
// positives and the minus for negatives, up to the int16 limit of 32767.
TEST(SheetSkills, LevelLine) {
    const std::pair<std::int16_t, const char*> cases[] = {
        {0, "Unknown Level"}, {1, "Level 1"}, {19, "Level 19"}, {-1, "Level-1"}, {32767, "Level 32767"}};
    for (const auto& [level, line] : cases) {
        Sheet sheet;
        sheet.state.Level = level;
        EXPECT_TRUE(sheet.Write().starts_with(CrLf({"Thornwick", line, "Tarren Vale"}))) << level;
    }
}

// Worked: Bartholomewsson has 15 characters and beats server and zone; The Rathe Server has 16;
// with name Al, server Vox and zone Oasis, the zone's 5 wins.
TEST(SheetSkills, DashLineTakesTheLongestOfNameZoneAndServer) {
    struct Case {
        const char* name;
        const char* server;
        const char* zone;
        std::int16_t level;
        std::size_t dashes;
    };
    const Case cases[] = {
        {"Thornwick", "Tarren Vale", "Highpass Hold", 19, 13},
        {"Bartholomewsson", "Tarren Vale", "Oasis", 19, 15},
        {"Al", "The Rathe Server", "Oasis", 19, 16},
        // "Unknown Level" is longer than the rest but is not measured.
        {"Al", "Vox", "Oasis", 0, 5},
    };
    for (const auto& c : cases) {
        Sheet sheet;
        sheet.header.CharName = c.name;
        sheet.header.ServerName = c.server;
        sheet.state.SheetZone = c.zone;
        sheet.state.Level = c.level;
        // Only levels 0 and 19 appear in the cases, so the expected level line is picked from
        // those two.
        std::string level = c.level == 0 ? "Unknown Level" : "Level 19";
        EXPECT_TRUE(sheet.Write().starts_with(CrLf({c.name, level, c.server, c.zone, std::string(c.dashes, '-'), ""})))
            << c.name;
    }
}

// CommentText is written verbatim, its own CRLF breaks included, between the dash line and the
// blank line that precedes the skills.
TEST(SheetSkills, CommentFollowsTheDashLineUnchanged) {
    Sheet sheet;
    sheet.header.CommentText = "Camped in the Hold.\r\nSelling bone chips.\r\n";
    // The comment's own final line break leaves an empty line before the one
    // that always follows.
    EXPECT_EQ(sheet.Write(), CrLf(WithHeader({
                                 "Camped in the Hold.",
                                 "Selling bone chips.",
                                 "",
                                 "",
                                 "No Skills Known",
                                 "",
                                 "Total Skills:  0 (0 points)",
                                 "Skill Average: 0 ",
                             })));

    // Without a final break the comment still ends its line, and exactly one blank line follows
    // it.
    sheet.header.CommentText = "Bound in Highpass";
    EXPECT_TRUE(sheet.Write().starts_with(CrLf(WithHeader({"Bound in Highpass", "", "No Skills Known"}))));
}

// All eight rows are counted: 9 + 10 + 99 + 100 + 1000 - 5 - 50 - 500 = 663 points, and 663 / 8 =
// 82.875 is cut to 82.8. Every rating field is 16 wide: [Awful] takes 7 plus 9 blanks, [Master] 8
// plus 8.
TEST(SheetSkills, ValuePadsKeepTheRatingColumn) {
    Sheet sheet;
    sheet.Add("Offense", 9).Add("Defense", 10).Add("Dodge", 99).Add("Parry", 100).Add("Kick", 1000);
    // Negative values are padded by their digits, like positive ones; their
    // rating is empty, so the field is all blanks.
    sheet.Add("Bash", -5).Add("Taunt", -50).Add("Slam", -500);

    // L = 7: colon in column 12, rating in column 18, one further for 1000.
    EXPECT_EQ(sheet.Write(), CrLf(WithHeader({
                                 "",
                                 "   Offense : 9   [Awful]" + B(9),
                                 "   Defense : 10  [Awful]" + B(9),
                                 "   Dodge   : 99  [Excellent]" + B(5),
                                 "   Parry   : 100 [Excellent]" + B(5),
                                 "   Kick    : 1000 [Master]" + B(8),
                                 "   Bash    :-5   " + B(16),
                                 "   Taunt   :-50  " + B(16),
                                 "   Slam    :-500 " + B(16),
                                 "",
                                 "Total Skills:  8 (663 points)",
                                 "Skill Average: 82.8 ",
                             })));
}

// Cutting rather than rounding shows in 200 / 3 = 66.66, printed 66.6, and in 345 / 12 = 28.75,
// printed 28.7; 10 / 3 gives 3.3. The total line keeps two blanks after the colon, and the average
// puts a minus where a positive value has a blank.
TEST(SheetSkills, AverageIsCutToOneDecimal) {
    struct Case {
        std::vector<std::int16_t> values;
        const char* total;
        const char* average;
    };
    const Case cases[] = {
        {{3, 3, 4}, "Total Skills:  3 (10 points)", "Skill Average: 3.3 "},
        {{66, 67, 67}, "Total Skills:  3 (200 points)", "Skill Average: 66.6 "},
        {{29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 26}, "Total Skills:  12 (345 points)", "Skill Average: 28.7 "},
        // Floored, so a negative average moves away from zero.
        {{-4, -3, -3}, "Total Skills:  3 (-10 points)", "Skill Average:-3.4 "},
    };
    for (const auto& c : cases) {
        Sheet sheet;
        // Distinct names that match no hint keep each row a plain counted skill.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            sheet.Add("Skill " + std::to_string(i), c.values[i]);
        EXPECT_TRUE(EndsWith(sheet.Write(), CrLf({"", c.total, c.average}))) << c.total;
    }
}

// With Spoiler set, a row's hint follows its 16-wide rating field; Sense Heading has no hint, so
// its line is the same either way. The heading row -- Trade -- is not counted, so 3 skills share
// 220 points, 73.3 on average.
TEST(SheetSkills, HintsOnlyWithSpoiler) {
    Sheet sheet;
    sheet.Add("Bind Wound", 100).Add("Baking", 20).Add("-- Trade --", 0).Add("Sense Heading", 100);
    const std::string sense = "   Sense Heading : 100 [Excellent]" + B(5);

    // L = 13: rating in column 24, hint in column 40.
    sheet.state.options.Spoiler = true;
    EXPECT_EQ(sheet.Write(), CrLf(WithHeader({
                                 "",
                                 "   Bind Wound" + B(4) + ": 100 [Excellent]" + B(5) + "(Heals 25 HP)",
                                 "   Baking" + B(8) + ": 20  [Feeble]" + B(8) + "(Steaks)",
                                 "   -- Trade --",
                                 sense,
                                 "",
                                 "Total Skills:  3 (220 points)",
                                 "Skill Average: 73.3 ",
                             })));

    // Turning Spoiler off drops only the hints; the padding after the rating stays.
    sheet.state.options.Spoiler = false;
    EXPECT_EQ(sheet.Write(), CrLf(WithHeader({
                                 "",
                                 "   Bind Wound" + B(4) + ": 100 [Excellent]" + B(5),
                                 "   Baking" + B(8) + ": 20  [Feeble]" + B(8),
                                 "   -- Trade --",
                                 sense,
                                 "",
                                 "Total Skills:  3 (220 points)",
                                 "Skill Average: 73.3 ",
                             })));
}

// With Fishes on and a positive count, a blank line and the fishing line follow the average. The
// word changes between 1050 and 1051 and between 10050 and 10051, and the text reads fishes even
// for a count of one.
TEST(SheetSkills, FishingLineNamesTheFishingWord) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {1, "Awful fisherman (1 fishes)"},
        {50, "Awful fisherman (50 fishes)"},
        {1050, "Awful fisherman (1050 fishes)"},
        {1051, "Feeble fisherman (1051 fishes)"},
        {4051, "Below Average fisherman (4051 fishes)"},
        {10050, "Excellent fisherman (10050 fishes)"},
        {10051, "Master fisherman (10051 fishes)"},
        {40000, "Master fisherman (40000 fishes)"},
    };
    for (const auto& [count, line] : cases) {
        Sheet sheet;
        sheet.state.options.Fishes = true;
        sheet.state.FishCount = count;
        EXPECT_TRUE(EndsWith(sheet.Write(), CrLf({"Skill Average: 0 ", "", line}))) << count;
    }
}

// The fishing line is left out when the count is 0 or negative even with Fishes on, and when
// Fishes is off even with fish, so the output ends at the average line.
TEST(SheetSkills, NoFishingLineWithoutFishOrWithoutFishes) {
    const std::pair<bool, std::int32_t> cases[] = {{true, 0}, {true, -3}, {false, 500}};
    for (const auto& [fishes, count] : cases) {
        Sheet sheet;
        sheet.state.options.Fishes = fishes;
        sheet.state.FishCount = count;
        EXPECT_TRUE(EndsWith(sheet.Write(), CrLf({"Total Skills:  0 (0 points)", "Skill Average: 0 "})))
            << fishes << " " << count;
    }
}

} // namespace
} // namespace tabrinth
