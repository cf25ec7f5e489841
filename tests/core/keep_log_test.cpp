#include "core/character_files.h"
#include "core/generate_run.h"
#include "core/run_commit.h"
#include "test_support.h"
#include "text/error.h"
#include "text/files.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>

namespace tabrinth {
namespace {
using testing::AppendBytes;
using testing::CrLf;
using testing::FixedClock;
using testing::GameFolder;
using testing::LogLine;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

constexpr RunOptions kKeep{.Fishes = true, .Kills = true, .Faction = true, .Time = true, .KeepLog = true};
constexpr RunOptions kClear{.ClearLog = true, .Fishes = true, .Kills = true, .Faction = true, .Time = true};

struct Notices final : RunObserver {
    void Notice(const std::string& text) override { notices.push_back(text); }
    std::vector<std::string> notices;
};

std::vector<std::string> RunWith(const GameFolder& game, RunOptions options) {
    Notices observer;
    GenerateRun(game.Inputs(options), observer, FixedClock());
    return observer.notices;
}

// A Keep Log run over the log found at `log` (in the game folder or Logs).
std::vector<std::string> RunOn(const GameFolder& game, const fs::path& log) {
    Notices observer;
    RunInputs inputs = game.Inputs(kKeep);
    inputs.LogPath = log;
    GenerateRun(inputs, observer, FixedClock());
    return observer.notices;
}

// What a character's files say, the backups and the place aside.
std::string Results(const GameFolder& game) {
    std::string all;
    for (const char* extension :
         {".dat", ".txt", ".kll", ".dth", ".fct", ".zon", ".lvl", ".hst", ".exp", ".rcp", ".ses", ".cls"}) {
        std::error_code ec;
        if (fs::exists(game.data(extension), ec))
            all += std::string(extension) + ":" + ReadBytes(game.data(extension)) + "\n";
    }
    return all;
}

// Keep Log counts exactly what Clear Log counts, run after run, without
// touching the log. Time is where they part: Clear Log starts its intervals
// afresh in each emptied log, Keep Log goes on with them, so its pieces add
// up to one run over the whole.
TEST(KeepLog, CountsWhatClearLogCountsAndLeavesTheLog) {
    GameFolder kept, cleared, once;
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
    auto tallies = [](const GameFolder& game) {
        std::string all;
        for (const char* extension : {".dat", ".kll", ".dth", ".fct", ".hst"})
            all += std::string(extension) + ":" + ReadBytes(game.data(extension)) + "\n";
        return all;
    };
    std::string whole;
    for (const std::string& feed : feeds) {
        whole += feed;
        AppendBytes(kept.log(), feed);
        AppendBytes(cleared.log(), feed);
        EXPECT_TRUE(RunWith(kept, kKeep).empty());
        RunWith(cleared, kClear);
        EXPECT_EQ(tallies(kept), tallies(cleared));
        EXPECT_EQ(ReadBytes(kept.log()), whole);
    }
    EXPECT_FALSE(fs::exists(kept.eq() / "eqlog_48_Thornwick.bak"));
    EXPECT_NE(ReadBytes(kept.data(".kll")).find("\"Gnoll\",\"1\""), std::string::npos);
    WriteBytes(once.log(), whole);
    RunWith(once, kKeep);
    EXPECT_EQ(Results(kept), Results(once));
    EXPECT_EQ(ReadBytes(kept.data(".zon")), "\"Highpass Hold\",\"599\"\r\n\"Amber Flats\",\"1\"\r\n");
    EXPECT_EQ(ReadBytes(kept.data(".lvl")), "\"1\",\"120\"\r\n\"2\",\"481\"\r\n");
}

// Whatever happens to the log between runs (copied, replaced by an identical
// copy, a copy kept beside it, archived by the game once or twice, a chat line
// deleted above the place, moved between the game folder and Logs, the whole
// game folder moved), whatever its line ends (CR LF, LF, a lone CR inside a
// line) and wherever the runs fall (mid-line, one line a run), a Keep Log
// character's files end as one run over the lines would leave them.
TEST(KeepLog, PiecesEqualTheWhole) {
    struct Line {
        std::string text;
        bool deletable = false; // a chat line in the same second as the line before
    };
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };

        std::vector<Line> lines;
        int day = 24, seconds = 20 * 3600, level = 5, skill = 10;
        const char* zones[] = {"West Karana", "The North Karana", "Highpass Hold", "Amber Flats"};
        const std::size_t count = 30 + pick(50);
        for (std::size_t i = 0; i < count; ++i) {
            const bool sameSecond = i > 0 && chance(20);
            if (!sameSecond)
                seconds += 1 + static_cast<int>(pick(90));
            if (!sameSecond && chance(3))
                seconds += 3700; // a silence that ends a session
            if (seconds >= 24 * 3600) {
                seconds -= 24 * 3600;
                ++day;
            }
            auto two = [](int n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) +
                                          static_cast<char>('0' + n % 10); };
            const std::string stamp =
                two(day) + " " + two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
            std::string message;
            switch (i == 0 ? 0 : pick(20)) {
            case 0: message = "Welcome to EverQuest!"; break;
            case 1: message = std::string("You have entered ") + zones[pick(4)] + "."; break;
            case 2: message = "You have gained a level! Welcome to level " + std::to_string(++level) + "."; break;
            case 3:
                if (level > 2)
                    message = "You LOST a level! You are now level " + std::to_string(--level) + ".";
                break;
            case 4: message = "You have slain a gnoll!"; break;
            case 5: message = "You have been slain by a gnoll!"; break;
            case 6: message = "You caught a fish!"; break;
            case 7: message = "You have become better at Baking! (" + std::to_string(++skill) + ")"; break;
            case 8: message = "Your faction standing with Guards of Qeynos got worse."; break;
            case 9:
                message = "You gain party experience! (" + std::to_string(pick(20)) + "." +
                          std::to_string(100 + pick(900)) + "%)";
                break;
            case 10:
                message = chance(50) ? "You gain experience!!"
                                     : "You have gained an ability point!  You now have 3 ability points.";
                break;
            case 11:
                // What a recap keeps: blows taken, the character's misses, heals received.
                message = chance(50)   ? "a gnoll hits YOU for " + std::to_string(pick(90)) + " points of damage."
                          : chance(50) ? std::string("You try to slash a gnoll, but miss!")
                                       : "Bregan healed you for " + std::to_string(pick(900)) + " hit points by Light.";
                break;
            case 12: message = chance(50) ? "You died." : "You slash a gnoll for 7 points of damage."; break;
            // The class: the latest /who wins, a deciding skill only fills a gap.
            case 13: message = "[" + std::to_string(level) + " Warrior] Thornwick (Barbarian)"; break;
            case 14: message = "[" + std::to_string(level) + " Monk] Thornwick (Human) <Wardens>"; break;
            case 15: message = "You have become better at Mend! (" + std::to_string(++skill) + ")"; break;
            // A /who at another level than the messages led to: the level a
            // message missed (played elsewhere, a log cut short) is the /who's.
            case 16:
                level = std::max(2, level + static_cast<int>(pick(7)) - 3);
                message = "[" + std::to_string(level) + " Warrior] Thornwick (Barbarian)";
                break;
            case 17: message = "It will take you about 30 seconds to prepare your camp."; break;
            // A line no sheet can hold: passed over wherever the pieces fall.
            case 18:
                if (chance(25))
                    message = "You have become better at Baking! (40000)";
                break;
            default: break;
            }
            const bool chat = message.empty();
            const bool deletable = chat && sameSecond;
            if (chat)
                message = "Thornwick says, 'line " + std::to_string(i) + (!deletable && chance(30) ? "\rmore'" : "'");
            lines.push_back({LogLine(stamp, message) + (chance(20) ? "\n" : "\r\n"), deletable});
        }

        // One run over every line that is not deleted.
        std::vector<bool> deleted(lines.size(), false);
        GameFolder game;
        game.folder = "game";
        std::size_t firstInLog = 0; // lines before it went to archives
        std::size_t fed = 0;        // whole lines written to the log so far
        std::size_t counted = 0;    // whole lines the last run saw
        int archives = 0;
        bool inLogs = false; // the log is in the Logs folder, not the game folder
        auto logPath = [&] { return inLogs ? game.eq() / "Logs" / "eqlog_48_Thornwick.txt" : game.log(); };
        // Archive names that do not sort in the order of their lines.
        auto archive = [&] {
            fs::create_directories(game.eq() / "Logs");
            fs::rename(logPath(), game.eq() / "Logs" /
                                      ("eqlog_48_Thornwick-" + std::to_string(10 + pick(90)) + "-" +
                                       std::to_string(archives++) + ".txt"));
            WriteBytes(logPath(), "");
        };
        auto more = [&](std::size_t most) {
            std::string bytes;
            for (std::size_t n = 1 + pick(most); n > 0 && fed < lines.size(); --n)
                bytes += lines[fed++].text;
            AppendBytes(logPath(), bytes);
        };
        auto logBytes = [&] {
            std::string bytes;
            for (std::size_t i = firstInLog; i < fed; ++i)
                if (!deleted[i])
                    bytes += lines[i].text;
            return bytes;
        };
        WriteBytes(game.log(), "");
        std::string partial; // the first bytes of line `fed`, written already
        while (fed < lines.size()) {
            // Feed a piece: one line, several, or ending mid-line.
            const std::size_t wanted = chance(30) ? 1 : 1 + pick(8);
            std::string piece;
            for (std::size_t n = 0; n < wanted && fed < lines.size(); ++n)
                piece += lines[fed++].text;
            piece.erase(0, partial.size());
            partial.clear();
            if (fed < lines.size() && chance(30)) {
                partial = lines[fed].text.substr(0, 1 + pick(lines[fed].text.size() - 1));
                piece += partial;
            }
            AppendBytes(logPath(), piece);
            RunOn(game, logPath());
            counted = fed;

            // Then something happens to the log, perhaps, at a line's end.
            if (!partial.empty())
                continue;
            switch (pick(11)) {
            case 0: { // replaced by an identical copy, as editors save
                const std::string bytes = ReadBytes(logPath());
                WriteBytes(game.eq() / "copy.tmp", bytes);
                fs::rename(game.eq() / "copy.tmp", logPath());
                break;
            }
            case 1: { // the game folder moved elsewhere
                const std::string moved = game.folder == "game" ? "moved" : "game";
                fs::rename(game.eq(), game.dir.path() / moved);
                game.folder = moved;
                break;
            }
            case 2: // more lines, then archived by the game, which starts a new log
                more(4);
                archive();
                firstInLog = fed;
                break;
            case 3: { // a chat line deleted above the place
                std::vector<std::size_t> candidates;
                for (std::size_t i = firstInLog + 1; i < counted; ++i)
                    if (lines[i].deletable && !deleted[i])
                        candidates.push_back(i);
                if (candidates.empty())
                    break;
                deleted[candidates[pick(candidates.size())]] = true;
                WriteBytes(game.eq() / "edit.tmp", logBytes());
                fs::rename(game.eq() / "edit.tmp", logPath());
                break;
            }
            case 4: // a copy kept beside the log, which later changes may leave behind
                WriteBytes(logPath().parent_path() / "eqlog_48_Thornwick-backup.txt", ReadBytes(logPath()));
                break;
            case 5: // archived twice before the next run, with lines in each log
                more(3);
                archive();
                more(3);
                archive();
                firstInLog = fed;
                break;
            case 6: { // moved between the game folder and Logs
                const fs::path from = logPath();
                inLogs = !inLogs;
                fs::create_directories(game.eq() / "Logs");
                fs::rename(from, logPath());
                break;
            }
            default: break;
            }
        }
        RunOn(game, logPath());

        GameFolder once;
        std::string all;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!deleted[i])
                all += lines[i].text;
        WriteBytes(once.log(), all);
        RunWith(once, kKeep);
        ASSERT_EQ(Results(game), Results(once));
    }
}

// Whatever became of the log between two runs, each line is counted once: the
// character's files end as one run over the lines would leave them.
TEST(KeepLog, CountsEachLineOnceWhateverBecameOfTheLog) {
    auto kill = [](int second) { return LogLine("24 20:00:" + std::to_string(10 + second), "You have slain a gnoll!"); };
    auto chat = [](int second, std::string_view words) {
        return LogLine("24 20:00:" + std::to_string(10 + second), "Thornwick says, '" + std::string(words) + "'");
    };
    const std::string a = kill(1) + "\r\n", b = kill(2) + "\r\n", c = kill(3) + "\r\n", d = kill(4) + "\r\n";
    const std::string said = chat(2, "hail") + "\r\n";
    // Replaced whole, as an editor saves.
    auto rewrite = [](const fs::path& log, const std::string& bytes) {
        WriteBytes(log.parent_path() / "edit.tmp", bytes);
        fs::rename(log.parent_path() / "edit.tmp", log);
    };
    auto archive = [](const GameFolder& g, const char* name, const std::string& next) {
        fs::create_directories(g.eq() / "Logs");
        fs::rename(g.log(), g.eq() / "Logs" / name);
        WriteBytes(g.log(), next);
    };
    struct Case {
        const char* what;
        // Plays the runs and changes; gives the lines one run should count.
        std::function<std::string(GameFolder&)> play;
        std::vector<std::string> notices; // each found in the last run's one notice
    };
    const Case cases[] = {
        {"a copy kept beside the log, then a chat line deleted above the place",
         [&](GameFolder& g) {
             WriteBytes(g.log(), a + said + b);
             RunWith(g, kKeep);
             WriteBytes(g.eq() / "eqlog_48_Thornwick-backup.txt", a + said + b);
             rewrite(g.log(), a + b);
             AppendBytes(g.log(), c);
             return a + b + c;
         },
         {}},
        {"archived twice between two runs, the archives' names out of order",
         [&](GameFolder& g) {
             fs::create_directories(g.eq() / "Logs");
             WriteBytes(g.eq() / "Logs" / "eqlog_48_Thornwick-older.txt",
                        LogLine("23 19:00:00", "You have slain a gnoll!") + "\r\n");
             WriteBytes(g.log(), a);
             RunWith(g, kKeep);
             AppendBytes(g.log(), b);
             archive(g, "eqlog_48_Thornwick-12-31-25.txt", c);
             archive(g, "eqlog_48_Thornwick-01-01-26.txt", d);
             WriteBytes(g.eq() / "eqlog_48_Thornwick-copy.txt", d); // a copy of today's log
             return a + b + c + d;
         },
         {"eqlog_48_Thornwick-12-31-25.txt, then eqlog_48_Thornwick-01-01-26.txt"}},
        // With lines ended by LF, CR LF and a lone CR, the place's last line is
        // the one the reader cut, whatever the lone CR is read as.
        {"mixed line ends, a chat line deleted just above the last line",
         [&](GameFolder& g) {
             const std::string lone = chat(2, "hail") + "\r";
             const std::string last = kill(2) + "\n";
             WriteBytes(g.log(), a + chat(1, "a\rb") + "\n" + lone + last);
             RunWith(g, kKeep);
             rewrite(g.log(), a + chat(1, "a\rb") + "\n" + last);
             AppendBytes(g.log(), c);
             return a + chat(1, "a\rb") + "\n" + last + c;
         },
         {}},
        {"moved from the game folder into Logs",
         [&](GameFolder& g) {
             g.server = "xegony";
             const fs::path before = g.eq() / "eqlog_Thornwick_xegony.txt";
             const fs::path after = g.eq() / "Logs" / "eqlog_Thornwick_xegony.txt";
             WriteBytes(before, a + b);
             RunOn(g, before);
             fs::create_directories(after.parent_path());
             fs::rename(before, after);
             AppendBytes(after, c);
             EXPECT_TRUE(RunOn(g, after).empty());
             return a + b + c;
         },
         {}},
        // The same kill twice in a second before the place, a third after it,
        // and a longer line deleted above them: the place stays after the second.
        {"the last lines repeat around the place, a line deleted above them",
         [&](GameFolder& g) {
             const std::string talk = chat(4, "a long line of chat that is deleted later on") + "\r\n";
             WriteBytes(g.log(), a + talk + d + d);
             RunWith(g, kKeep);
             rewrite(g.log(), a + d + d);
             AppendBytes(g.log(), d + c);
             return a + d + d + d + c;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder game;
        const std::string lines = c.play(game);
        std::vector<std::string> notices;
        if (game.server == "48")
            notices = RunWith(game, kKeep);
        GameFolder once;
        once.server = game.server;
        WriteBytes(once.log(), lines);
        RunWith(once, kKeep);
        EXPECT_EQ(Results(game), Results(once));
        EXPECT_EQ(notices.size(), c.notices.size());
        for (std::size_t i = 0; i < notices.size() && i < c.notices.size(); ++i)
            EXPECT_NE(notices[i].find(c.notices[i]), std::string::npos) << notices[i];
    }
}

// A run tells how many lines it counted: never the lines before the place
// that Keep Log reads again to find it, nor those an earlier run counted
// when Clear Log takes over; an archived log's lines after the place count.
TEST(KeepLog, ARunTellsTheLinesItCounted) {
    struct Counted final : RunObserver {
        void LinesCounted(std::uintmax_t n) override { lines.push_back(n); }
        std::vector<std::uintmax_t> lines;
    };
    auto kill = [](int second) {
        return LogLine("24 20:00:" + std::to_string(10 + second), "You have slain a gnoll!") + "\r\n";
    };
    GameFolder game;
    Counted observer;
    auto run = [&](RunOptions options) { GenerateRun(game.Inputs(options), observer, FixedClock()); };
    WriteBytes(game.log(), kill(1) + kill(2) + kill(3));
    run(kKeep);
    AppendBytes(game.log(), kill(4) + kill(5) + LogLine("24 20:00:16", "You have slain")); // the last unfinished
    run(kKeep);
    run(kKeep);
    AppendBytes(game.log(), " a gnoll!\r\n" + kill(7));
    fs::create_directories(game.eq() / "Logs");
    fs::rename(game.log(), game.eq() / "Logs" / "eqlog_48_Thornwick-archived.txt");
    WriteBytes(game.log(), kill(8));
    run(kKeep);
    AppendBytes(game.log(), kill(9));
    run(kClear);
    EXPECT_EQ(observer.lines, (std::vector<std::uintmax_t>{3, 2, 0, 3, 1}));
}

// Lines ended by CR LF, an LF alone or CR CR LF, some with a CR inside, fed
// in pieces cut anywhere (between a CR and its LF, right after a lone CR):
// the pieces count what one run over the whole counts.
TEST(KeepLog, PiecesEqualTheWholeWhateverTheLineEnds) {
    const char* messages[] = {"You have slain a gnoll!", "You have become better at Baking! (12)",
                              "You have entered Highpass Hold.", "a gnoll hits YOU for 9 points of damage.",
                              "You have been slain by a gnoll!", "You caught a fish!", "Thornwick says, 'hi'",
                              "You gain experience! (1.250%)"};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::string log;
        for (int i = 0; i < 60; ++i) {
            std::string line = LogLine("24 20:" + std::to_string(10 + i / 60) + ":" + std::to_string(10 + i % 50),
                                       messages[random() % std::size(messages)]);
            if (random() % 4 == 0)
                line.insert(28 + random() % (line.size() - 28), "\r");
            log += line + std::array<const char*, 3>{"\r\n", "\n", "\r\r\n"}[random() % 3];
        }
        GameFolder game;
        WriteBytes(game.log(), "");
        for (std::size_t fed = 0; fed < log.size();) {
            std::size_t size = 1 + random() % 300;
            // Now and then right after a CR, the byte that decides still to come.
            const std::size_t cr = log.find('\r', fed + size);
            if (random() % 3 == 0 && cr != std::string::npos)
                size = cr + 1 - fed;
            size = std::min(size, log.size() - fed);
            AppendBytes(game.log(), std::string_view(log).substr(fed, size));
            fed += size;
            RunWith(game, kKeep);
        }
        GameFolder once;
        WriteBytes(once.log(), log);
        RunWith(once, kKeep);
        ASSERT_EQ(Results(game), Results(once));
        EXPECT_NE(ReadBytes(once.data(".dat")).find("Baking"), std::string::npos);
    }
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
        const char* notice = "counted from its beginning";
    };
    const Case cases[] = {
        {"emptied by someone else",
         [&](const GameFolder& g) {
             WriteBytes(g.log(), "");
             AppendBytes(g.log(), other.substr(0, other.size() / 2));
         },
         "\"Large Rat\",\"2\",\"Unknown\"\r\n\"Gnoll\",\"1\",\"Unknown\"\r\n"},
        {"rewritten with the same size", [&](const GameFolder& g) { WriteBytes(g.log(), other); },
         "\"Large Rat\",\"2\",\"Unknown\"\r\n\"Gnoll\",\"2\",\"Unknown\"\r\n"},
        {"deleted and made again, longer",
         [&](const GameFolder& g) {
             fs::remove(g.log());
             WriteBytes(g.log(), other + other);
         },
         "\"Large Rat\",\"2\",\"Unknown\"\r\n\"Gnoll\",\"4\",\"Unknown\"\r\n"},
        {"archived by the game into Logs",
         [&](const GameFolder& g) {
             fs::create_directories(g.eq() / "Logs");
             fs::rename(g.log(), g.eq() / "Logs" / "eqlog_48_Thornwick-04-24-02.txt");
             WriteBytes(g.log(), other);
         },
         "\"Large Rat\",\"2\",\"Unknown\"\r\n\"Gnoll\",\"2\",\"Unknown\"\r\n", "was archived as eqlog_48_Thornwick-04-24-02.txt"},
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
        EXPECT_NE(notices[0].find(c.notice), std::string::npos) << notices[0];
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
    AppendBytes(game.log(), later);
    RunWith(game, {.Kills = true});
    EXPECT_EQ(ReadBytes(game.data(".plc")), place);
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"Unknown\"\r\n");

    // Clear Log counts only what follows the place, backs up the whole log,
    // empties it and drops the place.
    RunWith(game, kClear);
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"Unknown\"\r\n\"Gnoll\",\"1\",\"Unknown\"\r\n");
    EXPECT_EQ(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak"),
              "---------- 02/04/24 00:41:04 ----------\r\n" + counted + later);
    EXPECT_EQ(ReadBytes(game.log()), "");
    EXPECT_EQ(ReadBytes(game.data(".plc")), "");

    // Keep Log again starts at the beginning of the emptied log.
    AppendBytes(game.log(), later);
    RunWith(game, kKeep);
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"Unknown\"\r\n\"Gnoll\",\"2\",\"Unknown\"\r\n");
}

// A Clear Log run counted the log, and its emptying waits because the log
// cannot be written just now (the game holds it without sharing writes). A
// Keep Log run in the meantime starts after the lines that run counted.
TEST(KeepLog, AnEmptyingThatWaitsHoldsThePlace) {
    GameFolder game;
    const CharacterFiles files = MakeCharacterFiles(game.eq(), game.server, game.name);
    const std::string counted = CrLf({LogLine("24 20:00:00", "You have slain a large rat!")});
    WriteBytes(game.log(), counted);
    fs::create_directories(files.dataFolder);
    PrepareCommit(files, {{files.kills, "\"Large Rat\",\"1\",\"1\"\r\n"}}, TrimOfLogAsItIs(game.log(), counted.size()));
    AppendBytes(game.log(), CrLf({LogLine("24 20:00:01", "You have slain a gnoll!")}));
    fs::permissions(game.log(), fs::perms::owner_read);
    if (std::ofstream(game.log(), std::ios::app))
        GTEST_SKIP() << "this user may write to a read-only file";
    RunWith(game, kKeep);
    // No line has shown the level: the gnoll's first level is not known.
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"1\"\r\n\"Gnoll\",\"1\",\"Unknown\"\r\n");
    EXPECT_TRUE(PendingTrimOf(files, game.log()));

    // Once the emptying is done, the place is found again in what is left.
    fs::permissions(game.log(), fs::perms::owner_read | fs::perms::owner_write);
    AppendBytes(game.log(), CrLf({LogLine("24 20:00:02", "You have slain a gnoll!")}));
    RunWith(game, kKeep);
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"1\"\r\n\"Gnoll\",\"2\",\"Unknown\"\r\n");
    EXPECT_FALSE(PendingTrimOf(files, game.log()));
}

// A follow runs every few seconds: a run rewrites only the files whose
// bytes change, and a run that finds nothing new writes nothing at all.
TEST(KeepLog, ARunReplacesOnlyTheFilesItChanges) {
    GameFolder game;
    WriteBytes(game.log(), CrLf({LogLine("24 20:00:00", "Welcome to EverQuest!"),
                                 LogLine("24 20:00:01", "You have entered Highpass Hold."),
                                 LogLine("24 20:00:05", "You have slain a large rat!"),
                                 LogLine("24 20:00:06", "You have been slain by a gnoll!"),
                                 LogLine("24 20:00:07", "Your faction standing with Guards of Qeynos got worse.")}));
    RunWith(game, kKeep);
    // (The history is appended to, never replaced.)
    const char* kFiles[] = {".dat", ".txt", ".kll", ".dth", ".fct", ".zon", ".lvl", ".plc"};
    struct Step {
        const char* what;
        std::string lines;
        std::vector<std::string> replaced;
    };
    const Step steps[] = {
        {"nothing new", "", {}},
        // Time goes on in the open intervals; the tallies stay as they were.
        {"a chat line", CrLf({LogLine("24 20:01:00", "Thornwick says, 'hail'")}), {".txt", ".zon", ".lvl", ".plc"}},
        {"a kill", CrLf({LogLine("24 20:01:00", "You have slain a large rat!")}), {".txt", ".kll", ".plc"}},
        {"a skill-up",
         CrLf({LogLine("24 20:02:00", "You have become better at Baking! (2)")}),
         {".dat", ".txt", ".zon", ".lvl", ".plc"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::map<std::string, std::optional<platform::FileIdentity>> before;
        for (const char* extension : kFiles)
            before[extension] = platform::IdentityOf(game.data(extension));
        const auto sheetBackup = fs::file_size(game.data(".bak"));
        const platform::WriteCounts writes = platform::WritesSoFar();
        AppendBytes(game.log(), step.lines);
        RunWith(game, kKeep);
        std::vector<std::string> replaced;
        for (const char* extension : kFiles)
            if (platform::IdentityOf(game.data(extension)) != before[extension])
                replaced.push_back(extension);
        EXPECT_EQ(replaced, step.replaced);
        // The sheet backup keeps the sheet data file only when it is replaced.
        const bool sheetReplaced = std::find(replaced.begin(), replaced.end(), ".dat") != replaced.end();
        EXPECT_EQ(fs::file_size(game.data(".bak")) > sheetBackup, sheetReplaced);
        if (step.replaced.empty()) {
            EXPECT_EQ(platform::WritesSoFar().flushes, writes.flushes);
        }
    }
}

// A place file of the kind before the count of repeats is read as a last
// line standing once: the run goes on from its place, also after a line
// above it was deleted.
TEST(KeepLog, APlaceFileWithoutRepeatsIsStillRead) {
    GameFolder game;
    const std::string said = CrLf({LogLine("24 20:00:00", "Thornwick says, 'hail'")});
    const std::string counted = CrLf({LogLine("24 20:00:01", "You have slain a large rat!"),
                                      LogLine("24 20:00:02", "You have slain a gnoll!")});
    WriteBytes(game.log(), said + counted);
    RunWith(game, kKeep);
    // "tabrinth-place","3" and a count after the last line's hash, dropped.
    std::string place = ReadBytes(game.data(".plc"));
    ASSERT_EQ(place.find("\"tabrinth-place\",\"3\"\r\n"), 0u);
    place.replace(18, 1, "2");
    const std::size_t start = place.find("\"place\"");
    const std::size_t end = place.find("\r\n", start);
    std::vector<std::string> fields;
    for (std::size_t from = start; from < end;) {
        const std::size_t comma = std::min(place.find(',', from), end);
        fields.push_back(place.substr(from, comma - from));
        from = comma + 1;
    }
    ASSERT_EQ(fields.size(), 11u);
    ASSERT_EQ(fields[8], "\"1\"");
    fields.erase(fields.begin() + 8);
    std::string record;
    for (const std::string& f : fields)
        record += (record.empty() ? "" : ",") + f;
    place.replace(start, end - start, record);
    WriteBytes(game.data(".plc"), place);
    WriteBytes(game.log(), counted);
    AppendBytes(game.log(), CrLf({LogLine("24 20:00:03", "You have slain a gnoll!")}));
    EXPECT_TRUE(RunWith(game, kKeep).empty());
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"Unknown\"\r\n\"Gnoll\",\"2\",\"Unknown\"\r\n");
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
