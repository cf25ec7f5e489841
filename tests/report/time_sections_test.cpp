/*
 * Checks the zone and level time sections byte for byte: Print sends a table of names and seconds
 * text to ZoneTimeSection or LevelTimeSection and returns what they wrote. Each section prints a
 * head, a dash line, one row per entry with its seconds as hours:minutes:seconds, a blank line and
 * the average over rows with positive seconds; only the level section adds a total. The dash count
 * is the wider of the head and the longest name plus one plus the width of the largest duration.
 */
#include "report/sheet_report.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tabrinth {
namespace {

// Picks which of the two section writers Print calls.
enum class Section { Zone, Level };

std::string Print(Section section, const TimeRows& table) {
    std::ostringstream text;
    ReportWriter out(text);
    if (section == Section::Zone)
        ZoneTimeSection(out, table);
    else
        LevelTimeSection(out, table);
    // Moving the stream lets str() hand over its buffer instead of copying it.
    return std::move(text).str();
}

std::string Dashes(std::size_t count) { return std::string(count, '-'); }

struct SectionCase {
    const char* what;
    Section section;
    TimeRows table;
    std::string expected;
};

// Worked: the zone rows give 13 + 1 + 7 = 21 dashes, beating the head's 18, and average (2995 +
// 2100 + 1800) / 3 = 2298.3, floored to 2298 = 0:38:18. The level rows sum to 13200 = 3:40:00 and
// average 4400 = 1:13:20. Every duration starts in the same column, so only the widest ends under
// the last dash. The large case averages 24691358 / 2 = 12345679 = 3429:21:19.
TEST(TimeSections, PrintToTheByte) {
    const std::string zoneHead = "\r\nTime Spent in Zone\r\n";
    const std::string levelHead = "\r\nTime Spent on Level\r\n";
    const SectionCase cases[] = {
        {"zones after an evening of play: the names decide the width",
         Section::Zone,
         {{"Highpass Hold", "2995"}, {"Amber Flats", "2100"}, {"Cedar Hollow", "1800"}},
         zoneHead + Dashes(21) +
             "\r\n"
             "Highpass Hold 0:49:55\r\n"
             "Amber Flats   0:35:00\r\n"
             "Cedar Hollow  0:30:00\r\n"
             "\r\n"
             "Average Time Spent: 0:38:18\r\n"},
        {"levels after the same evening: the header decides the width",
         Section::Level,
         {{"10", "7200"}, {"11", "5400"}, {"12", "600"}},
         levelHead + Dashes(19) +
             "\r\n"
             "10          2:00:00\r\n"
             "11          1:30:00\r\n"
             "12          0:10:00\r\n"
             "\r\n"
             "Average Time Spent: 1:13:20\r\n"
             "\r\n"
             "Total Time Spent:   3:40:00\r\n"},
        {"35999 seconds still fit seven columns",
         Section::Zone,
         {{"Amber Flats", "35999"}},
         zoneHead + Dashes(19) +
             "\r\n"
             "Amber Flats 9:59:59\r\n"
             "\r\n"
             "Average Time Spent: 9:59:59\r\n"},
        {"36000 seconds take eight; shorter durations stay left-aligned without trailing blanks",
         Section::Zone,
         {{"Amber Flats", "36000"}, {"Salt Mere", "59"}},
         zoneHead + Dashes(20) +
             "\r\n"
             "Amber Flats 10:00:00\r\n"
             "Salt Mere   0:00:59\r\n"
             "\r\n"
             "Average Time Spent: 5:00:29\r\n"},
        {"a long zone name widens every row",
         Section::Zone,
         {{"The Sunken Halls of Old Karath", "40000"}, {"Salt Mere", "600"}},
         zoneHead + Dashes(39) +
             "\r\n"
             "The Sunken Halls of Old Karath 11:06:40\r\n"
             "Salt Mere                      0:10:00\r\n"
             "\r\n"
             "Average Time Spent: 5:38:20\r\n"},
        {"a level table after a first run over an empty log",
         Section::Level,
         {{"1", "0"}},
         levelHead + Dashes(19) +
             "\r\n"
             "1\r\n"
             "\r\n"
             "Average Time Spent: 0:00:00\r\n"
             "\r\n"
             "Total Time Spent:   0:00:00\r\n"},
        {"rows at or below 0 print their names alone, count for the name width and not for the rest",
         Section::Zone,
         {{"Amber Flats", "-3600"}, {"Salt Mere", "600"}, {"Iron Steppes", "none"}, {"Duskwood", "0"}},
         zoneHead + Dashes(20) +
             "\r\n"
             "Amber Flats\r\n"
             "Salt Mere    0:10:00\r\n"
             "Iron Steppes\r\n"
             "Duskwood\r\n"
             "\r\n"
             "Average Time Spent: 0:10:00\r\n"},
        {"the average is floored",
         Section::Level,
         {{"1", "1"}, {"2", "2"}},
         levelHead + Dashes(19) +
             "\r\n"
             "1           0:00:01\r\n"
             "2           0:00:02\r\n"
             "\r\n"
             "Average Time Spent: 0:00:01\r\n"
             "\r\n"
             "Total Time Spent:   0:00:03\r\n"},
        {"an average of ten million seconds and more keeps its hours and seconds",
         Section::Level,
         {{"50", "12345678"}, {"51", "12345680"}},
         levelHead + Dashes(19) +
             "\r\n"
             "50       3429:21:18\r\n"
             "51       3429:21:20\r\n"
             "\r\n"
             "Average Time Spent: 3429:21:19\r\n"
             "\r\n"
             "Total Time Spent:   6858:42:38\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Print(c.section, c.table), c.expected);
    }
}

// The duration column, seen through the dash line of a section whose
// 20-character name makes the rows wider than the header.
TEST(TimeSections, DurationWidthFollowsTheLargestSeconds) {
    // Each pair 35999 and 36000, 359999 and 360000, and 3599999 and 3600000 sits on the step where
    // the hours gain a digit; with -5 or 0 no row is counted and seven columns are still used.
    const std::pair<const char*, std::size_t> cases[] = {
        {"-5", 7},     {"0", 7},       {"35999", 7},    {"36000", 8},     {"359999", 8},
        {"360000", 9}, {"3599999", 9}, {"3600000", 10}, {"99999999", 10}, {"35999.5", 10},
    };
    const std::string name = "Plane of Long Echoes";
    ASSERT_EQ(name.size(), 20u);
    for (const auto& [seconds, width] : cases) {
        SCOPED_TRACE(seconds);
        // The second row is uncounted and its name is shorter, so the first row alone sets the
        // width.
        std::string text = Print(Section::Zone, {{name, seconds}, {"Salt Mere", "-1"}});
        // Twenty characters for the name, one blank, then the duration width.
        std::string dashLine = "\r\n" + Dashes(20 + width + 1) + "\r\n";
        // The dash line must start right where the head line ends, which find reports as the
        // offset of the break before the dashes.
        EXPECT_EQ(text.find(dashLine), std::string("\r\nTime Spent in Zone").size());
    }
}

} // namespace
} // namespace tabrinth
