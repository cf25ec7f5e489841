#include "core/generate_run.h"
#include "core/progress_data.h"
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

constexpr RunOptions kClear{.ClearLog = true, .Kills = true};

DeathRecaps ReadRecaps(const GameFolder& game) {
    return ParseRecapFile(ReadBytes(game.data(".rcp")), game.data(".rcp"));
}

TEST(DeathRecaps, WhatBearsOnADeath) {
    const struct {
        const char* message;
        bool bears;
    } cases[] = {
        {"a gnoll hits YOU for 12 points of damage.", true},
        {"a gnoll tries to hit YOU, but misses!", true},
        {"A gnoll hits you for 12 points of damage.", true},
        {"You slash a gnoll for 8 points of damage.", true},
        {"You have taken 20 points of damage.", true},
        {"a gnoll shaman begins to cast a spell.", true},
        {"a gnoll shaman begins casting Lightning Bolt.", true},
        {"You begin casting Minor Healing.", true},
        {"Your spell is interrupted.", true},
        {"Your target resisted the Root spell.", true},
        {"You feel a sudden chill.", true},
        {"You are stunned!", true},
        {"A bat bites YOU", true},                                // named in the last bytes of the message
        {"You hit a gnoll for 51 points of damage.", true},       // no start after "You" but damage
        {"Your faction standing with Miners got better.", false}, // "Your" but neither start
        // The character's own misses, in every verb and outcome.
        {"You try to slash a gnoll, but miss!", true},
        {"You try to pierce an orc pawn, but miss!", true},
        {"You try to kick a gnoll, but a gnoll dodges!", true},
        {"You try to crush a gnoll, but a gnoll parries!", true},
        {"You try to frenzy on a gnoll, but miss!", true},
        // Heals received, old and today's wordings.
        {"You have been healed for 120 points.", true},
        {"You have been healed for 1720 (20000) hit points by Theft of Essence.", true},
        {"You have been healed over time for 9525 hit points by Merciful Elixir.", true},
        {"Soandso has healed you for 120 points.", true},
        {"Soandso healed you for 9875 hit points by Devout Light.", true},
        {"Soandso healed you over time for 208 (1797) hit points by Devout Elixir.", true},
        {"You healed yourself for 300 hit points by Light of Nife.", true},
        {"You try to pick the lock.", false}, // no attack
        {"Soandso healed Bregan for 500 hit points by Devout Light.", false},
        {"Thornwick says, 'it hits YOU for damage'", false},
        {"Bregan tells the group, 'damage incoming'", false},
        {"You have entered Highpass Hold.", false},
        {"Bregan hits a gnoll for 20 points of damage.", false}, // others' fights
        {"You have been slain by a gnoll!", false},              // the death itself ends the recap, once
        {"You have become better at Defense! (40)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BearsOnDeath(LogLine("24 20:00:00", c.message)), c.bears) << c.message;
}

// The recap holds the lines of the 30 seconds before the death that bear on
// it, at most 40, then the death's own line; talk and older lines are left
// out, and a death's lines belong to no later one.
TEST(DeathRecaps, TheLinesBeforeEachDeath) {
    GameFolder game;
    std::vector<std::string> log;
    for (int i = 0; i < 45; ++i)
        log.push_back(LogLine("24 19:59:50", "You slash a gnoll for " + std::to_string(i) + " points of damage."));
    log.push_back(LogLine("24 19:59:55", "Thornwick says, 'help'"));
    log.push_back(LogLine("24 20:00:00", "You have been slain by a gnoll!"));
    log.push_back(LogLine("24 20:00:10", "a gnoll hits YOU for 1 points of damage.")); // 31 s before the fall
    log.push_back(LogLine("24 20:00:11", "You feel a sudden chill."));                 // 30 s before
    log.push_back(LogLine("24 20:00:41", "You have fallen to your death!"));
    WriteBytes(game.log(), CrLf(log));
    game.Run(kClear);

    const DeathRecaps recaps = ReadRecaps(game);
    ASSERT_EQ(recaps.deaths.size(), 2u);
    const DeathRecap& slain = recaps.deaths[0];
    EXPECT_EQ(slain.time, "Wed Apr 24 20:00:00 2002");
    EXPECT_EQ(slain.killer, "Gnoll");
    EXPECT_EQ(slain.level, 0); // no line shows the level
    ASSERT_EQ(slain.lines.size(), kRecapLines + 1);
    EXPECT_EQ(slain.lines.front(), LogLine("24 19:59:50", "You slash a gnoll for 5 points of damage."));
    EXPECT_EQ(slain.lines.back(), LogLine("24 20:00:00", "You have been slain by a gnoll!"));
    const DeathRecap& fell = recaps.deaths[1];
    EXPECT_EQ(fell.killer, "Falling");
    EXPECT_EQ(fell.lines, (std::vector<std::string>{LogLine("24 20:00:11", "You feel a sudden chill."),
                                                    LogLine("24 20:00:41", "You have fallen to your death!")}));
    EXPECT_TRUE(recaps.recent.empty());
}

// The lines before a death may have been counted by the run before: the
// file keeps the last of them for the next run.
TEST(DeathRecaps, LinesOfTheRunBeforeCount) {
    GameFolder game;
    WriteBytes(game.log(), CrLf({LogLine("24 20:00:00", "a gnoll hits YOU for 40 points of damage.")}));
    game.Run(kClear);
    WriteBytes(game.log(), CrLf({LogLine("24 20:00:02", "You died.")}));
    game.Run(kClear);
    const DeathRecaps recaps = ReadRecaps(game);
    ASSERT_EQ(recaps.deaths.size(), 1u);
    EXPECT_EQ(recaps.deaths[0].killer, "General Death");
    EXPECT_EQ(recaps.deaths[0].lines.size(), 2u);
}

TEST(DeathRecaps, TheLastFiftyAreKept) {
    DeathRecaps recaps;
    for (int i = 0; i < 52; ++i)
        recaps.Died(LogLine("24 20:00:00", "You died."), "General Death", i);
    ASSERT_EQ(recaps.deaths.size(), kRecapsKept);
    EXPECT_EQ(recaps.deaths.front().level, 2);
    EXPECT_EQ(ParseRecapFile(RecapFileBytes(recaps), "x.rcp"), recaps);
}

// A file over the limits (edited, or from elsewhere) is cut back as it is
// read, and the next run writes it within them: memory never grows with it.
TEST(DeathRecaps, AFileOverTheLimitsIsCutBackToTheNewest) {
    std::string bytes = "\"tabrinth-recaps\",\"1\"\r\n";
    for (int d = 0; d < 60; ++d) {
        bytes += "\"death\",\"t\",\"Gnoll\",\"" + std::to_string(d) + "\"\r\n";
        for (int l = 0; l < 100; ++l)
            bytes += "\"line\",\"death " + std::to_string(d) + " line " + std::to_string(l) + "\"\r\n";
    }
    bytes += "\"recent\",\"" + std::string(2000, 'x') + "\"\r\n";
    auto hit = [](int r) { return LogLine("24 20:00:01", "a gnoll hits YOU for " + std::to_string(r) + " points of damage."); };
    for (int r = 0; r < 5000; ++r)
        bytes += "\"recent\",\"" + hit(r) + "\"\r\n";
    const DeathRecaps recaps = ParseRecapFile(bytes, "x.rcp");
    ASSERT_EQ(recaps.deaths.size(), kRecapsKept);
    EXPECT_EQ(recaps.deaths.front().level, 10);
    ASSERT_EQ(recaps.deaths.back().lines.size(), kRecapLines + 1);
    EXPECT_EQ(recaps.deaths.back().lines.back(), "death 59 line 99");
    ASSERT_EQ(recaps.recent.size(), kRecapLines);
    EXPECT_EQ(recaps.recent.front(), hit(4960));

    // The next death's recap takes at most the limit of them.
    GameFolder game;
    WriteBytes(game.data(".rcp"), bytes);
    WriteBytes(game.log(), CrLf({LogLine("24 20:00:02", "You died.")}));
    game.Run(kClear);
    const DeathRecaps after = ReadRecaps(game);
    ASSERT_EQ(after.deaths.back().lines.size(), kRecapLines + 1);
    EXPECT_EQ(after.deaths.back().lines.front(), hit(4960));
    EXPECT_EQ(after.deaths.size(), kRecapsKept);
    EXPECT_LT(ReadBytes(game.data(".rcp")).size(), bytes.size() / 3);
}

TEST(DeathRecaps, AMalformedFileIsRefusedWithItsLine) {
    const std::string header = "\"tabrinth-recaps\",\"1\"\r\n";
    const struct {
        std::string bytes;
        long line;
    } bad[] = {
        {"\"death\",\"t\",\"Gnoll\",\"1\"\r\n", 1},
        {header + "\"line\",\"a line without its death\"\r\n", 2},
        {header + "\"death\",\"t\",\"Gnoll\"\r\n\"recent\",\"x\"\r\n", 2},
        {header + "\"death\",\"t\",\"Gnoll\",\"-1\"\r\n", 2},
        {header + "\"wound\",\"x\"\r\n", 2},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.bytes);
        try {
            ParseRecapFile(c.bytes, "x.rcp");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
        }
    }
}

} // namespace
} // namespace tabrinth
