#include "core/generate_run.h"
#include "core/line_handlers.h"
#include "core/log_lines.h"
#include "core/log_stream.h"
#include "test_support.h"
#include "text/error.h"
#include "text/files.h"
#include "text/stamps.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace tabrinth {
namespace {
using testing::CrLf;
using testing::FixedClock;
using testing::GameFolder;
using testing::ReadBytes;
using testing::RecordingObserver;
using testing::WriteBytes;
namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr RunOptions kClearLog{.ClearLog = true};
const std::string kHeader = "---------- 02/04/24 00:41:04 ----------\r\n";
const std::string kStampText = "[Wed Apr 24 20:00:00 2002] ";

// Every handler on every line, in the run's order: what HandleLine must do
// whatever it passes over.
void EveryHandler(std::string_view line, RunState& state) {
    std::optional<std::string_view> stamp = Stamp(line);
    if (stamp && state.FirstStamp.empty()) {
        state.FirstStamp = *stamp;
        state.LevelStart = *stamp;
    }
    if (stamp && state.options.Counts() && StampStepsBack(state.LastStamp, *stamp))
        OnStampStepBack(*stamp, state);
    OnLogin(line, state);
    if (stamp)
        state.LastStamp = *stamp;
    OnKill(line, state);
    OnSlainBy(line, state);
    OnDied(line, state);
    OnFaction(line, state);
    OnSkillUp(line, state);
    OnZoneEntered(line, state);
    OnLevelGained(line, state);
    OnLevelLost(line, state);
    OnFish(line, state);
}

std::string Describe(const RunState& s) {
    std::ostringstream out;
    out << s.Level << '|' << s.SheetZone << '|' << s.FishCount << '|' << s.LongestSkillName << '|' << s.TimedZone << '|'
        << s.ZoneStart << '|' << s.ZoneEnd << '|' << s.LevelStart << '|' << s.FirstStamp << '|' << s.LastStamp << '|'
        << s.CarriedLevelTime << '|' << s.CarryPending << "\nskills";
    for (const auto& row : s.skills.rows())
        out << " [" << row.name << ' ' << row.value << ']';
    for (const TallyRows* table : {&s.KillTable, &s.DeathTable}) {
        out << "\ntally";
        for (const auto& row : *table)
            out << " [" << row.name << ' ' << row.count << ' ' << row.firstLevel << ']';
    }
    out << "\nfaction";
    for (const auto& row : s.FactionTable)
        out << " [" << row.group << ' ' << row.factor << ']';
    for (const TimeRows* table : {&s.ZoneTimeTable, &s.LevelTimeTable}) {
        out << "\ntime";
        for (const auto& row : *table)
            out << " [" << row.name << ' ' << row.seconds << ']';
    }
    return out.str();
}

// Each message at every column from 17 to 32, after a stamp cut or padded
// to fit, alone or after an earlier copy of itself, and quoted in chat.
std::vector<std::string> TrickyLines() {
    const std::vector<std::string> messages = {
        "Welcome to EverQuest!",
        "You have slain a large rat!",
        "You have been slain by an orc pawn!",
        "You died.",
        "Your faction standing with Miners got worse.",
        "You have become better at Offense! (31)",
        "You have entered Highpass Hold.",
        "You raise a level! Welcome to level 12!",
        "You have gained a level! Welcome to level 13!",
        "You LOST a level! You are now level 11.",
        "You caught a fish!",
        "You have gained 2 levels! Welcome to level 17!",
        "You LOST 3 levels! You are now level 14!",
        "You have fallen to your death!",
        "You have choked to death, unable to breathe!",
        "You have burned to death!",
        "You caught something...",
        "Your faction standing with most of the humans of Qeynos has become better.",
        "Your faction standing with Miners did not change.",
        "You have slain a \"large\" rat!",
        "You have gained a level! Welcome to level 14! You raise a level! Welcome to level 15!",
        "You say, 'You raise a level! Welcome to level 40!' You have gained a level! Welcome to level 16!",
        "Yelling Wolf hits YOU for 3 points of damage.",
        "WYWYWYWYWYWYWYWYWYWYWYWYWY",
    };
    std::vector<std::string> lines = {"", "Y", std::string(20, ' ') + "You died", std::string(20, ' ') + "You died."};
    int second = 0;
    for (const std::string& message : messages) {
        for (std::size_t column = 17; column <= 32; ++column) {
            std::string stamp = kStampText;
            stamp[19] = static_cast<char>('0' + second++ % 10); // the stamp moves on
            std::string prefix = column - 1 <= stamp.size() ? stamp.substr(0, column - 1)
                                                            : stamp + std::string(column - 1 - stamp.size(), '.');
            lines.push_back(prefix + message);
            if (message.size() + 1 < column - 1) // an earlier copy comes first and does not count
                lines.push_back(message + std::string(column - 1 - message.size(), '.') + message);
        }
        lines.push_back(kStampText + "Kelda tells you, '" + message + "'");
        lines.push_back(kStampText.substr(0, 21) + message.substr(0, 7)); // too short for any phrase
        // Cut off around the first sixteen bytes, which the dispatch reads as
        // two words: it must not take a short line for a phrase.
        for (std::size_t length = 8; length <= 17 && length < message.size(); ++length)
            lines.push_back(kStampText + message.substr(0, length));
    }
    return lines;
}

TEST(HandleLine, ActsExactlyAsEveryHandlerOnEveryLine) {
    for (RunOptions options : {RunOptions{}, kClearLog}) {
        RunState fast;
        RunState reference;
        fast.options = reference.options = options;
        for (const std::string& line : TrickyLines()) {
            SCOPED_TRACE(line);
            HandleLine(line, fast);
            EveryHandler(line, reference);
            ASSERT_EQ(Describe(fast), Describe(reference));
        }
        // Something happened at all: a skill, kills, zone and level times.
        EXPECT_FALSE(fast.skills.rows().empty());
        if (options.ClearLog) {
            EXPECT_FALSE(fast.KillTable.empty());
            EXPECT_FALSE(fast.ZoneTimeTable.empty());
            EXPECT_FALSE(fast.LevelTimeTable.empty());
            EXPECT_FALSE(fast.FactionTable.empty());
            EXPECT_GT(fast.FishCount, 0);
        }
    }
}

// A log as the run's reader must cut it: an LF ends a line; CRs and NULs are
// dropped wherever they stand (a CR LF ends a line as an LF does, a CR before
// anything else is taken out, NULs count as never written); a last line
// without its LF is not a line yet. handled is just after the last LF.
struct Cut {
    std::vector<std::string> lines;
    std::size_t handled = 0;
};
Cut ReferenceCut(std::string_view log) {
    Cut cut;
    std::string line;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i] == '\0' || log[i] == '\r')
            continue;
        if (log[i] != '\n') {
            line += log[i];
            continue;
        }
        cut.lines.push_back(line);
        line.clear();
        cut.handled = i + 1;
    }
    return cut;
}

TEST(LogLineCutter, CutsEveryPieceSequenceAsTheReferenceCutsTheWhole) {
    // Pieces of every size, so that a CR, a CR LF, a NUL run or a line falls
    // on each edge; CutLogLines is what other readers of the log call.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        std::string log(1 + random() % 300, 'a');
        for (char& c : log)
            if (random() % 4 == 0)
                c = "\r\n\0\r\nx"[random() % 6];
        const Cut expected = ReferenceCut(log);
        std::vector<std::string> whole;
        std::size_t lastEnd = 0;
        CutLogLines(log, [&](std::string_view line, std::size_t end) {
            whole.emplace_back(line);
            lastEnd = end;
        });
        ASSERT_EQ(whole, expected.lines) << round;
        ASSERT_EQ(lastEnd, expected.handled) << round;

        struct Sink {
            std::vector<std::string> lines;
            std::string spilled;
            void Line(std::string_view line, const char*, LogLineCutter::Stands how) {
                lines.emplace_back(how == LogLineCutter::Stands::Spilled ? spilled : std::string(line));
                spilled.clear();
            }
            void Spill(std::string_view bytes) { spilled += bytes; }
        } sink;
        LogLineCutter cutter(random() % 2 ? 5 : std::string::npos); // long lines spill or not
        for (std::size_t from = 0; from < log.size();) {
            const std::size_t size = std::min<std::size_t>(log.size() - from, 1 + random() % 70);
            cutter.Cut(log.data() + from, log.data() + from + size, sink);
            from += size;
        }
        ASSERT_EQ(sink.lines, expected.lines) << round;
    }
}

// A Clear Log run over log: the backup must hold its lines, each with a CR
// LF, and the log what follows the last of them.
void ExpectCutAsTheReferenceCuts(const std::string& log) {
    const Cut cut = ReferenceCut(log);
    GameFolder game;
    WriteBytes(game.log(), log);
    RecordingObserver observer;
    GenerateRun(game.Inputs(kClearLog), observer, FixedClock());
    EXPECT_TRUE(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak") == kHeader + CrLf(cut.lines));
    EXPECT_TRUE(ReadBytes(game.log()) == log.substr(cut.handled));
    EXPECT_EQ(observer.progressCalls, static_cast<int>(cut.lines.size()) + 1);
}

TEST(StreamLog, LinesAcrossTheReadersChunksAreCutAsTheyStand) {
    // Line ends of every kind on and around the edges of the chunks the
    // reader takes (a power of two from 64 KiB to 1 MiB).
    const std::string ends[] = {"\r\n",   "\n",      "\r",          "\r\r\n",       "\rx\r\n", "\n\r\n",
                                "\r\0\n"s, "\r\0\0\r\n"s, "\0\r\0\0x\n"s, "\r\0"s,   "\rx\n"};
    for (std::size_t edge : {std::size_t{1} << 16, std::size_t{1} << 17, std::size_t{1} << 19, std::size_t{1} << 20}) {
        for (const std::string& end : ends) {
            for (std::size_t shift = 0; shift < 4; ++shift) {
                SCOPED_TRACE(std::to_string(edge) + " " + std::to_string(shift) + " " + std::to_string(end.size()));
                std::string log;
                while (log.size() + 40 < edge - shift)
                    log += kStampText + "You hit a rat.\r\n";
                log += std::string(edge - shift - log.size(), 'a') + end + "tail\r\nfragment";
                ExpectCutAsTheReferenceCuts(log);
            }
        }
    }
}

TEST(StreamLog, CutsLogsDenseInLineEndsAndNulsAsTheyStand) {
    // Short lines of CRs, LFs and NULs in every order, over the edges of the
    // blocks the reader scans and of the chunks it reads.
    std::mt19937 random(3);
    for (std::size_t size : {std::size_t{300}, std::size_t{5000}, std::size_t{1200 * 1024}}) {
        for (int round = 0; round < (size < 10000 ? 15 : 2); ++round) {
            std::string log(size, 'a');
            const int density = 1 + round % 5; // of 16 bytes, how many are special
            for (char& c : log)
                if (static_cast<int>(random() % 16) < density)
                    c = "\r\n\0\r\n"[random() % 5];
            SCOPED_TRACE(std::to_string(size) + " " + std::to_string(round));
            ExpectCutAsTheReferenceCuts(log);
        }
    }
}

// A log of game lines, each ended as ends says for line i, with inside(i)
// put after its 35th byte (when it has that many).
std::string WithLineEnds(const std::string& crLfLog, const std::function<std::string(std::size_t)>& ends,
                         const std::function<std::string(std::size_t)>& inside = {}) {
    std::string log;
    std::size_t i = 0;
    for (std::size_t from = 0, to; (to = crLfLog.find("\r\n", from)) != std::string::npos; from = to + 2) {
        std::string line = crLfLog.substr(from, to - from);
        if (inside && line.size() > 35)
            line.insert(35, inside(i));
        log += line + ends(i++);
    }
    return log;
}

// What a character's files say, the place aside.
std::string Results(const GameFolder& game) {
    std::string all;
    for (const char* extension : {".dat", ".txt", ".kll", ".dth", ".fct", ".zon", ".lvl", ".hst"})
        all += std::string(extension) + ":" + ReadBytes(game.data(extension)) + "\n";
    return all + "bak:" + ReadBytes(game.eq() / "eqlog_48_Thornwick.bak");
}

TEST(StreamLog, ALogPassedThroughAnotherToolCountsWhatTheGamesLogCounts) {
    constexpr RunOptions kAll{.ClearLog = true, .Fishes = true, .Kills = true, .Faction = true, .Time = true};
    const std::string gameLog = ReadBytes(fs::path(TABRINTH_TEST_DATA) / "sample-game" / "eqlog_48_Thornwick.txt");
    GameFolder reference;
    WriteBytes(reference.log(), gameLog);
    RecordingObserver observer;
    GenerateRun(reference.Inputs(kAll), observer, FixedClock());
    ASSERT_NE(ReadBytes(reference.data(".kll")), "");

    std::mt19937 random(5);
    const auto none = [](std::size_t) { return std::string(); };
    const auto crLf = [](std::size_t) { return std::string("\r\n"); };
    const struct {
        const char* name;
        std::function<std::string(std::size_t)> ends;
        std::function<std::string(std::size_t)> inside;
    } variants[] = {
        {"LF", [](std::size_t) { return "\n"; }, none},
        {"mixed", [&](std::size_t) { return std::string(std::array{"\r\n", "\n", "\r\r\n"}[random() % 3]); }, none},
        {"CR CR LF", [](std::size_t) { return "\r\r\n"; }, none},
        {"NULs between CR and LF", [](std::size_t i) { return i % 2 ? "\r\0\0\n"s : "\r\n"s; }, none},
        // A CR inside a line is taken out, not taken for a line end.
        {"a CR inside every line", crLf, [](std::size_t) { return "\r"; }},
        {"CRs and NULs inside, LF at the end", [](std::size_t) { return "\n"; },
         [](std::size_t i) { return i % 2 ? "\r\0\r"s : "\0"s; }},
    };
    for (const auto& [name, ends, inside] : variants) {
        SCOPED_TRACE(name);
        GameFolder game;
        WriteBytes(game.log(), WithLineEnds(gameLog, ends, inside) + "fragment\r");
        GenerateRun(game.Inputs(kAll), observer, FixedClock());
        EXPECT_EQ(Results(game), Results(reference));
        EXPECT_EQ(ReadBytes(game.log()), "fragment\r");
    }
}

TEST(StreamLog, ACrInsideAMessageIsTakenOut) {
    // As another tool may leave it: the skill-up and the zone entry count,
    // and the line is one line in the backup.
    constexpr RunOptions kAll{.ClearLog = true, .Time = true};
    GameFolder game;
    WriteBytes(game.log(), kStampText + "You have\r entered East Commonlands.\r\n" + kStampText +
                               "You have become better at Ba\rking! (5)\r\r\n" + kStampText + "You say, 'hi'\r\n");
    RecordingObserver observer;
    GenerateRun(game.Inputs(kAll), observer, FixedClock());
    EXPECT_NE(ReadBytes(game.data(".dat")).find("\"Baking\",5"), std::string::npos) << ReadBytes(game.data(".dat"));
    EXPECT_NE(ReadBytes(game.data(".zon")).find("East Commonlands"), std::string::npos);
    EXPECT_EQ(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak"),
              kHeader + kStampText + "You have entered East Commonlands.\r\n" + kStampText +
                  "You have become better at Baking! (5)\r\n" + kStampText + "You say, 'hi'\r\n");
}

TEST(StreamLog, ACrAtTheEndOfTheDataWaitsForItsLf) {
    // The game wrote the CR of a kill's CR LF, and the LF comes after the
    // run: the kill is counted once, by the next run, and the CR LF makes
    // one line end.
    const std::string kill = kStampText + "You have slain a froglok tad!";
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        const RunOptions options{.ClearLog = !keep, .Kills = true, .KeepLog = keep};
        GameFolder game;
        WriteBytes(game.log(), kStampText + "Welcome to EverQuest!\r\n" + kill + "\r");
        RecordingObserver observer;
        GenerateRun(game.Inputs(options), observer, FixedClock());
        EXPECT_EQ(ReadBytes(game.data(".kll")).find("Froglok Tad"), std::string::npos);
        std::string rest = ReadBytes(game.log());
        EXPECT_EQ(rest.substr(rest.size() - kill.size() - 1), kill + "\r");
        {
            // Appended in place, as the game writes.
            NativeFile file = OpenOrThrow(game.log(), OpenMode::Append, "opened");
            WriteOrThrow(file, game.log(), "\n" + kStampText + "You have slain a gnoll!\r\n", "test");
        }
        GenerateRun(game.Inputs(options), observer, FixedClock());
        const std::string kills = ReadBytes(game.data(".kll"));
        EXPECT_NE(kills.find("\"Froglok Tad\",\"1\""), std::string::npos) << kills;
        EXPECT_NE(kills.find("\"Gnoll\",\"1\""), std::string::npos) << kills;
        if (!keep) {
            EXPECT_EQ(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak"),
                      kHeader + kStampText + "Welcome to EverQuest!\r\n" + kHeader + kill + "\r\n" + kStampText +
                          "You have slain a gnoll!\r\n");
            EXPECT_EQ(ReadBytes(game.log()), "");
        }
    }
}

TEST(BackupWriter, AFailedRunLeavesTheLogBackupAsItWas) {
    // Enough lines that the backup is written to before the run fails, near
    // the log's end.
    const std::vector<std::string> lines(50001, kStampText + "You hit a large rat for 7 points of damage.");
    const std::string log = CrLf(lines);
    struct FailingLate final : RunObserver {
        void Progress(double, int percent) override {
            if (percent >= 99)
                throw Error("the run was stopped");
        }
    };
    for (bool backupExists : {false, true}) {
        SCOPED_TRACE(backupExists);
        GameFolder game;
        const fs::path backup = game.eq() / "eqlog_48_Thornwick.bak";
        if (backupExists)
            WriteBytes(backup, kHeader + "earlier\r\n");
        WriteBytes(game.log(), log);
        FailingLate observer;
        EXPECT_THROW(GenerateRun(game.Inputs(kClearLog), observer, FixedClock()), Error);
        EXPECT_EQ(fs::exists(backup), backupExists);
        if (backupExists) {
            EXPECT_EQ(ReadBytes(backup), kHeader + "earlier\r\n");
        }
        EXPECT_EQ(ReadBytes(game.log()), log);
    }
}

} // namespace
} // namespace tabrinth
