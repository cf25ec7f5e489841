/*
 * Checks how zone and level time are booked into the .zon and .lvl tables, and which log lines
 * change the level and zone on the sheet. Character builds a game folder with a data file at a
 * chosen level, two time files and a log. Most tests run it end to end and compare the files byte
 * for byte. The message tests instead call the line handlers directly on a RunState, in the order
 * login, zone, gain, loss, then the two end-of-log closes. The expected numbers follow from the
 * stamps: the seconds between lines go to the open zone and to the current level.
 */
#include "core/line_handlers.h"
#include "test_support.h"
#include "text/error.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {

using testing::CrLf;
using testing::GameFolder;
using testing::LogLine;
using testing::ReadBytes;
using testing::WriteBytes;

// One row of a time file as a test writes it. Both cells are plain text, so a test can set any
// seconds value it needs.
struct Row {
    std::string name;
    std::string seconds;
};
using Rows = std::vector<Row>;

// A zone or level time file: every cell a quoted text, CR LF after each row.
std::string TimeFile(const Rows& rows) {
    std::string bytes;
    for (const auto& row : rows)
        bytes += "\"" + row.name + "\",\"" + row.seconds + "\"\r\n";
    return bytes;
}

// A login line. It starts a new session, and the time from the line before it up to the login is
// not booked.
const std::string kLogin = "Welcome to EverQuest!";
// A line that means nothing for timekeeping; it only supplies a stamp.
const std::string kOther = "Your target is out of range, get closer!";

// The zone name is followed by a period, which the handler drops.
std::string Entered(std::string_view zone) { return "You have entered " + std::string(zone) + "."; }
// The two wordings of a single-level gain, which the tests mix freely.
std::string Gained(int level) { return "You have gained a level! Welcome to level " + std::to_string(level) + "."; }
std::string Raised(int level) { return "You raise a level! Welcome to level " + std::to_string(level) + "."; }
std::string Lost(int level) { return "You LOST a level! You are now level " + std::to_string(level) + "."; }

// A character with a sheet data file at the given level, time files holding
// the given rows and a log of the given lines.
struct Character : GameFolder {
    // The data file starts at the given level in Amber Flats, with a second row of "",0. An empty
    // list of rows gives an empty time file.
    Character(int level, const Rows& zones, const Rows& levels, const std::vector<std::string>& lines) {
        WriteBytes(data(".dat"), std::to_string(level) + ",\"Amber Flats\"\r\n\"\",0\r\n");
        WriteBytes(data(".zon"), TimeFile(zones));
        WriteBytes(data(".lvl"), TimeFile(levels));
        WriteBytes(log(), CrLf(lines));
    }
    // First row of the data file: the level and zone the sheet ends up with.
    std::string SheetLine() const {
        std::string bytes = ReadBytes(data(".dat"));
        return bytes.substr(0, bytes.find("\r\n"));
    }
};

// Clear Log together with Time: the pair under which log lines are booked and the time sections
// print.
RunOptions ClearLogAndTime() {
    RunOptions options;
    options.ClearLog = true;
    options.Time = true;
    return options;
}

// --- Timekeeping over one run, Clear Log on -------------------------------

struct TimekeepingCase {
    const char* what;
    int level;
    Rows zones;
    Rows levels;
    std::vector<std::string> log;
    Rows zonesAfter;
    Rows levelsAfter;
    std::string sheetLine; // level and zone the sheet data file ends with
};

// First case: the login on the first stamped line books nothing, so level 20 gets 20:00:00 to
// 20:01:00, which is 60 s, and Iron Steppes gets 50 s from 20:00:10. Second case: Iron Steppes
// runs 20:00:05 to 20:20:00, which is 1195 s, because a login in the same second drops no gap. The
// last level row is 19, not 20, so the 1200 s for 20 go to a new row.
TEST(Timekeeping, BooksZoneAndLevelTimeAcrossTheEdgeCases) {
    // Third case: the login drops 20:10 to 20:30. The 600 s before it go to the first row for 20
    // (100 + 600 = 700) and the 600 s after it to the last row (5 + 600 = 605), while the reopened
    // zone interval gives Salt Mere 100 + 600. Fourth case: the login closes level time at 20:02,
    // giving 120 s. The interval opened at 20:05 has no zone, so 60 s go to an empty name before
    // Iron Steppes takes 600, and the level gets 120 + 660 = 780.
    const TimekeepingCase cases[] = {
        {"a login on the first stamped line books nothing; unstamped lines leave no stamp",
         20,
         {},
         {},
         {"Logging to 'eqlog.txt' is now *ON*.", LogLine("24 20:00:00", kLogin),
          LogLine("24 20:00:10", Entered("Iron Steppes")), LogLine("24 20:01:00", kOther)},
         {{"Iron Steppes", "50"}},
         {{"20", "60"}},
         "20,\"Iron Steppes\""},
        {"a login in the same second as the line before books nothing",
         20,
         {},
         {{"20", "100"}, {"19", "50"}},
         {LogLine("24 20:00:00", kOther), LogLine("24 20:00:05", Entered("Iron Steppes")),
          LogLine("24 20:10:00", kOther), LogLine("24 20:10:00", kLogin), LogLine("24 20:20:00", kOther)},
         {{"Iron Steppes", "1195"}},
         {{"20", "100"}, {"19", "50"}, {"20", "1200"}},
         "20,\"Iron Steppes\""},
        {"a login closes at the stamp before it: the level goes to its first row, the zone interval opens "
         "for the zone of the last row loaded",
         20,
         {{"Salt Mere", "100"}},
         {{"20", "100"}, {"19", "40"}, {"20", "5"}},
         {LogLine("24 20:00:00", kOther), LogLine("24 20:10:00", kOther), LogLine("24 20:30:00", kLogin),
          LogLine("24 20:40:00", kOther)},
         {{"Salt Mere", "700"}},
         {{"20", "700"}, {"19", "40"}, {"20", "605"}},
         "20,\"Amber Flats\""},
        {"a login with no zone known books the reopened interval to an empty zone name",
         20,
         {},
         {},
         {LogLine("24 20:00:00", kOther), LogLine("24 20:02:00", kOther), LogLine("24 20:05:00", kLogin),
          LogLine("24 20:06:00", Entered("Iron Steppes")), LogLine("24 20:16:00", kOther)},
         {{"", "60"}, {"Iron Steppes", "600"}},
         {{"20", "780"}},
         "20,\"Iron Steppes\""},
        {"both level phrases in any mix, each booking to the level just left",
         11,
         {},
         {{"11", "100"}},
         {LogLine("24 20:00:00", kOther), LogLine("24 20:10:00", Gained(12)), LogLine("24 20:30:00", Raised(13)),
          LogLine("24 20:35:00", Gained(14)), LogLine("24 20:40:00", kOther)},
         {},
         {{"11", "700"}, {"12", "1200"}, {"13", "300"}, {"14", "300"}},
         "14,\"Amber Flats\""},
        {"a gain whose level just left is not the last row appends a row, even when an earlier row has it",
         11,
         {},
         {{"11", "100"}, {"12", "50"}},
         {LogLine("24 20:00:00", kOther), LogLine("24 20:10:00", Gained(12)), LogLine("24 20:20:00", kOther)},
         {},
         {{"11", "100"}, {"12", "50"}, {"11", "600"}, {"12", "600"}},
         "12,\"Amber Flats\""},
        {"a loss followed by the end of the log still counts the seconds taken off the table",
         11,
         {},
         {{"10", "7200"}, {"11", "600"}},
         {LogLine("24 20:00:00", kOther), LogLine("24 20:10:00", Lost(10)), LogLine("24 20:20:00", kOther)},
         {},
         {{"10", "9000"}},
         "10,\"Amber Flats\""},
        {"a loss with an empty level table carries the seconds since the level began",
         5,
         {},
         {},
         {LogLine("24 20:00:00", kOther), LogLine("24 20:10:00", Lost(4)), LogLine("24 20:30:00", kOther)},
         {},
         {{"4", "1800"}},
         "4,\"Amber Flats\""},
        {"a second loss before a gain keeps what the first one carried",
         11,
         {},
         {{"9", "100"}, {"10", "200"}, {"11", "300"}},
         {LogLine("24 20:00:00", kOther), LogLine("24 20:10:00", Lost(10)), LogLine("24 20:20:00", Lost(9)),
          LogLine("24 20:30:00", Gained(10)), LogLine("24 20:40:00", kOther)},
         {},
         {{"9", "2400"}, {"10", "600"}},
         "10,\"Amber Flats\""},
        {"several levels gained at once are one change: the level left gets the time up to the line",
         10,
         {},
         {{"10", "50"}},
         {LogLine("24 20:00:00", kOther), LogLine("24 20:10:00", "You have gained 2 levels! Welcome to level 12!"),
          LogLine("24 20:15:00", kOther)},
         {},
         {{"10", "650"}, {"12", "300"}},
         "12,\"Amber Flats\""},
        {"several levels lost at once carry the last row once, as a single loss does",
         12,
         {},
         {{"10", "1000"}, {"11", "500"}},
         {LogLine("24 20:00:00", kOther), LogLine("24 20:05:00", "You LOST 2 levels! You are now level 10!"),
          LogLine("24 20:10:00", Gained(11)), LogLine("24 20:20:00", kOther)},
         {},
         {{"10", "2100"}, {"11", "600"}},
         "11,\"Amber Flats\""},
        {"an empty log books 0 seconds to the current level",
         5,
         {{"Salt Mere", "100"}},
         {{"5", "300"}, {"4", "10"}},
         {},
         {{"Salt Mere", "100"}},
         {{"5", "300"}, {"4", "10"}, {"5", "0"}},
         "5,\"Amber Flats\""},
        {"an empty log leaves a last row for the current level as it was",
         5,
         {},
         {{"4", "10"}, {"5", "300"}},
         {},
         {},
         {{"4", "10"}, {"5", "300"}},
         "5,\"Amber Flats\""},
        {"zone names differing in case get rows of their own; the first equal row takes the time",
         20,
         {{"Amber Flats", "100"}, {"Salt Mere", "5"}, {"Amber Flats", "7"}},
         {},
         {LogLine("24 20:00:00", Entered("amber flats")), LogLine("24 20:10:00", Entered("Amber Flats")),
          LogLine("24 20:20:00", kOther)},
         {{"Amber Flats", "700"}, {"Salt Mere", "5"}, {"Amber Flats", "7"}, {"amber flats", "600"}},
         {{"20", "1200"}},
         "20,\"Amber Flats\""},
        {"an interval across the turn of a month",
         20,
         {},
         {},
         {LogLine("30 23:50:00", kOther), LogLine("30 23:50:04", Entered("Iron Steppes")),
          LogLine("01 00:20:03", Entered("Salt Mere"))},
         {{"Iron Steppes", "1799"}, {"Salt Mere", "0"}},
         {{"20", "1803"}},
         "20,\"Salt Mere\""},
        {"stamps going backwards: the step adds no time and takes none away",
         20,
         {},
         {},
         {LogLine("24 10:00:00", Entered("Amber Flats")), LogLine("24 09:00:00", Entered("Salt Mere")),
          LogLine("24 09:30:00", kOther)},
         {{"Amber Flats", "0"}, {"Salt Mere", "1800"}},
         {{"20", "1800"}},
         "20,\"Salt Mere\""},
        {"the end of daylight saving: 59 minutes, the clock set back an hour, 30 more minutes",
         20,
         {},
         {},
         {LogLine("24 01:00:00", kOther), LogLine("24 01:50:00", Entered("Salt Mere")), LogLine("24 01:59:00", kOther),
          LogLine("24 01:01:00", kOther), LogLine("24 01:31:00", kOther)},
         {{"Salt Mere", "2340"}},
         {{"20", "5340"}},
         "20,\"Salt Mere\""},
    };
    // Gains: starting at 11 with rows {11,100}, the 600 s merge into the last row to make 700,
    // then 12, 13 and 14 get 1200, 300 and 300. With rows {11,100},{12,50} the last row is 12, so
    // the 600 s for 11 are appended instead. Two levels at once from 10 to 12 give 10 its 50 + 600
    // = 650 and start 12, which gets 300.
    for (const auto& c : cases) {
        // Losses: starting at 11 with rows {10,7200},{11,600}, the loss removes the row for 11 and
        // carries 600 + 600. At the end of the log, 10 gets 7200 + 1200 + 600 = 9000. With two
        // losses, 11 to 10 to 9, the carry is 900 and then grows by 200 + 600 to 1700; the gain
        // back to 10 books 100 + 1700 + 600 = 2400 to 9. Losing two levels at once from 12 carries
        // the last row's 500 plus the 300 s at 12 once, so 10 ends at 1000 + 800 + 300 = 2100.
        SCOPED_TRACE(c.what);
        // An empty log books 0 s to level 5. When the last row is 4, a row {5,0} is appended; when
        // it is already 5, nothing changes. Zone names compare with case: "amber flats" gets a row
        // of its own with 600 s, while Amber Flats adds 600 to its first row (100 + 600 = 700),
        // and the later Amber Flats row with 7 stays.
        Character character(c.level, c.zones, c.levels, c.log);
        // Day 30 to day 01 counts as the next day: Iron Steppes runs 23:50:04 to 00:20:03, which
        // is 1799 s, and the level gets 1803 s. A stamp earlier than the one before adds 0, so
        // Amber Flats gets 0 and Salt Mere gets 09:00 to 09:30, which is 1800. In the
        // daylight-saving case, Salt Mere gets 540 s (01:50 to 01:59) plus 1800 s (01:01 to
        // 01:31), which is 2340, and the level gets 3540 + 1800 = 5340.
        character.Run(ClearLogAndTime());
        // Compared whole, so both the row order and the quoted form count.
        EXPECT_EQ(ReadBytes(character.data(".zon")), TimeFile(c.zonesAfter));
        EXPECT_EQ(ReadBytes(character.data(".lvl")), TimeFile(c.levelsAfter));
        // The first data row shows the level after the last level change, and the last zone
        // entered or else the zone the file started with.
        EXPECT_EQ(character.SheetLine(), c.sheetLine);
    }
}

// Keep Log cut anywhere around a clock set back books what one run books.
TEST(Timekeeping, AClockSetBackGivesTheSameTimesInPiecesAsWhole) {
    // The log steps backwards twice: from 01:59 to 01:01, and from 01:20 to 01:01:30.
    const std::vector<std::string> log = {
        LogLine("24 01:00:00", kLogin),        LogLine("24 01:10:00", Entered("Salt Mere")),
        LogLine("24 01:59:00", kOther),        LogLine("24 01:01:00", kOther),
        LogLine("24 01:20:00", Gained(21)),   LogLine("24 01:01:30", Entered("Iron Steppes")),
        LogLine("24 01:40:00", kOther),
    };
    RunOptions keep;
    keep.KeepLog = true;
    keep.Time = true;
    Character whole(20, {}, {}, log);
    whole.Run(keep);
    // Cuts 1 to 6 try every split point between two lines.
    for (std::size_t cut = 1; cut < log.size(); ++cut) {
        SCOPED_TRACE("cut after line " + std::to_string(cut));
        Character pieces(20, {}, {}, {log.begin(), log.begin() + static_cast<long>(cut)});
        // The first run sees only the lines before the cut. The whole log is then written and run
        // again with Keep Log. The expected files equal one run over the whole log, so the lines
        // the first run saw must not be booked a second time.
        pieces.Run(keep);
        WriteBytes(pieces.log(), CrLf(log));
        pieces.Run(keep);
        EXPECT_EQ(ReadBytes(pieces.data(".zon")), ReadBytes(whole.data(".zon")));
        EXPECT_EQ(ReadBytes(pieces.data(".lvl")), ReadBytes(whole.data(".lvl")));
    }
    // No negative number appears in either file, although the stamps go backwards.
    EXPECT_EQ(ReadBytes(whole.data(".lvl")).find('-'), std::string::npos) << ReadBytes(whole.data(".lvl"));
    EXPECT_EQ(ReadBytes(whole.data(".zon")).find('-'), std::string::npos) << ReadBytes(whole.data(".zon"));
}

TEST(Timekeeping, TodaysAreaMessagesAreNoZoneChange) {
    const std::string areas[] = {
        "an area where levitation effects do not function",
        "an Arena (PvP) area",
        "an area where Bind Affinity is allowed",
        "an area where Bind Affinity is not allowed",
        "the Drunken Monkey stance adequately",
    };
    // Iron Steppes runs 20:00:05 to 20:20:05, which is 1200 s, because the area line at 20:10:05
    // does not end it. Salt Mere runs 20:20:05 to 20:30:05, which is 600. The level runs 20:00:00
    // to 20:30:05, which is 1805. The area line at 20:00:00 opens no zone, so it gets no row.
    for (const auto& area : areas) {
        SCOPED_TRACE(area);
        // The area message comes while the first zone interval is open and
        // again right at the start, before any zone was entered.
        Character character(20, {}, {},
                            {LogLine("24 20:00:00", Entered(area)), LogLine("24 20:00:05", Entered("Iron Steppes")),
                             LogLine("24 20:10:05", Entered(area)), LogLine("24 20:20:05", Entered("Salt Mere")),
                             LogLine("24 20:25:05", Entered(area)), LogLine("24 20:30:05", kOther)});
        character.Run(ClearLogAndTime());
        EXPECT_EQ(ReadBytes(character.data(".zon")), TimeFile({{"Iron Steppes", "1200"}, {"Salt Mere", "600"}}));
        EXPECT_EQ(ReadBytes(character.data(".lvl")), TimeFile({{"20", "1805"}}));
        // The sheet zone ignores the area lines too.
        EXPECT_EQ(character.SheetLine(), "20,\"Salt Mere\"");
    }
}

TEST(ZoneAndLevelMessages, OnlyTheExactAreaMessagesAreLeftOut) {
    // Only the exact lower-case wording with its final period is left out. A capital letter, words
    // after it, or a shorter phrase all make an ordinary zone name.
    const std::pair<std::string, std::string> cases[] = {
        // The zone the sheet shows after the line; it was Amber Flats.
        {"the Drunken Monkey stance adequately.", "Amber Flats"},
        {"an Arena (PvP) area.", "Amber Flats"},
        {"An Arena (PvP) area.", "An Arena (PvP) area"},
        {"an Arena (PvP) area now.", "an Arena (PvP) area now"},
        {"an area where Bind Affinity is allowed here.", "an area where Bind Affinity is allowed here"},
        {"an area.", "an area"},
        {"Salt Mere.", "Salt Mere"},
    };
    for (const auto& [text, zone] : cases) {
        // A fresh state for each text: only SheetZone is set and only OnZoneEntered runs.
        RunState state;
        state.SheetZone = "Amber Flats";
        OnZoneEntered(LogLine("24 20:00:00", "You have entered " + text), state);
        EXPECT_EQ(state.SheetZone, zone) << text;
    }
}

// --- Whole sessions, end to end ------------------------------------------

TEST(Timekeeping, LevelGainLossAndZoneChangesInOneSession) {
    // Levels: 11 runs 20:00 to 20:45, giving 2700 + 600 = 3300. 12 runs to the loss at 21:10,
    // which is 1500, and the loss carries that back. 11 then runs to 21:20 for 600, so the raise
    // books 3300 + 1500 + 600 = 5400 to 11, and 12 gets 600 s to the end. Zones: Amber Flats gains
    // 1800 s for 2100 in all; Highpass Hold gets 20:30:05 to 21:00, which is 1795, for 2995; Cedar
    // Hollow gets 1800 s in a new row.
    Character character(11, {{"Highpass Hold", "1200"}, {"Amber Flats", "300"}}, {{"10", "7200"}, {"11", "600"}},
                        {
                            LogLine("24 20:00:00", kLogin),
                            LogLine("24 20:00:05", Entered("Amber Flats")),
                            LogLine("24 20:30:05", Entered("Highpass Hold")),
                            LogLine("24 20:45:00", Gained(12)),
                            LogLine("24 21:00:00", Entered("Cedar Hollow")),
                            LogLine("24 21:10:00", Lost(11)),
                            LogLine("24 21:20:00", Raised(12)),
                            LogLine("24 21:30:00", kOther),
                        });
    std::string sheet = character.Run(ClearLogAndTime());

    EXPECT_EQ(ReadBytes(character.data(".zon")),
              "\"Highpass Hold\",\"2995\"\r\n\"Amber Flats\",\"2100\"\r\n\"Cedar Hollow\",\"1800\"\r\n");
    EXPECT_EQ(ReadBytes(character.data(".lvl")), "\"10\",\"7200\"\r\n\"11\",\"5400\"\r\n\"12\",\"600\"\r\n");
    EXPECT_EQ(character.SheetLine(), "12,\"Cedar Hollow\"");

    // The zone average is 6895 / 3 = 2298.3 s, shown as 0:38:18 with the fraction dropped. The
    // level average is 13200 / 3 = 4400 s, shown as 1:13:20. The total is the sum of the level
    // rows, 13200 s, shown as 3:40:00.
    const std::string sections = "\r\n"
                                 "Time Spent in Zone\r\n"
                                 "---------------------\r\n"
                                 "Highpass Hold 0:49:55\r\n"
                                 "Amber Flats   0:35:00\r\n"
                                 "Cedar Hollow  0:30:00\r\n"
                                 "\r\n"
                                 "Average Time Spent: 0:38:18\r\n"
                                 "\r\n"
                                 "Time Spent on Level\r\n"
                                 "-------------------\r\n"
                                 "10          2:00:00\r\n"
                                 "11          1:30:00\r\n"
                                 "12          0:10:00\r\n"
                                 "\r\n"
                                 "Average Time Spent: 1:13:20\r\n"
                                 "\r\n"
                                 "Total Time Spent:   3:40:00\r\n";
    ASSERT_NE(sheet.find("\r\n\r\nTime Spent"), std::string::npos);
    // Adding 2 skips the line end before the blank line, so the comparison starts at the blank
    // line that opens the zone section.
    EXPECT_EQ(sheet.substr(sheet.find("\r\n\r\nTime Spent") + 2), sections);
    EXPECT_EQ(ReadBytes(character.data(".txt")), sheet);
}

// Also the time of a later run adds to what the first one stored, and the
// tables are kept with Clear Log on although Time is not ticked.
TEST(Timekeeping, LogoutAndNewLoginInsideOneLogThenALaterRun) {
    // Zones: Iron Steppes runs 23:50:04 to 23:59:50, which is 586 s. The login at 00:20:00 reopens
    // the interval for Iron Steppes, adding 3 s up to 00:20:03, then 1200 s up to Salt Mere: 586 +
    // 3 + 1200 = 1789. Salt Mere runs to 00:50:00, which is 597. Level 20 gets 590 s before the
    // logout and 1800 after, which is 2390.
    Character character(20, {}, {},
                        {
                            LogLine("30 23:50:00", kLogin),
                            LogLine("30 23:50:04", Entered("Iron Steppes")),
                            LogLine("30 23:59:50", kOther),
                            LogLine("01 00:20:00", kLogin),
                            LogLine("01 00:20:03", Entered("Iron Steppes")),
                            LogLine("01 00:40:03", Entered("Salt Mere")),
                            LogLine("01 00:50:00", kOther),
                        });
    RunOptions clearOnly;
    clearOnly.ClearLog = true;
    std::string sheet = character.Run(clearOnly);

    EXPECT_EQ(ReadBytes(character.data(".zon")), "\"Iron Steppes\",\"1789\"\r\n\"Salt Mere\",\"597\"\r\n");
    EXPECT_EQ(ReadBytes(character.data(".lvl")), "\"20\",\"2390\"\r\n");
    // Time is not ticked, so no time section prints, yet the tables above were written.
    EXPECT_EQ(sheet.find("Time Spent"), std::string::npos);
    EXPECT_EQ(ReadBytes(character.log()), "");

    // The next session: the first gain finds the level just left in the
    // last row and merges into it. No zone is entered, so no zone time.
    WriteBytes(character.log(), CrLf({LogLine("01 01:00:00", kLogin), LogLine("01 01:00:10", Gained(21)),
                                      LogLine("01 01:30:00", kOther)}));
    character.Run(clearOnly);
    EXPECT_EQ(ReadBytes(character.data(".zon")), "\"Iron Steppes\",\"1789\"\r\n\"Salt Mere\",\"597\"\r\n");
    // Level 20 gets the 10 s up to the gain (2390 + 10 = 2400), and 21 gets 01:00:10 to 01:30:00,
    // which is 1790.
    EXPECT_EQ(ReadBytes(character.data(".lvl")), "\"20\",\"2400\"\r\n\"21\",\"1790\"\r\n");
    // The sheet zone carries over from the data file the first run wrote.
    EXPECT_EQ(character.SheetLine(), "21,\"Salt Mere\"");
}

// --- Clear Log off --------------------------------------------------------

TEST(Timekeeping, WithoutClearLogOnlyZoneAndLevelFollowTheLog) {
    // Stored in a form of their own, so that any rewrite shows.
    const std::string zones = "\"Amber Flats\",300\r\n";
    const std::string levels = "\"11\",600\r\n";
    const std::vector<std::string> log = {
        LogLine("24 20:00:00", kLogin),     LogLine("24 20:00:05", Entered("Cedar Hollow")),
        LogLine("24 20:10:00", Gained(12)), LogLine("24 20:20:00", kOther),
        LogLine("24 20:30:00", kLogin),     LogLine("24 20:40:00", Raised(13)),
        LogLine("24 20:50:00", Lost(12)),   LogLine("24 21:00:00", kOther),
    };
    // Both settings run over the same log: gained 12, raised 13, lost 12. So the sheet ends at
    // level 12 in Cedar Hollow either way.
    for (bool time : {false, true}) {
        SCOPED_TRACE(time ? "Time on" : "Time off");
        Character character(11, {}, {}, log);
        WriteBytes(character.data(".zon"), zones);
        WriteBytes(character.data(".lvl"), levels);
        RunOptions options;
        options.Time = time;
        std::string sheet = character.Run(options);

        EXPECT_EQ(character.SheetLine(), "12,\"Cedar Hollow\"");
        if (time) {
            // Printed from the tables as loaded, and written back from them.
            EXPECT_EQ(ReadBytes(character.data(".zon")), "\"Amber Flats\",\"300\"\r\n");
            EXPECT_EQ(ReadBytes(character.data(".lvl")), "\"11\",\"600\"\r\n");
            // 300 s prints as 0:05:00 and 600 s as 0:10:00; the rows show as loaded because
            // nothing was booked.
            EXPECT_NE(sheet.find("\r\nAmber Flats 0:05:00\r\n"), std::string::npos);
            EXPECT_NE(sheet.find("\r\n11          0:10:00\r\n"), std::string::npos);
        } else {
            // Time off: the files keep their own unquoted form, so they were not rewritten.
            EXPECT_EQ(ReadBytes(character.data(".zon")), zones);
            EXPECT_EQ(ReadBytes(character.data(".lvl")), levels);
            EXPECT_EQ(sheet.find("Time Spent"), std::string::npos);
        }
        EXPECT_EQ(ReadBytes(character.log()), CrLf(log));
    }
}

TEST(Timekeeping, AnEmptyZoneTableLeavesOnlyTheLevelSection) {
    // The level table holds one row of 0 seconds. Clear Log is off, so the log line is not booked
    // and the row stays 0.
    Character character(7, {}, {{"7", "0"}}, {LogLine("24 20:00:00", kOther)});
    WriteBytes(character.data(".zon"), "\r\n"); // no rows, and a form of its own
    RunOptions options;
    options.Time = true;
    std::string sheet = character.Run(options);
    // 19 dashes under the 19-character heading. The 0-second row prints as the bare level, and
    // both the average and the total are 0:00:00.
    const std::string level = "\r\n\r\nTime Spent on Level\r\n" + std::string(19, '-') +
                              "\r\n7\r\n\r\nAverage Time Spent: 0:00:00\r\n\r\nTotal Time Spent:   0:00:00\r\n";
    EXPECT_TRUE(sheet.ends_with(level)) << sheet;
    EXPECT_EQ(sheet.find("Time Spent in Zone"), std::string::npos);
    // The zone file keeps its single line end: an empty table is not rewritten.
    EXPECT_EQ(ReadBytes(character.data(".zon")), "\r\n");
}

// Passed over, as any line that cannot be counted: the level and its time go on.
TEST(Timekeeping, ALevelBeyondTheRangeOfALevelIsPassedOver) {
    // Level 11 starts with 600 s. The gain to 40000 is ignored, so 11 keeps running from 20:00:00
    // to 20:10:00: 600 + 600 = 1200.
    Character character(11, {}, {{"11", "600"}},
                        {LogLine("24 20:00:00", kOther), LogLine("24 20:10:00", Gained(40000))});
    character.Run(ClearLogAndTime());
    EXPECT_EQ(ReadBytes(character.data(".lvl")), "\"11\",\"1200\"\r\n");
    // The passed-over line does not stop the log from being emptied.
    EXPECT_EQ(ReadBytes(character.log()), "");
}

TEST(Timekeeping, ATimeFileWhoseLastRecordLacksItsSecondFieldStopsTheRun) {
    Character character(11, {}, {}, {LogLine("24 20:00:00", kOther)});
    // The second record holds only its level.
    WriteBytes(character.data(".lvl"), "\"10\",\"7200\"\r\n\"11\"\r\n");
    try {
        character.Run(ClearLogAndTime());
        FAIL() << "the run went on";
    } catch (const Error& error) {
        EXPECT_EQ(error.file(), character.data(".lvl"));
    }
    // Neither file is written: the time file keeps its bytes and the log still holds its line.
    EXPECT_EQ(ReadBytes(character.data(".lvl")), "\"10\",\"7200\"\r\n\"11\"\r\n");
    EXPECT_NE(ReadBytes(character.log()), "");
}

// --- Which lines count as zone and level messages -------------------------

struct MessageCase {
    std::string line;
    int level;
    std::string zone;
};

TEST(ZoneAndLevelMessages, SetTheSheetZoneAndLevelOnlyWhereTheyCount) {
    // Stamp for LogLine; the cases built from x's instead control where the message begins in the
    // line.
    const std::string s = "24 20:00:00";
    // With 20 to 28 characters before it, a phrase counts; with 19 or 29 it does not. A
    // several-levels line needs a numeral count of at least 2, the word "levels", a final "!", and
    // a level of at least 1 before the gain or after the loss: 12 levels to 13 counts, 13 levels
    // to 13 does not. A fractional level gives 12 from the gained wording and 14 from the raise
    // wording.
    const MessageCase cases[] = {
        {LogLine(s, Gained(12)), 12, "Amber Flats"},
        {LogLine(s, Raised(13)), 13, "Amber Flats"},
        {LogLine(s, Raised(13) + " " + Gained(30)), 13, "Amber Flats"},
        // The older wording anywhere on the line hides the newer one.
        {LogLine(s, Gained(12) + " " + Raised(30)), 11, "Amber Flats"},
        {LogLine(s, "Bob tells you, '" + Raised(50) + "'"), 11, "Amber Flats"},
        {std::string(20, 'x') + Raised(14), 14, "Amber Flats"},
        {std::string(19, 'x') + Raised(14), 11, "Amber Flats"},
        {std::string(28, 'x') + Raised(14), 14, "Amber Flats"},
        {std::string(29, 'x') + Raised(14), 11, "Amber Flats"},
        {std::string(20, 'x') + Gained(15), 15, "Amber Flats"},
        {std::string(19, 'x') + Gained(15), 11, "Amber Flats"},
        {std::string(28, 'x') + Gained(15), 15, "Amber Flats"},
        {std::string(29, 'x') + Gained(15), 11, "Amber Flats"},
        {LogLine(s, "You have gained a level! Welcome to level 12.5."), 12, "Amber Flats"},
        {LogLine(s, "You raise a level! Welcome to level 13.5."), 14, "Amber Flats"},
        {LogLine(s, Lost(9)), 9, "Amber Flats"},
        {std::string(29, 'x') + Lost(9), 11, "Amber Flats"},
        // Several levels at once, exactly as the game words it.
        {LogLine(s, "You have gained 2 levels! Welcome to level 13!"), 13, "Amber Flats"},
        {std::string(20, 'x') + "You have gained 3 levels! Welcome to level 14!", 14, "Amber Flats"},
        {std::string(29, 'x') + "You have gained 3 levels! Welcome to level 14!", 11, "Amber Flats"},
        {LogLine(s, "You have gained 2 levels! Welcome to level 13"), 11, "Amber Flats"},
        {LogLine(s, "You have gained 2 levels! Welcome to level 13!!"), 11, "Amber Flats"},
        {LogLine(s, "You have gained two levels! Welcome to level 13!"), 11, "Amber Flats"},
        {LogLine(s, "You have gained 1 levels! Welcome to level 12!"), 11, "Amber Flats"},
        {LogLine(s, "You have gained 2 level! Welcome to level 13!"), 11, "Amber Flats"},
        {LogLine(s, "You have gained 13 levels! Welcome to level 13!"), 11, "Amber Flats"},
        {LogLine(s, "You have gained 12 levels! Welcome to level 13!"), 13, "Amber Flats"},
        {LogLine(s, "You LOST 2 levels! You are now level 9!"), 9, "Amber Flats"},
        {std::string(29, 'x') + "You LOST 2 levels! You are now level 9!", 11, "Amber Flats"},
        {LogLine(s, "You LOST 2 levels! You are now level 9."), 11, "Amber Flats"},
        {LogLine(s, "You LOST 2 levels! You are now level x!"), 11, "Amber Flats"},
        {LogLine(s, "You LOST 1 levels! You are now level 10!"), 11, "Amber Flats"},
        {LogLine(s, "You LOST 2 levels! You are now level 0!"), 11, "Amber Flats"},
        {LogLine(s, Entered("Salt Mere")), 11, "Salt Mere"},
        // A double quote could not be stored: it becomes an apostrophe.
        {LogLine(s, "You have entered The \"Hole\"."), 11, "The 'Hole'"},
        {LogLine(s, "You have entered \"."), 11, "'"},
        {LogLine(s, "You have entered "), 11, ""},
        {LogLine(s, "You have entered Salt Mere"), 11, "Salt Mer"},
        {LogLine(s, "Bob says, '" + Entered("Salt Mere") + "'"), 11, "Amber Flats"},
        {LogLine(s, kLogin), 11, "Amber Flats"},
    };
    // A zone line drops its last character whatever it is, so "Salt Mere" without a period becomes
    // "Salt Mer", and an empty name stays empty. A phrase quoted inside a tell or a say is not
    // taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        RunState state; // Clear Log off: nothing is timed
        // The state is set up as if level 11 had run since 19:00 and the last stamp were 19:30,
        // with one row in each table.
        state.Level = 11;
        state.SheetZone = "Amber Flats";
        state.TimedZone = "Amber Flats";
        state.LevelStart = "24 19:00:00";
        state.LastStamp = "24 19:30:00";
        state.ZoneTimeTable = {{"Amber Flats", "300"}};
        state.LevelTimeTable = {{"11", "600"}};
        // Every handler sees every line, so each line may act only through the handler it belongs
        // to. The two end-of-log closes must book nothing while Clear Log is off.
        OnLogin(c.line, state);
        OnZoneEntered(c.line, state);
        OnLevelGained(c.line, state);
        OnLevelLost(c.line, state);
        CloseZoneAtEnd(state);
        CloseLevelAtEnd(state);

        EXPECT_EQ(state.Level, c.level);
        EXPECT_EQ(state.SheetZone, c.zone);
        // Only Level and SheetZone may change; the timing fields, the carry flag and both tables
        // stay exactly as they were set.
        EXPECT_EQ(state.TimedZone, "Amber Flats");
        EXPECT_EQ(state.ZoneStart, "");
        EXPECT_EQ(state.LevelStart, "24 19:00:00");
        EXPECT_FALSE(state.CarryPending);
        ASSERT_EQ(state.ZoneTimeTable.size(), 1u);
        EXPECT_EQ(state.ZoneTimeTable[0].seconds, "300");
        ASSERT_EQ(state.LevelTimeTable.size(), 1u);
        EXPECT_EQ(state.LevelTimeTable[0].seconds, "600");
    }
}

} // namespace
} // namespace tabrinth
