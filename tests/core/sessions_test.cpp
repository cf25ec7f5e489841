#include "core/character_files.h"
#include "core/generate_run.h"
#include "core/sessions.h"
#include "test_support.h"
#include "text/error.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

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

constexpr RunOptions kKeep{.KeepLog = true};
constexpr RunOptions kClear{.ClearLog = true};

// Two evenings: one camped, the next ended by an hour and a quarter without a
// line, after which the player goes on without logging in again.
const std::vector<std::string> kEvenings = {
    LogLine("24 20:00:00", "Welcome to EverQuest!"),
    LogLine("24 20:00:02", "You have entered Highpass Hold."),
    LogLine("24 20:05:00", "You have slain a large rat!"),
    LogLine("24 20:05:00", "You gain experience! (1.250%)"),
    LogLine("24 20:10:00", "You have become better at Offense! (10)"),
    LogLine("24 20:20:00", "You gain party experience! (2.500%)"),
    LogLine("24 20:30:00", "You have entered Amber Flats."),
    LogLine("24 20:40:00", "You have been slain by a gnoll!"),
    LogLine("24 20:50:00", "You have gained a level! Welcome to level 2."),
    LogLine("24 21:00:00", "You gain experience!"),
    LogLine("24 21:10:00", "It will take you about 30 seconds to prepare your camp."),
    LogLine("24 21:10:20", "Guard Wilson says, 'Farewell.'"),
    LogLine("25 19:00:00", "Welcome to EverQuest!"),
    LogLine("25 19:00:03", "You have entered Amber Flats."),
    LogLine("25 19:30:00", "You have slain a gnoll!"),
    LogLine("25 19:45:00", "You have become better at Offense! (11)"),
    LogLine("25 21:00:00", "You have slain a gnoll!"),
    LogLine("25 21:05:00", "You LOST a level! You are now level 1."),
    LogLine("25 21:06:00", "You died."),
};

// Checked against the evenings above by hand: start, end, levels gained and
// lost, gains, gains with a share, the shares in thousandths of a percent,
// skill-ups, kills, deaths, the camp; then the zones entered.
const std::string kExpected = CrLf({
    R"("tabrinth-sessions","1")",
    R"("session","Wed Apr 24 20:00:00 2002","Wed Apr 24 21:10:20 2002","1","0","3","2","3750","1","1","1","camped")",
    R"("zone","Highpass Hold")",
    R"("zone","Amber Flats")",
    R"("session","Wed Apr 25 19:00:00 2002","Wed Apr 25 19:45:00 2002","0","0","0","0","0","1","1","0","")",
    R"("zone","Amber Flats")",
    R"("session","Wed Apr 25 21:00:00 2002","Wed Apr 25 21:06:00 2002","0","1","0","0","0","0","1","1","")",
});

// What the feed hears: each summary with the time of the line that told it.
struct Told final : RunObserver {
    bool WantsEvents() const override { return true; }
    void SessionTold(const Session& session, std::string_view time) override {
        told.push_back(std::string(time.substr(4, 15)) + " " + SessionSummaryText(session));
    }
    void CampAbandoned(const Session&, std::string_view time) override {
        told.push_back(std::string(time.substr(4, 15)) + " abandoned");
    }
    std::vector<std::string> told;
};

// The log fed in pieces, a run after each: the pieces split a line, fall
// right after the camp and the second login, and inside the silence.
std::vector<std::string> Pieces() {
    const std::string whole = CrLf(kEvenings);
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (const std::string& at : {std::string("You have slain a la"), LogLine("24 21:10:20", ""),
                                  LogLine("25 19:00:03", ""), LogLine("25 21:00:00", ""), LogLine("25 21:06:00", "")}) {
        const std::size_t to = whole.find(at);
        pieces.push_back(whole.substr(from, to - from));
        from = to;
    }
    pieces.push_back(whole.substr(from));
    return pieces;
}

TEST(Sessions, TwoEveningsWholeAndInPiecesGiveTheSameFileAndSummaries) {
    const std::vector<std::string> expectedTold = {
        "Apr 24 21:10:00 +3.8% of a level, 1 level gained, 1 skill-up, 1 kill, 1 death, 1 h 10 min",
        "Apr 25 21:00:00 1 skill-up, 1 kill, 0 deaths, 45 min",
    };
    {
        SCOPED_TRACE("whole");
        GameFolder game;
        WriteBytes(game.log(), CrLf(kEvenings));
        Told observer;
        GenerateRun(game.Inputs(kKeep), observer, FixedClock());
        EXPECT_EQ(ReadBytes(game.data(".ses")), kExpected);
        EXPECT_EQ(observer.told, expectedTold);
    }
    for (const RunOptions options : {kKeep, kClear}) {
        SCOPED_TRACE(options.ClearLog ? "Clear Log pieces" : "Keep Log pieces");
        GameFolder game;
        Told observer;
        for (const std::string& piece : Pieces()) {
            AppendBytes(game.log(), piece);
            GenerateRun(game.Inputs(options), observer, FixedClock());
        }
        EXPECT_EQ(ReadBytes(game.data(".ses")), kExpected);
        EXPECT_EQ(observer.told, expectedTold);
    }
}

// A camp abandoned within its 30 seconds takes its summary back, whole or
// with the log cut right after the camp: the evening goes on to the next
// camp, and the session is camped only if its last camp was not abandoned.
TEST(Sessions, AnAbandonedCampTakesItsSummaryBack) {
    const std::vector<std::string> lines = {
        LogLine("24 20:00:00", "Welcome to EverQuest!"),
        LogLine("24 20:10:00", "It will take you about 30 seconds to prepare your camp."),
        LogLine("24 20:10:12", "You abandon your preparations to camp."),
        LogLine("24 20:20:00", "You have slain a gnoll!"),
        LogLine("24 20:30:00", "It will take you about 30 seconds to prepare your camp."),
        LogLine("24 20:40:00", "You abandon your preparations to camp."),
    };
    const std::vector<std::string> expectedTold = {
        "Apr 24 20:10:00 0 skill-ups, 0 deaths, 10 min",
        "Apr 24 20:10:12 abandoned",
        "Apr 24 20:30:00 0 skill-ups, 1 kill, 0 deaths, 30 min",
        "Apr 24 20:40:00 abandoned",
    };
    const std::string whole = CrLf(lines);
    const std::size_t cut = whole.find(LogLine("24 20:10:12", ""));
    for (const bool inPieces : {false, true}) {
        SCOPED_TRACE(inPieces ? "pieces" : "whole");
        GameFolder game;
        Told observer;
        for (const std::string& piece :
             inPieces ? std::vector<std::string>{whole.substr(0, cut), whole.substr(cut)} : std::vector{whole}) {
            AppendBytes(game.log(), piece);
            GenerateRun(game.Inputs(kKeep), observer, FixedClock());
        }
        EXPECT_EQ(observer.told, expectedTold);
        // The last camp was abandoned too: the session is not camped.
        EXPECT_NE(ReadBytes(game.data(".ses")).find(R"("1","0","")"), std::string::npos)
            << ReadBytes(game.data(".ses"));
    }
}

// A run that does not count reads no session, and writes none.
TEST(Sessions, OnlyCountingRunsKeepThem) {
    GameFolder game;
    WriteBytes(game.log(), CrLf(kEvenings));
    Told observer;
    GenerateRun(game.Inputs(), observer, FixedClock());
    EXPECT_FALSE(fs::exists(game.data(".ses")));
    EXPECT_TRUE(observer.told.empty());
}

TEST(Sessions, LengthsAndSilences) {
    struct Case {
        std::vector<std::string> times;
        std::vector<std::int64_t> lengths; // one a session
    };
    const std::vector<Case> cases = {
        // An hour without a line is still the same evening; a second more is not.
        {{"Wed Apr 24 20:00:00 2002", "Wed Apr 24 21:00:00 2002"}, {3600}},
        {{"Wed Apr 24 20:00:00 2002", "Wed Apr 24 21:00:01 2002"}, {0, 0}},
        // Over midnight and the turn of a month and a year.
        {{"Tue Apr 30 23:50:00 2002", "Wed May  1 00:20:00 2002"}, {1800}},
        {{"Tue Dec 31 23:59:00 2002", "Wed Jan  1 00:01:00 2003"}, {120}},
        // A clock set back neither splits nor counts below nothing.
        {{"Sun Oct 27 02:59:00 2002", "Sun Oct 27 02:01:00 2002"}, {0}},
        // The same day and hour a month or a year later is a silence too.
        {{"Sun May 26 20:10:00 2002", "Wed Jun 26 20:20:00 2002"}, {0, 0}},
        {{"Sun May 26 20:10:00 2002", "Mon May 26 20:20:00 2003"}, {0, 0}},
        {{"Sun May 26 20:10:00 2002", "Sun May 26 20:50:00 2002", "Wed Jun 26 20:20:00 2002"}, {2400, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times.front() + " .. " + c.times.back());
        SessionLog log;
        std::string last;
        for (const std::string& time : c.times) {
            const std::string line = "[" + time + "] Guard Wilson says, 'Hail.'";
            if (!log.SameHour(line))
                log.HourTurned(line, last, false);
            last = line.substr(9, 11);
        }
        log.Finish(last);
        std::vector<std::int64_t> lengths;
        for (const Session& session : log.sessions)
            lengths.push_back(session.Seconds().value_or(-1));
        EXPECT_EQ(lengths, c.lengths);
    }
    EXPECT_FALSE(GameSeconds("Wed Apr 24 25:00:00 2002"));
    EXPECT_FALSE(GameSeconds("Wed Abc 24 20:00:00 2002"));
}

// A session's length has one rounding, to the nearest minute, wherever it is
// said: the camp's line, the Sessions box and the command line.
TEST(Sessions, LengthsAreRoundedToTheNearestMinute) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "less than a minute"}, {29, "less than a minute"}, {30, "1 min"},   {269, "4 min"},
        {290, "5 min"},            {786, "13 min"},            {3569, "59 min"}, {3570, "1 h 0 min"},
        {4200, "1 h 10 min"},      {-5, "less than a minute"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(SessionLengthText(seconds), text) << seconds;
}

// A month without a line, the day and hour alike on both sides: two
// sessions, each ending on its own date, whether the run reads the log whole
// or in pieces cut at any line.
TEST(Sessions, ASilenceOfAMonthEndsTheSessionWholeAndInPieces) {
    const std::vector<std::string> lines = {
        "[Sun May 26 20:00:00 2002] Welcome to EverQuest!",
        "[Sun May 26 20:10:00 2002] You have slain a gnoll!",
        "[Wed Jun 26 20:20:00 2002] You have slain a gnoll!",
        "[Wed Jun 26 20:30:00 2002] You have slain a gnoll!",
    };
    const std::string expected = CrLf({
        R"("tabrinth-sessions","1")",
        R"("session","Sun May 26 20:00:00 2002","Sun May 26 20:10:00 2002","0","0","0","0","0","0","1","0","")",
        R"("session","Wed Jun 26 20:20:00 2002","Wed Jun 26 20:30:00 2002","0","0","0","0","0","0","2","0","")",
    });
    for (std::size_t cut = 0; cut < lines.size(); ++cut) {
        SCOPED_TRACE("Clear Log pieces cut before line " + std::to_string(cut + 1));
        GameFolder game;
        const std::vector<std::string> first(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(cut));
        const std::vector<std::string> second(lines.begin() + static_cast<std::ptrdiff_t>(cut), lines.end());
        for (const auto& piece : {first, second}) {
            WriteBytes(game.log(), piece.empty() ? std::string() : CrLf(piece));
            RunObserver observer;
            GenerateRun(game.Inputs(kClear), observer, FixedClock());
        }
        EXPECT_EQ(ReadBytes(game.data(".ses")), expected);
    }
}

TEST(Sessions, AMalformedFileIsRefusedWithItsLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {CrLf({R"("tabrinth-sessions","1")", R"("zone","Amber Flats")"}), "line 2"},
        {CrLf({R"("tabrinth-sessions","1")", R"("session","a","b","1","0","3","2","x","1","1","1","")"}), "line 2"},
        {CrLf({R"("tabrinth-sessions","1")", R"("session","a","b","1","0","3","2","1","1","1","1","yes")"}),
         "line 2"},
        {CrLf({R"("tabrinth-sessions","2")"}), "line 1"},
    };
    for (const auto& [bytes, where] : cases) {
        SCOPED_TRACE(bytes);
        try {
            ParseSessionsFile(bytes, "Skills_48_Thornwick.ses");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
        }
    }
    const std::vector<Session> sessions = ParseSessionsFile(kExpected, "Skills_48_Thornwick.ses");
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(SessionsFileBytes(sessions), kExpected);
}

} // namespace
} // namespace tabrinth
