/*
 * Checks how skill-up messages and the character sheet file fill a RunState. OnSkillUp reads the
 * skill name and value from the log wording, sets every table row with exactly that name or
 * appends a new row, and keeps LongestSkillName at the longest name length seen. ReadSheetData
 * parses CRLF records of quoted text: level and zone first, then comment and fish count, then
 * name/value skill rows. SheetDataBytes writes the same layout back. A bad file raises Error
 * carrying the file name and a line number.
 */
#include "core/line_handlers.h"
#include "core/sheet_data.h"
#include "test_support.h"
#include "text/error.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {
using testing::CrLf;
using testing::LogLine;

// Wraps the skill-up wording in a fixed stamp so the message sits where OnSkillUp accepts it; the
// value is printed in decimal between the parentheses.
std::string SkillLine(std::string_view skill, int value) {
    return LogLine("24 00:41:04",
                   "You have become better at " + std::string(skill) + "! (" + std::to_string(value) + ")");
}

// Flattens the table to name/value pairs in table order, so one EXPECT_EQ checks every row and its
// position.
std::vector<std::pair<std::string, int>> Skills(const RunState& state) {
    std::vector<std::pair<std::string, int>> rows;
    for (const auto& row : state.skills.rows())
        rows.emplace_back(row.name, row.value);
    return rows;
}

TEST(OnSkillUp, TakesNameAndValueFromTheMessage) {
    RunState state;
    OnSkillUp(SkillLine("1H Slashing", 101), state);
    EXPECT_EQ(Skills(state), (std::vector<std::pair<std::string, int>>{{"1H Slashing", 101}}));
    // "1H Slashing" has 11 characters.
    EXPECT_EQ(state.LongestSkillName, 11u);
}

TEST(OnSkillUp, MergesIntoTheTableAsTheLogSays) {
    RunState state;
    const std::string file = CrLf({"19,\"Highpass Hold\"", "\"\",0", "\"-- Combat Skills --\",0", "\"Offense\",20",
                                   "\"Defense\",30", "\"Defense\",31", "\"-- Misc Skills --\",0", "\"Swimming\",50"});
    ReadSheetData(file, "x.dat", state);
    EXPECT_EQ(state.Level, 19);
    EXPECT_EQ(state.SheetZone, "Highpass Hold");
    // Reading the file already measures names: "-- Combat Skills --" has 19 characters, the
    // longest of the rows.
    EXPECT_EQ(state.LongestSkillName, 19u);

    OnSkillUp(SkillLine("Offense", 25), state);
    OnSkillUp(SkillLine("Offense", 22), state); // a lower value still replaces
    OnSkillUp(SkillLine("Defense", 40), state); // both rows of a doubled name are set
    // No existing row matches, so the name is appended after Swimming; new names join the end in
    // the order they arrive.
    OnSkillUp(SkillLine("offense", 3), state);  // letter case makes another skill
    OnSkillUp(SkillLine("Swimming", 0), state); // value 0 makes a heading row
    OnSkillUp(SkillLine("Sense Heading Extended Name", 7), state);
    const std::vector<std::pair<std::string, int>> expected = {
        {"-- Combat Skills --", 0}, {"Offense", 22}, {"Defense", 40}, {"Defense", 40},
        {"-- Misc Skills --", 0},   {"Swimming", 0}, {"offense", 3},  {"Sense Heading Extended Name", 7}};
    EXPECT_EQ(Skills(state), expected);
    // 27 is the length of "Sense Heading Extended Name", now the longest name.
    EXPECT_EQ(state.LongestSkillName, 27u);
}

TEST(OnSkillUp, IgnoresLinesItCannotRead) {
    RunState state;
    // Each of these three lines is ignored: the message starts too late, lacks its "!", or stands
    // inside a quoted tell.
    OnSkillUp(std::string(29, 'x') + "You have become better at Offense! (5)", state); // column 30
    OnSkillUp(LogLine("24 00:41:04", "You have become better at Offense (5)"), state); // no "!"
    OnSkillUp(LogLine("24 00:41:04", "Kelda tells you, 'You have become better at Offense! (5)'"), state);
    EXPECT_TRUE(state.skills.rows().empty());
    OnSkillUp(std::string(20, 'x') + "You have become better at Offense! (5)", state); // column 21 counts
    EXPECT_EQ(Skills(state), (std::vector<std::pair<std::string, int>>{{"Offense", 5}}));
}

TEST(OnSkillUp, AValueOutOfRangeIsAnError) {
    RunState state;
    // 40000 is outside what the value can hold, and the handler throws std::out_of_range instead
    // of skipping the line.
    EXPECT_THROW(OnSkillUp(SkillLine("Offense", 40000), state), std::out_of_range);
}

TEST(SheetData, RoundTripsCommentsWithLineBreaksAndHeadingRows) {
    RunState state;
    state.Level = 12;
    state.SheetZone = "Cedar Hollow";
    state.FishCount = 40000;
    state.skills.Append("-- Combat Skills --", 0);
    state.skills.Append("1H Slashing", 100);
    // The CRLF inside the comment survives because the comment is written as one quoted field in
    // record 2, next to the fish count.
    const std::string comment = "Main tank.\r\nGuild: Iron Oaks";
    const std::string bytes = SheetDataBytes(state, comment);
    EXPECT_EQ(bytes, "12,\"Cedar Hollow\"\r\n\"Main tank.\r\nGuild: Iron Oaks\",40000\r\n"
                     "\"-- Combat Skills --\",0\r\n\"1H Slashing\",100\r\n");
    RunState back;
    ReadSheetData(bytes, "x.dat", back);
    EXPECT_EQ(back.Level, 12);
    EXPECT_EQ(back.FishCount, 40000);
    EXPECT_EQ(Skills(back), Skills(state));

    testing::TempDir dir;
    testing::WriteBytes(dir / "x.dat", bytes);
    EXPECT_EQ(ReadSheetComment(dir / "x.dat"), comment);
    testing::WriteBytes(dir / "short.dat", "12,\"Cedar Hollow\"\r\n");
    // A file that stops after record 1 gives an empty comment here, while ReadSheetData treats the
    // same bytes as an error.
    EXPECT_EQ(ReadSheetComment(dir / "short.dat"), "");
}

TEST(SheetData, EmptyFileIsACharacterWithoutData) {
    RunState state;
    ReadSheetData("", "x.dat", state);
    EXPECT_EQ(state.Level, kLevelNotKnown); // no line has shown it yet
    EXPECT_EQ(state.SheetZone, "");
    EXPECT_EQ(state.FishCount, 0);
    EXPECT_TRUE(state.skills.rows().empty());
}

TEST(SheetData, MalformedFilesNameTheirLine) {
    // Each bad file is paired with the least line its Error may report; EXPECT_GE lets the reader
    // name a later line.
    const std::pair<const char*, long> cases[] = {
        {"19,\"Highpass Hold\"\r\n", 1},                          // no record 2
        {"19,\"Highpass Hold\"\r\n\"\",0\r\n\"Offense\"\r\n", 3}, // a skill without its value
        {"70000,\"Highpass Hold\"\r\n\"\",0\r\n", 1},             // level out of range
        {"19,\"Highpass Hold\"\r\n\"\",0\r\n\"Offense\",-40000\r\n", 3},
    };
    for (const auto& [bytes, line] : cases) {
        RunState state;
        try {
            ReadSheetData(bytes, "Skills_48_Thornwick.dat", state);
            ADD_FAILURE() << "no error for " << bytes;
        } catch (const Error& e) {
            EXPECT_EQ(e.file(), "Skills_48_Thornwick.dat");
            EXPECT_GE(e.line(), line) << bytes;
        }
    }
}

} // namespace
} // namespace tabrinth
