#include "core/generate_run.h"
#include "core/line_handlers.h"
#include "core/log_stream.h"
#include "test_support.h"
#include "text/error.h"
#include "text/stamps.h"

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

// The lines of a log as the run's reader must cut them: CR LF ends a line, a
// CR before anything else is dropped, and a last line without its end is not
// a line.
std::vector<std::string> ReferenceLines(std::string_view log) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i] != '\r') {
            line += log[i];
        } else if (i + 1 < log.size() && log[i + 1] == '\n') {
            lines.push_back(line);
            line.clear();
            ++i;
        }
    }
    return lines;
}

TEST(StreamLog, LinesAcrossTheReadersChunksAreCutAsTheyStand) {
    // Line ends of every kind on and around the edges of the chunks the
    // reader takes (a power of two from 64 KiB to 1 MiB).
    const std::string ends[] = {"\r\n", "\r\r\n", "\rx\r\n", "\n\r\n"};
    for (std::size_t edge : {std::size_t{1} << 16, std::size_t{1} << 17, std::size_t{1} << 19, std::size_t{1} << 20}) {
        for (const std::string& end : ends) {
            for (std::size_t shift = 0; shift < 4; ++shift) {
                SCOPED_TRACE(std::to_string(edge) + " " + std::to_string(shift) + " " + std::to_string(end.size()));
                std::string log;
                while (log.size() + 40 < edge - shift)
                    log += kStampText + "You hit a rat.\r\n";
                log += std::string(edge - shift - log.size(), 'a') + end + "tail\r\nfragment";
                GameFolder game;
                WriteBytes(game.log(), log);
                RecordingObserver observer;
                GenerateRun(game.Inputs(kClearLog), observer, FixedClock());
                EXPECT_EQ(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak"), kHeader + CrLf(ReferenceLines(log)));
                EXPECT_EQ(ReadBytes(game.log()), "fragment");
                EXPECT_EQ(observer.progressCalls, static_cast<int>(ReferenceLines(log).size()) + 1);
            }
        }
    }
}

TEST(StreamLog, CutsLogsDenseInLineEndsAndNulsAsTheyStand) {
    // Short lines of CRs, LFs and NULs in every order, over the edges of the
    // blocks the reader scans and of the chunks it reads: NULs are dropped
    // as if never written, then CR LF ends a line and a lone CR is dropped.
    std::mt19937 random(3);
    for (std::size_t size : {std::size_t{300}, std::size_t{5000}, std::size_t{1200 * 1024}}) {
        for (int round = 0; round < (size < 10000 ? 15 : 2); ++round) {
            std::string log(size, 'a');
            const int density = 1 + round % 5; // of 16 bytes, how many are special
            for (char& c : log)
                if (static_cast<int>(random() % 16) < density)
                    c = "\r\n\0\r\n"[random() % 5];
            SCOPED_TRACE(std::to_string(size) + " " + std::to_string(round));
            std::string withoutNuls = log;
            std::erase(withoutNuls, '\0');
            GameFolder game;
            WriteBytes(game.log(), log);
            RecordingObserver observer;
            GenerateRun(game.Inputs(kClearLog), observer, FixedClock());
            const std::vector<std::string> lines = ReferenceLines(withoutNuls);
            EXPECT_TRUE(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak") == kHeader + CrLf(lines));
            EXPECT_EQ(observer.progressCalls, static_cast<int>(lines.size()) + 1);
        }
    }
}

TEST(BackupWriter, AFailedRunLeavesTheLogBackupAsItWas) {
    // Enough lines that the backup is written to before the bad one is met.
    std::vector<std::string> lines(50000, kStampText + "You hit a large rat for 7 points of damage.");
    lines.push_back(kStampText + "You have become better at Offense! (40000)");
    const std::string log = CrLf(lines);
    for (bool backupExists : {false, true}) {
        SCOPED_TRACE(backupExists);
        GameFolder game;
        const fs::path backup = game.eq() / "eqlog_48_Thornwick.bak";
        if (backupExists)
            WriteBytes(backup, kHeader + "earlier\r\n");
        WriteBytes(game.log(), log);
        RecordingObserver observer;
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
