/*
 * Checks the writers and loaders of the tally, faction and time tables. Each row is written as one
 * CRLF line of quoted, comma-separated text fields. Loading parses the same form back as text and
 * appends to whatever rows the table already holds. Empty input gives no rows, and an empty table
 * writes no bytes. A last record missing a field throws Error naming the file.
 */
#include "core/statistics_files.h"
#include "test_support.h"
#include "text/error.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {

using testing::CrLf;

// Quoting keeps the comma in "Vah, the Bold" inside one field, and counts and "Unknown" stay text.
TEST(StatisticsFiles, TallyRowsRoundTripAsQuotedText) {
    const TallyRows rows = {
        {"Orc Centurion", "118", "6"}, {"Vah, the Bold", "0", "Unknown"}, {"General Death", "1", "1"}};
    const std::string bytes = TallyFileBytes(rows);
    EXPECT_EQ(bytes, CrLf({
                         R"("Orc Centurion","118","6")",
                         R"("Vah, the Bold","0","Unknown")",
                         R"("General Death","1","1")",
                     }));

    // Loading appends after whatever the table already holds.
    TallyRows loaded = {{"Bat", "2", "3"}};
    LoadTallyTable(bytes, "x.kll", loaded);
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded[0].name, "Bat");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(loaded[i + 1].name, rows[i].name);
        EXPECT_EQ(loaded[i + 1].count, rows[i].count);
        EXPECT_EQ(loaded[i + 1].firstLevel, rows[i].firstLevel);
    }
}

TEST(StatisticsFiles, FactionAndTimeRowsRoundTripAsQuotedText) {
    const FactionRows factions = {{"Miners", "-1000"}, {"Guards of the Gate", "0"}};
    const std::string factionBytes = FactionFileBytes(factions);
    EXPECT_EQ(factionBytes, CrLf({R"("Miners","-1000")", R"("Guards of the Gate","0")"}));
    FactionRows loadedFactions;
    LoadFactionTable(factionBytes, "x.fct", loadedFactions);
    ASSERT_EQ(loadedFactions.size(), 2u);
    EXPECT_EQ(loadedFactions[0].group, "Miners");
    EXPECT_EQ(loadedFactions[0].factor, "-1000");
    EXPECT_EQ(loadedFactions[1].group, "Guards of the Gate");
    EXPECT_EQ(loadedFactions[1].factor, "0");

    // An empty name is written as "" and loads back as an empty string.
    const TimeRows times = {{"Highpass Hold", "1200"}, {"", "586"}};
    const std::string timeBytes = TimeFileBytes(times);
    EXPECT_EQ(timeBytes, CrLf({R"("Highpass Hold","1200")", R"("","586")"}));
    TimeRows loadedTimes;
    LoadTimeTable(timeBytes, "x.zon", loadedTimes);
    ASSERT_EQ(loadedTimes.size(), 2u);
    EXPECT_EQ(loadedTimes[1].name, "");
    EXPECT_EQ(loadedTimes[1].seconds, "586");
}

TEST(StatisticsFiles, EmptyFileLeavesTheTableEmpty) {
    TallyRows kills;
    FactionRows factions;
    LoadTallyTable("", "x.kll", kills);
    LoadFactionTable("", "x.fct", factions);
    EXPECT_TRUE(kills.empty());
    EXPECT_TRUE(factions.empty());
    EXPECT_EQ(TallyFileBytes(kills), "");
}

TEST(StatisticsFiles, LastRecordShortOfAFieldFails) {
    TallyRows kills;
    try {
        // The second record has only two of its three fields.
        LoadTallyTable(CrLf({R"("Orc","1","5")", R"("Bat","2")"}), "x.kll", kills);
        FAIL() << "a record without its first level was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.file(), "x.kll");
    }
    FactionRows factions;
    // A faction record without its factor fails the same way.
    EXPECT_THROW(LoadFactionTable(CrLf({R"("Miners")"}), "x.fct", factions), Error);
}

} // namespace
} // namespace tabrinth
