#include "core/character_files.h"
#include "frontend/play_time.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {
using testing::CrLf;
using testing::GameFolder;
using testing::LogLine;
using testing::WriteBytes;

TEST(PlayedHours, StampSeconds) {
    const struct {
        const char* stamp;
        std::optional<long long> seconds;
    } cases[] = {
        {"Thu Jan 01 00:00:00 1970", 0},
        {"Wed Apr 24 20:14:03 2002", 1019679243},
        {"Mon Mar  1 00:00:00 2004", 1078099200}, // after a leap day, the day padded with a blank
        {"Sun Dec 31 23:59:59 2023", 1704067199},
        {"Mon Jan 01 00:00:00 2024", 1704067200}, // a new year is one second on
        {"Wed Apr 24 20:14:03", std::nullopt},
        {"Wed Foo 24 20:14:03 2002", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StampSeconds(c.stamp), c.seconds) << c.stamp;
}

// Two sessions: 20:00 to 21:00, then the next day 19:00 to 20:10 with a
// pause of 40 minutes in it, which a session counts as played.
TEST(PlayedHours, CountsTheSessionsAndLeavesOutTheTimeBetween) {
    constexpr long long day = 24 * 3600, h = 3600, min = 60;
    const long long evening = 20 * h;
    const PlayedHours played({{day + 19 * h, day + 20 * h + 10 * min}, {evening, evening + h}});
    const struct {
        long long at;
        double hours;
    } cases[] = {
        {evening - h, 0},                // before anything
        {evening, 0},                    // the first session starts
        {evening + 10 * min, 10.0 / 60}, // inside a session: as it goes
        {evening + h, 1},                // the end of the first evening
        {evening + 2 * h, 1},            // between sessions: nothing is added
        {day + 19 * h, 1},               // the next session starts where the last ended
        {day + 19 * h + 30 * min, 90.0 / 60}, // a pause inside a session is played
        {day + 20 * h + 10 * min, 130.0 / 60},
        {day + 23 * h, 130.0 / 60}, // after the last session: all that was played
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(played.At(c.at), c.hours) << c.at;
    EXPECT_EQ(PlayedHours({}).At(evening), 0);
}

// The sessions a counting run writes: an evening of a skill-up and gains,
// the next day another with a level.
TEST(PlayedHours, OfACharactersFiles) {
    GameFolder game;
    WriteBytes(game.log(), CrLf({
                               LogLine("24 20:00:00", "You have become better at Baking! (2)"),
                               LogLine("24 20:10:00", "You gain experience! (1.000%)"),
                               LogLine("24 20:20:00", "You gain experience! (1.000%)"),
                               LogLine("25 18:00:00", "You gain experience! (1.000%)"),
                               LogLine("25 18:15:00", "You have gained a level! Welcome to level 2!"),
                           }));
    game.Run({.ClearLog = true});
    const PlayedHours played =
        PlayedHours::Of(LoadCharacterData(MakeCharacterFiles(game.eq(), game.server, game.name)));
    EXPECT_DOUBLE_EQ(*played.At("Wed Apr 24 20:20:00 2002"), 20.0 / 60);
    EXPECT_DOUBLE_EQ(*played.At("Thu Apr 25 12:00:00 2002"), 20.0 / 60);
    EXPECT_DOUBLE_EQ(*played.At("Thu Apr 25 18:15:00 2002"), 35.0 / 60);
    EXPECT_EQ(played.At("not a stamp"), std::nullopt);
}

} // namespace
} // namespace tabrinth
