#include "core/generate_run.h"
#include "test_support.h"
#include "text/error.h"
#include "text/files.h"

#include <functional>
#include <gtest/gtest.h>

namespace tabrinth {
namespace {
using testing::CrLf;
using testing::FixedClock;
using testing::GameFolder;
using testing::LogLine;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

constexpr RunOptions kKeep{.Fishes = true, .Kills = true, .Faction = true, .Time = true, .KeepLog = true};
constexpr RunOptions kClear{.ClearLog = true, .Fishes = true, .Kills = true, .Faction = true, .Time = true};

void Append(const fs::path& log, std::string_view bytes) {
    // Appended in place, as the game writes.
    NativeFile file = OpenOrThrow(log, OpenMode::Append, "opened");
    WriteOrThrow(file, log, bytes, "test");
}

struct Notices final : RunObserver {
    void Notice(const std::string& text) override { notices.push_back(text); }
    std::vector<std::string> notices;
};

std::vector<std::string> RunWith(const GameFolder& game, RunOptions options) {
    Notices observer;
    GenerateRun(game.Inputs(options), observer, FixedClock());
    return observer.notices;
}

// What a character's files say, the backups and the place aside.
std::string Results(const GameFolder& game) {
    std::string all;
    for (const char* extension : {".dat", ".txt", ".kll", ".dth", ".fct", ".zon", ".lvl", ".hst"})
        all += std::string(extension) + ":" + ReadBytes(game.data(extension)) + "\n";
    return all;
}

// Keep Log counts exactly what Clear Log counts, run after run, without
// touching the log.
TEST(KeepLog, CountsWhatClearLogCountsAndLeavesTheLog) {
    GameFolder kept, cleared;
    const std::vector<std::string> feeds = {
        CrLf({LogLine("24 20:00:00", "Welcome to EverQuest!"),
              LogLine("24 20:00:01", "You have entered Highpass Hold."),
              LogLine("24 20:00:05", "You have slain a large rat!")}) +
            "[Wed Apr 24 20:00:06 2002] You have slain a gno",
        "ll!\r\n" + CrLf({LogLine("24 20:01:00", "You caught a fish!"),
                          LogLine("24 20:02:00", "You have gained a level! Welcome to level 2."),
                          LogLine("24 20:03:00", "Your faction standing with Guards of Qeynos got worse.")}),
        "",
        CrLf({LogLine("24 20:09:00", "You have been slain by a gnoll!"),
              LogLine("24 20:10:00", "You have entered Amber Flats."),
              LogLine("24 20:10:01", "You have become better at Baking! (2)")}),
    };
    std::string whole;
    for (const std::string& feed : feeds) {
        whole += feed;
        Append(kept.log(), feed);
        Append(cleared.log(), feed);
        EXPECT_TRUE(RunWith(kept, kKeep).empty());
        RunWith(cleared, kClear);
        EXPECT_EQ(Results(kept), Results(cleared));
        EXPECT_EQ(ReadBytes(kept.log()), whole);
    }
    EXPECT_FALSE(fs::exists(kept.eq() / "eqlog_48_Thornwick.bak"));
    EXPECT_NE(ReadBytes(kept.data(".kll")).find("\"Gnoll\",\"1\""), std::string::npos);
}

// A log that is no longer the one the place was taken in is counted from
// its beginning, and the player is told.
TEST(KeepLog, StartsAgainWhenTheLogWasReplaced) {
    const std::string first = CrLf(
        {LogLine("24 20:00:00", "You have slain a large rat!"), LogLine("24 20:00:01", "You have slain a large rat!")});
    const std::string other =
        CrLf({LogLine("24 21:00:00", "You have slain a gnoll!"), LogLine("24 21:00:01", "You have slain a gnoll!")});
    struct Case {
        const char* what;
        std::function<void(const GameFolder&)> change;
        std::string kills; // after the second run
    };
    const Case cases[] = {
        {"emptied by someone else",
         [&](const GameFolder& g) {
             WriteBytes(g.log(), "");
             Append(g.log(), other.substr(0, other.size() / 2));
         },
         "\"Large Rat\",\"2\",\"1\"\r\n\"Gnoll\",\"1\",\"1\"\r\n"},
        {"rewritten with the same size", [&](const GameFolder& g) { WriteBytes(g.log(), other); },
         "\"Large Rat\",\"2\",\"1\"\r\n\"Gnoll\",\"2\",\"1\"\r\n"},
        {"deleted and made again, longer",
         [&](const GameFolder& g) {
             fs::remove(g.log());
             WriteBytes(g.log(), other + first);
         },
         "\"Large Rat\",\"4\",\"1\"\r\n\"Gnoll\",\"2\",\"1\"\r\n"},
        {"archived by the game into Logs",
         [&](const GameFolder& g) {
             fs::create_directories(g.eq() / "Logs");
             fs::rename(g.log(), g.eq() / "Logs" / "eqlog_48_Thornwick-04-24-02.txt");
             WriteBytes(g.log(), other);
         },
         "\"Large Rat\",\"2\",\"1\"\r\n\"Gnoll\",\"2\",\"1\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder game;
        WriteBytes(game.log(), first);
        EXPECT_TRUE(RunWith(game, kKeep).empty());
        c.change(game);
        const auto notices = RunWith(game, kKeep);
        EXPECT_EQ(ReadBytes(game.data(".kll")), c.kills);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("counted from its beginning"), std::string::npos);
    }
}

TEST(KeepLog, SwitchingToAndFromClearLog) {
    GameFolder game;
    const std::string counted = CrLf({LogLine("24 20:00:00", "You have slain a large rat!")});
    const std::string later = CrLf({LogLine("24 20:00:01", "You have slain a gnoll!")});
    WriteBytes(game.log(), counted);
    RunWith(game, kKeep);
    const std::string place = ReadBytes(game.data(".plc"));
    EXPECT_NE(place.find("\"eqlog_48_Thornwick.txt\",\"" + std::to_string(counted.size()) + "\""), std::string::npos);

    // Both off: the place is kept for later, and nothing is counted.
    Append(game.log(), later);
    RunWith(game, {.Kills = true});
    EXPECT_EQ(ReadBytes(game.data(".plc")), place);
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"1\"\r\n");

    // Clear Log counts only what follows the place, backs up the whole log,
    // empties it and drops the place.
    RunWith(game, kClear);
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"1\"\r\n\"Gnoll\",\"1\",\"1\"\r\n");
    EXPECT_EQ(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak"),
              "---------- 02/04/24 00:41:04 ----------\r\n" + counted + later);
    EXPECT_EQ(ReadBytes(game.log()), "");
    EXPECT_EQ(ReadBytes(game.data(".plc")), "");

    // Keep Log again starts at the beginning of the emptied log.
    Append(game.log(), later);
    RunWith(game, kKeep);
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"1\"\r\n\"Gnoll\",\"2\",\"1\"\r\n");
}

TEST(KeepLog, AMalformedPlaceFileIsRefusedWithItsLine) {
    GameFolder game;
    WriteBytes(game.log(), "");
    WriteBytes(game.data(".plc"), "\"eqlog_48_Thornwick.txt\",\"x\",\"0\",\"\",\"\"\r\n");
    try {
        RunWith(game, kKeep);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.file(), game.data(".plc"));
        EXPECT_EQ(e.line(), 1);
    }
}

} // namespace
} // namespace tabrinth
