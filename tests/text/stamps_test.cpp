/*
 * Checks the log-line helpers: Stamp cuts the day and time out of a bracketed log line, MessageAt
 * gives the column where a phrase starts only inside a narrow window, SecondsBetween takes the
 * difference of two such stamps, and FormatDuration writes seconds as hours, minutes and seconds.
 */
#include "text/stamps.h"

#include <gtest/gtest.h>
#include <string>

namespace tabrinth {
namespace {

// Column 10 is the first day digit after "[Wed Apr ", so a line needs 20 characters, a two-digit
// day and colons in the time.
TEST(Stamp, IsCutFromColumnsTenToTwenty) {
    EXPECT_EQ(Stamp("[Wed Apr 24 00:41:04 2002] You have entered Highpass Hold."), "24 00:41:04");
    // A blank-padded day does not match the pattern.
    EXPECT_EQ(Stamp("[Wed Apr  4 00:41:04 2002] You have entered Highpass Hold."), std::nullopt);
    EXPECT_EQ(Stamp("[Wed Apr 24 00:41:0"), std::nullopt);   // 19 characters
    EXPECT_EQ(Stamp("[Wed Apr 24 00:41:04"), "24 00:41:04"); // exactly 20
    EXPECT_EQ(Stamp("[Wed Apr 24 00-41:04 2002]"), std::nullopt);
    EXPECT_EQ(Stamp(""), std::nullopt);
}

// at(column) starts the phrase in that 1-based column; the result is the column, or 0 outside 21
// to 29.
TEST(MessageAt, CountsOnlyAFirstOccurrenceInColumnsTwentyOneToTwentyNine) {
    const std::string phrase = "You caught a fish!";
    auto at = [&](std::size_t column) { return std::string(column - 1, 'x') + phrase; };
    EXPECT_EQ(MessageAt(at(20), phrase), 0u);
    EXPECT_EQ(MessageAt(at(21), phrase), 21u);
    EXPECT_EQ(MessageAt(at(28), phrase), 28u);
    EXPECT_EQ(MessageAt(at(29), phrase), 29u);
    EXPECT_EQ(MessageAt(at(30), phrase), 0u);
    EXPECT_EQ(MessageAt("no phrase here at all, none whatsoever", phrase), 0u);
    // The first occurrence decides, even when a later one would count.
    EXPECT_EQ(MessageAt("x" + phrase + "yyyyyyyyyy" + phrase, phrase), 0u);
    // Exact, case-sensitive comparison.
    EXPECT_EQ(MessageAt(std::string(27, 'x') + "you caught a fish!", phrase), 0u);
    EXPECT_EQ(MessageAt("[Wed Apr 24 00:41:04 2002] You have entered Highpass Hold.", "You have entered "), 28u);
}

// Stamps hold only day and time, so a smaller day in the second stamp is taken as the next month,
// whether day 30 or 31 came before: 30 23:50:04 to 01 00:20:03 is 596 + 1203 = 1799 seconds. An
// empty stamp counts as day 0 at midnight, so 24 days and 2464 seconds give 2076064; a later first
// stamp on the same day gives a negative value.
TEST(SecondsBetween, WorkedValues) {
    const struct {
        const char* from;
        const char* to;
        double seconds;
    } cases[] = {
        {"24 23:59:50", "25 00:00:10", 20},    {"31 23:00:00", "01 01:00:00", 7200},
        {"30 23:00:00", "01 01:00:00", 7200},  {"", "24 00:41:04", 2076064},
        {"24 10:00:00", "24 09:00:00", -3600}, {"24 10:00:00", "24 10:00:00", 0},
        {"30 23:50:04", "01 00:20:03", 1799},  {"", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecondsBetween(c.from, c.to), c.seconds) << c.from << " -> " << c.to;
}

// Input is text read as a number, so "1E+07" works: 10000000 seconds are 2777 hours and 2800
// seconds, which is 46:40. Hours never wrap into days, and an empty text gives 0:00:00.
TEST(FormatDuration, GivesHoursMinutesSeconds) {
    const std::pair<const char*, const char*> cases[] = {
        {"3725", "1:02:05"},     {"59", "0:00:59"},          {"0", "0:00:00"},        {"36000", "10:00:00"},
        {"360000", "100:00:00"}, {"35999", "9:59:59"},       {"", "0:00:00"},         {"60", "0:01:00"},
        {"3600", "1:00:00"},     {"12345678", "3429:21:18"}, {"1E+07", "2777:46:40"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatDuration(seconds), text) << seconds;
}

} // namespace
} // namespace tabrinth
