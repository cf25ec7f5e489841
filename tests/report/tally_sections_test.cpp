/*
 * Checks the kill, death and faction tables byte for byte through Tally and Faction, which run the
 * section writers into a fresh string stream. Each section prints a blank line, a header, a dash
 * line, one line per row, a blank line, then a total and an average over the counted rows. Rows
 * left uncounted print their name alone but still widen the table.
 */
#include "report/sheet_report.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace tabrinth {
namespace {

using testing::CrLf;

// Builds runs of blanks for padding in the expected lines.
std::string B(std::size_t count) { return std::string(count, ' '); }
std::string Dashes(std::size_t count) { return std::string(count, '-'); }

// The kind selects the words: kills print Monster(s) killed with Total Kills and Kill Average, and
// deaths print Death(s) with Total Deaths and Death Average.
std::string Tally(const TallyRows& table, TallyKind kind) {
    std::ostringstream text;
    ReportWriter out(text);
    WriteTallySection(out, table, kind);
    return text.str();
}

std::string Faction(const FactionRows& table) {
    std::ostringstream text;
    ReportWriter out(text);
    WriteFactionSection(out, table);
    return text.str();
}

// Rows read name, count text and level text. The level prints in brackets, padded to two digits so
// 6 becomes (06), after the name padded to the longest name plus one; text such as Unknown is
// printed as given. Skeleton has count 0, so it prints alone and adds to neither the total nor the
// two rows the average divides by.
TEST(TallySection, KillsWithUncountedRows) {
    const TallyRows kills = {{"Orc Centurion", "118", "6"}, {"Large Rat", "3", "Unknown"}, {"Skeleton", "0", "4"}};
    // 13 + 3 + 1 = 17 beats the 15 of the header; plus 5 gives 22 dashes. The
    // average 121 / 2 = 60.5 is floored.
    EXPECT_EQ(Tally(kills, TallyKind::Kills), CrLf({
                                                  "",
                                                  "Monsters killed",
                                                  Dashes(22),
                                                  "Orc Centurion (06) 118",
                                                  "Large Rat" + B(5) + "(Unknown) 3",
                                                  "Skeleton",
                                                  "",
                                                  "Total Kills:  121 ",
                                                  "Kill Average: 60 ",
                                              }));
}

// Worked widths: Orc with count 1 gives 3 + 1 + 1 = 5, so Monster killed at 14 sets the width, 14
// + 5 = 19; with count 2 the plural header makes 15 + 5 = 20.
TEST(TallySection, HeaderIsSingularOnlyForOneRowCountedOnce) {
    EXPECT_EQ(Tally({{"Orc", "1", "5"}}, TallyKind::Kills), CrLf({
                                                                "",
                                                                "Monster killed",
                                                                Dashes(19),
                                                                "Orc (05) 1",
                                                                "",
                                                                "Total Kills:  1 ",
                                                                "Kill Average: 1 ",
                                                            }));
    EXPECT_EQ(Tally({{"Orc", "2", "5"}}, TallyKind::Kills), CrLf({
                                                                "",
                                                                "Monsters killed",
                                                                Dashes(20),
                                                                "Orc (05) 2",
                                                                "",
                                                                "Total Kills:  2 ",
                                                                "Kill Average: 2 ",
                                                            }));
    // The count cell must be exactly "1": "01" is one kill but not the text.
    EXPECT_TRUE(Tally({{"Orc", "01", "5"}}, TallyKind::Kills).starts_with(CrLf({"", "Monsters killed"})));
    // Two rows of one kill each are two counted rows, so the header is plural.
    EXPECT_TRUE(
        Tally({{"Orc", "1", "5"}, {"Bat", "1", "2"}}, TallyKind::Kills).starts_with(CrLf({"", "Monsters killed"})));

    // Deaths follow the same rule: General Death at 13 + 1 + 1 = 15 beats Death at 5, giving 20
    // dashes.
    EXPECT_EQ(Tally({{"General Death", "1", "1"}}, TallyKind::Deaths), CrLf({
                                                                           "",
                                                                           "Death",
                                                                           Dashes(20),
                                                                           "General Death (01) 1",
                                                                           "",
                                                                           "Total Deaths:  1 ",
                                                                           "Death Average: 1 ",
                                                                       }));
}

// Orc Pawn is padded to 14 characters so both bracketed levels start in column 15; 2 + 1 deaths
// give 3, and 3 over two rows is 1.5, floored to 1.
TEST(TallySection, DeathsLineUpTheirLevels) {
    const TallyRows deaths = {{"General Death", "2", "1"}, {"Orc Pawn", "1", "12"}};
    EXPECT_EQ(Tally(deaths, TallyKind::Deaths), CrLf({
                                                    "",
                                                    "Deaths",
                                                    Dashes(20),
                                                    "General Death (01) 2",
                                                    "Orc Pawn" + B(6) + "(12) 1",
                                                    "",
                                                    "Total Deaths:  3 ",
                                                    "Death Average: 1 ",
                                                }));
}

// Counts of 0, abc and -2 all count as nothing, so the total and the average are 0; the longest
// name and the longest count text come from different rows and are still added together.
TEST(TallySection, RowsWithoutAPositiveCountAreNamesAlone) {
    // Widths still take these rows into account: 8 + 3 + 1 = 12 is less than
    // the header's 15.
    const TallyRows kills = {{"Skeleton", "0", "4"}, {"Wisp", "abc", "3"}, {"Ghoul", "-2", "7"}};
    EXPECT_EQ(Tally(kills, TallyKind::Kills), CrLf({
                                                  "",
                                                  "Monsters killed",
                                                  Dashes(20),
                                                  "Skeleton",
                                                  "Wisp",
                                                  "Ghoul",
                                                  "",
                                                  "Total Kills:  0 ",
                                                  "Kill Average: 0 ",
                                              }));
}

// Faction sections have no level field, so the dash count is the wider of the header and longest
// name plus longest factor plus one, with no further 5. Each factor is right-aligned to end under
// the last dash, Miners padded by 14, and Traders at 0 prints alone.
TEST(FactionSection, FactorsAlignUnderTheLastDash) {
    const FactionRows factions = {{"Guards of the Gate", "-3"}, {"Miners", "2"}, {"Traders", "0"}};
    // 18 + 2 + 1 = 21; the mean -0.5 is floored to -1.
    EXPECT_EQ(Faction(factions), CrLf({
                                     "",
                                     "Faction Factor",
                                     Dashes(21),
                                     "Guards of the Gate -3",
                                     "Miners" + B(14) + "2",
                                     "Traders",
                                     "",
                                     "Total Faction Factor:  -1 ",
                                     "Average Faction Factor:-1 ",
                                 }));
}

// Worked: Miners with 2 gives 6 + 1 + 1 = 8, less than the 14 of Faction Factor. The total prints
// after two blanks and a sign position, blank for 2 where -1 shows its minus.
TEST(FactionSection, HeaderSetsTheWidthOfShortTables) {
    EXPECT_EQ(Faction({{"Miners", "2"}}), CrLf({
                                              "",
                                              "Faction Factor",
                                              Dashes(14),
                                              "Miners" + B(7) + "2",
                                              "",
                                              "Total Faction Factor:   2 ",
                                              "Average Faction Factor: 2 ",
                                          }));
    // Two zero factors leave nothing counted, so the total and the average print 0. In the next
    // case 7 + 5 + 1 = 13 still fits within 14; 1000 - 1000 + 1001 = 1001, and 1001 / 3 = 333.67
    // is floored to 333.
    EXPECT_EQ(Faction({{"Miners", "0"}, {"Traders", "0"}}), CrLf({
                                                                "",
                                                                "Faction Factor",
                                                                Dashes(14),
                                                                "Miners",
                                                                "Traders",
                                                                "",
                                                                "Total Faction Factor:   0 ",
                                                                "Average Faction Factor: 0 ",
                                                            }));
    // Factors of different lengths all end in column 14.
    EXPECT_EQ(Faction({{"Miners", "1000"}, {"Guards", "-1000"}, {"Traders", "1001"}}),
              CrLf({
                  "",
                  "Faction Factor",
                  Dashes(14),
                  "Miners" + B(4) + "1000",
                  "Guards" + B(3) + "-1000",
                  "Traders" + B(3) + "1001",
                  "",
                  "Total Faction Factor:   1001 ",
                  "Average Faction Factor: 333 ",
              }));
}

} // namespace
} // namespace tabrinth
