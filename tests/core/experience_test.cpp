/*
 * Tests for experience counting: which log wordings `ExperienceOf` takes as a gain or as ability
 * points, how counting runs book gains, kills and deaths to the level each line was met at, and
 * how the experience file is written, read back and refused. Most tests build a `GameFolder`,
 * write a log and sometimes a sheet data file, then call `Run` one or more times with options.
 * They read the results back through `ParseExperienceFile` or by comparing raw file bytes. The
 * order of plain and counting runs matters: a plain run read first must never shift where a
 * counting run books a line. A malformed file raises an `Error` carrying the file line it failed
 * on.
 */
#include "core/generate_run.h"
#include "core/progress_data.h"
#include "test_support.h"
#include "text/error.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tabrinth {
namespace {
using testing::CrLf;
using testing::FixedClock;
using testing::GameFolder;
using testing::LogLine;
using testing::ReadBytes;
using testing::RecordingObserver;
using testing::WriteBytes;

// Clear Log with Time set; the tests treat a run with Time as one that counts experience, while
// the default `Run()` writes no experience file at all.
constexpr RunOptions kClear{.ClearLog = true, .Time = true};

// What one message should yield: `kind` and `thousandths` stay unset for ability-point lines, and
// `thousandths` also stays unset for wordings with no share. `thousandths` is thousandths of a
// percent, so "(1.239%)" is 1239 and "(12%)" is 12000.
struct Expected {
    std::optional<GainKind> kind{};
    std::optional<std::int64_t> thousandths{};
    std::int64_t abilityPoints = 0;
};

// Every wording the game and the emulated servers write, each beside a line
// that nearly is one.
TEST(Experience, EveryWordingAndItsNearMisses) {
    // A `gain` of `nullopt` means the message must not be taken as experience at all.
    const struct {
        const char* message;
        std::optional<Expected> gain;
    } cases[] = {
        // Today's game: the share of the level, three decimals.
        {"You gain experience! (1.239%)", Expected{GainKind::Solo, 1239}},
        {"You gain party experience! (8.995%)", Expected{GainKind::Group, 8995}},
        {"You gained raid experience! (0.076%)", Expected{GainKind::Raid, 76}},
        {"You gain party experience! (12%)", Expected{GainKind::Group, 12000}},
        // Older games and classic servers: no share.
        {"You gain experience!!", Expected{GainKind::Solo}},
        {"You gain party experience!!", Expected{GainKind::Group}},
        {"You gained raid experience!", Expected{GainKind::Raid}},
        {"You gained experience!", Expected{GainKind::Solo}},
        {"You gain experience!", Expected{GainKind::Solo}},
        // Emulated servers that show the amount.
        {"You have gained (40838) raid experience! (0.076%)", Expected{GainKind::Raid, 76}},
        {"You have gained (1200) experience! (2.500%)", Expected{GainKind::Solo, 2500}},
        {"You have gained (905) party experience!", Expected{GainKind::Group}},
        // In a zone with a bonus: "!!" in older games, "!" and the share in today's.
        {"You gain experience (with a bonus)!!", Expected{GainKind::Solo}},
        {"You gain party experience (with a bonus)!!", Expected{GainKind::Group}},
        {"You gained raid experience (with a bonus)!!", Expected{GainKind::Raid}},
        {"You gain experience (with a bonus)!", Expected{GainKind::Solo}},
        {"You gained raid experience (with a bonus)!", Expected{GainKind::Raid}},
        {"You gain experience (with a bonus)! (3.200%)", Expected{GainKind::Solo, 3200}},
        {"You gain party experience (with a bonus)! (0.112%)", Expected{GainKind::Group, 112}},
        // Ability points.
        {"You have gained 2 ability point(s)!  You now have 39 ability point(s).",
         Expected{std::nullopt, std::nullopt, 2}},
        {"You have gained 3 ability point(s)!", Expected{std::nullopt, std::nullopt, 3}},
        {"You have gained an ability point!  You now have 5 ability points.", Expected{std::nullopt, std::nullopt, 1}},
        {"You have gained an ability point!  You now have 1 ability point.", Expected{std::nullopt, std::nullopt, 1}},
        {"You have gained an ability point!", Expected{std::nullopt, std::nullopt, 1}},
        {"You have gained 2 ability points!", Expected{std::nullopt, std::nullopt, 2}},
        // Near misses.
        {"You gain experience", std::nullopt},
        {"You gain experience! (1.239)", std::nullopt},
        {"You gain experience! (abc%)", std::nullopt},
        {"You gain experience! (1.%)", std::nullopt},
        {"You gain experience!!!", std::nullopt},
        {"You gain experience (with a bonus)", std::nullopt},
        {"You gain experience (with a bonus)!!!", std::nullopt},
        {"You gain experience (with no bonus)!", std::nullopt},
        {"You have gained 2 ability point(s)! Hooray", std::nullopt},
        {"You gained raid experience!!", std::nullopt},
        {"You gain party experience points!", std::nullopt},
        {"You have lost experience.", std::nullopt},
        {"You gain no experience from that kill.", std::nullopt},
        {"You have gained () raid experience!", std::nullopt},
        {"You have gained (40838) raid points!", std::nullopt},
        {"You have gained a level! Welcome to level 12!", std::nullopt},
        {"You have gained 2 levels! Welcome to level 13!", std::nullopt},
        {"You have gained 0 ability points!", std::nullopt},
        {"You have gained an ability point! Hooray", std::nullopt},
        {"Thornwick says, 'You gain experience! (9.000%)'", std::nullopt},
    };
    // `SCOPED_TRACE` tags any failure below with the message being tried.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // `LogLine` puts the stamp before the message, so each case is read as a full log line.
        const std::optional<ExperienceGain> gain = ExperienceOf(LogLine("24 20:14:03", c.message));
        // `ASSERT` rather than `EXPECT`: on a mismatch the test stops here, so `c.gain->` below is
        // never reached when `c.gain` is empty.
        ASSERT_EQ(gain.has_value(), c.gain.has_value());
        if (!gain)
            continue;
        EXPECT_EQ(gain->kind, c.gain->kind);
        EXPECT_EQ(gain->thousandths, c.gain->thousandths);
        EXPECT_EQ(gain->abilityPoints, c.gain->abilityPoints);
    }
    // Only right after the stamp, as every message.
    EXPECT_FALSE(ExperienceOf("[Wed Apr 24 20:14:03 2002]    You gain experience! (1.239%)"));
}

// Reads the character's `.exp` file and parses it, passing the path so a parse error names that
// file.
ExperienceData ReadExperience(const GameFolder& game) {
    return ParseExperienceFile(ReadBytes(game.data(".exp")), game.data(".exp"));
}

// Gains go to the level the character was on when the game wrote them; the
// gain that completes a level comes before the level message and is the old
// level's. A level lost goes on with the figures of the level it returns to,
// and the lost level's figures wait for it.
TEST(Experience, FiguresPerLevelAcrossGainsAndLosses) {
    // The sheet data file gives level 11 and a zone; the log's "Welcome to level 12" also marks
    // the gains before it as level 11's.
    GameFolder game;
    WriteBytes(game.data(".dat"), "11,\"Amber Flats\"\r\n\"\",0\r\n");
    WriteBytes(game.log(),
               CrLf({
                   LogLine("24 20:00:00", "Welcome to EverQuest!"),
                   LogLine("24 20:01:00", "You gain experience! (40.000%)"),
                   LogLine("24 20:02:00", "You gain party experience! (60.000%)"),
                   LogLine("24 20:02:00", "You have gained a level! Welcome to level 12!"),
                   LogLine("24 20:03:00", "You gained raid experience! (0.500%)"),
                   LogLine("24 20:03:30", "You have gained an ability point!  You now have 1 ability point."),
                   LogLine("24 20:04:00", "You LOST a level! You are now level 11."),
                   LogLine("24 20:05:00", "You gain experience!!"),
                   LogLine("24 20:06:00", "You raise a level! Welcome to level 12."),
                   LogLine("24 20:07:00", "You gain experience! (1.250%)"),
                   LogLine("24 20:07:10", "You gain experience! (1.250%)"),
               }));
    game.Run(kClear);
    const ExperienceData data = ReadExperience(game);
    ASSERT_EQ(data.levels.size(), 2u);
    // Level 11 gets 40% solo and 60% party (100000 thousandths), plus the "!!" gain after the
    // loss, which adds to the solo count but no share. The fifth figure, 2, counts only the two
    // gains that showed a share. Level 12 gets the raid 0.5% and two 1.25% gains (3000) and the
    // one ability point.
    EXPECT_EQ(data.levels[0], (ExperienceRow{11, 2, 1, 0, 2, 100000, 0}));
    EXPECT_EQ(data.levels[1], (ExperienceRow{12, 2, 0, 1, 3, 3000, 1}));
    // One chart point a minute and level, the last gain of the minute.
    EXPECT_EQ(data.points, (std::vector<ExperiencePoint>{{11, "Wed Apr 24 20:01:00 2002", 40000},
                                                         {11, "Wed Apr 24 20:02:00 2002", 100000},
                                                         {12, "Wed Apr 24 20:03:00 2002", 500},
                                                         {12, "Wed Apr 24 20:07:10 2002", 3000}}));

    // A second counting run adds to the rows it finds.
    WriteBytes(game.log(), CrLf({LogLine("24 21:00:00", "You gain experience! (0.001%)")}));
    // The last level message raised the character to 12, so the new 0.001% goes to the existing
    // level-12 row: 3000 + 1 = 3001.
    game.Run(kClear);
    EXPECT_EQ(ReadExperience(game).levels[1].thousandths, 3001);
}

TEST(Experience, NothingIsCountedOrWrittenWithoutCounting) {
    GameFolder game;
    WriteBytes(game.log(), CrLf({LogLine("24 20:01:00", "You gain experience! (40.000%)")}));
    // Default options, no Time: the gain is read but no `.exp` file is created.
    game.Run();
    EXPECT_FALSE(std::filesystem::exists(game.data(".exp")));
    // Nor does a counting run over a log without experience leave an empty
    // file once the level is known.
    WriteBytes(game.log(), CrLf({LogLine("24 20:01:00", "You have entered Highpass Hold."),
                                 LogLine("24 20:01:05", "[8 Warrior] Thornwick (Human)")}));
    // The `/who` of the character itself (Thornwick) makes the level known, and with no gains the
    // file is written with zero bytes, matching `ExperienceFileBytes({})`.
    game.Run(kClear);
    EXPECT_EQ(ReadBytes(game.data(".exp")), "");
}

// Counting without emptying the log: Time with Keep Log and no Clear Log.
constexpr RunOptions kKeep{.Time = true, .KeepLog = true};

// Each line's experience goes to the level the character had at that line,
// the newest of a level message and its own /who, whatever runs that did not
// count read before: they move the sheet's level, never the level counting
// goes on at.
TEST(Experience, ARunThatDoesNotCountLeavesTheLevelEachLineIsBookedTo) {
    // Reduces the file's rows to (level, thousandths) pairs, in file order.
    auto levels = [](const GameFolder& game) {
        std::vector<std::pair<int, std::int64_t>> shares;
        for (const ExperienceRow& row : ReadExperience(game).levels)
            shares.emplace_back(row.level, row.thousandths);
        return shares;
    };
    using Shares = std::vector<std::pair<int, std::int64_t>>;
    {
        SCOPED_TRACE("a level message, after a plain run read it");
        GameFolder game;
        WriteBytes(game.log(),
                   CrLf({LogLine("24 20:00:00", "Welcome to EverQuest!"),
                         LogLine("24 20:01:00", "You gain experience (with a bonus)! (40.000%)"),
                         LogLine("24 20:02:00", "You gain party experience (with a bonus)! (59.000%)"),
                         LogLine("24 20:02:00", "You have gained a level! Welcome to level 12!"),
                         LogLine("24 20:03:00", "You gained raid experience (with a bonus)!!"),
                         LogLine("24 20:04:00", "You gain experience! (10.000%)"),
                         LogLine("24 20:05:00", "You have gained 2 ability point(s)!  You now have 39 ability point(s).")}));
        // The plain run reads the whole log first and moves the sheet to level 12; the Keep Log
        // run after it must still book the early gains to 11.
        game.Run();
        game.Run(kKeep);
        // 40% + 59% before the level message go to 11 (99000); the raid "!!" gain has no share, so
        // level 12 holds only the 10% (10000).
        EXPECT_EQ(levels(game), (Shares{{11, 99000}, {12, 10000}}));
        const ExperienceData data = ReadExperience(game);
        // Level 12: one solo and one raid gain, only one of them with a share, 10000 thousandths,
        // and the 2 ability points of the last line.
        EXPECT_EQ(data.levels[1], (ExperienceRow{12, 1, 0, 1, 1, 10000, 2}));
        // The first chart point was made before any line showed the level, yet it carries 11 like
        // the gains it belongs to.
        EXPECT_EQ(data.points.front(), (ExperiencePoint{11, "Wed Apr 24 20:01:00 2002", 40000}));
    }
    {
        SCOPED_TRACE("the character's own /who, then lines a plain run read first");
        GameFolder game;
        WriteBytes(game.log(), CrLf({LogLine("24 20:00:00", "Welcome to EverQuest!"),
                                     LogLine("24 20:00:10", "[8 Warrior] Brannoc (Human)"),
                                     LogLine("24 20:00:20", "[8 Warrior] Thornwick (Human)"),
                                     LogLine("24 20:01:00", "You gain experience! (5.000%)")}));
        game.Run();
        // Only the character's own `/who` sets the level; Brannoc's line before it is ignored.
        EXPECT_EQ(ReadBytes(game.data(".dat")).substr(0, 2), "8,");
        game.Run(kKeep);
        EXPECT_EQ(levels(game), (Shares{{8, 5000}}));
        const std::string more = CrLf({LogLine("24 20:10:00", "You gain experience! (94.000%)"),
                                       LogLine("24 20:11:00", "You have gained a level! Welcome to level 9!"),
                                       LogLine("24 20:12:00", "You gain experience! (2.000%)")});
        // The log grows by appending, as the game writes, so earlier lines stay in place.
        WriteBytes(game.log(), ReadBytes(game.log()) + more);
        game.Run();
        game.Run(kKeep);
        // 5% + 94% at level 8 make 99000; the 2% after "Welcome to level 9" starts level 9's row.
        EXPECT_EQ(levels(game), (Shares{{8, 99000}, {9, 2000}}));
    }
    {
        SCOPED_TRACE("no line shows the level yet: the gains wait, run after run");
        GameFolder game;
        // The data file says 30, but that alone is not a level shown by a line: the gain below
        // still waits under `kLevelNotKnown`.
        WriteBytes(game.data(".dat"), "30,\"Amber Flats\"\r\n\"\",0\r\n");
        WriteBytes(game.log(), CrLf({LogLine("24 20:01:00", "You gain experience! (30.000%)")}));
        game.Run(kKeep);
        EXPECT_EQ(levels(game), (Shares{{kLevelNotKnown, 30000}}));
        WriteBytes(game.log(), ReadBytes(game.log()) + CrLf({LogLine("24 20:02:00", "You have entered Highpass Hold.")}));
        // A zone line shows no level, so the waiting gain stays unbooked through this run.
        game.Run(kKeep);
        WriteBytes(game.log(), ReadBytes(game.log()) +
                                   CrLf({LogLine("24 20:03:00", "You gain experience! (30.000%)"),
                                         LogLine("24 20:04:00", "You LOST a level! You are now level 6."),
                                         LogLine("24 20:05:00", "You gain experience! (1.000%)")}));
        game.Run(kKeep);
        // "You are now level 6" after a loss means the character was 7 before, so both 30% gains
        // that waited go to 7 (60000) and the 1% after goes to 6.
        EXPECT_EQ(levels(game), (Shares{{7, 60000}, {6, 1000}}));
    }
}

// Kills, deaths and their recaps met before any line shows the level wait
// for it as experience does, and take the level they were met at: the same
// whether a plain run read the log first, or Clear Log counted it in pieces.
TEST(Experience, KillsAndDeathsBeforeTheLevelIsKnownTakeTheLevelTheyWereMetAt) {
    // Kills and a death, with its recap lines, all met before any line shows the level.
    const std::string before = CrLf({LogLine("24 20:00:00", "Welcome to EverQuest!"),
                                     LogLine("24 20:01:00", "You have slain a gnoll!"),
                                     LogLine("24 20:01:05", "an orc pawn hits YOU for 20 points of damage."),
                                     LogLine("24 20:01:09", "You have been slain by an orc pawn!")});
    // The level message here reveals that everything in `before`, and the rat, was level 11.
    const std::string after = CrLf({LogLine("24 20:02:00", "You have slain a large rat!"),
                                    LogLine("24 20:03:00", "You have gained a level! Welcome to level 12!"),
                                    LogLine("24 20:04:00", "You have slain a bat!")});
    const RunOptions clear{.ClearLog = true, .Kills = true, .Time = true};
    const RunOptions keep{.Kills = true, .Time = true, .KeepLog = true};
    // Joins the four files, each after its extension, so one comparison covers kills, deaths,
    // recaps and experience.
    auto files = [](const GameFolder& game) {
        std::string bytes;
        for (const char* extension : {".kll", ".dth", ".rcp", ".exp"})
            bytes += std::string(extension) + "\n" + ReadBytes(game.data(extension));
        return bytes;
    };

    GameFolder whole;
    WriteBytes(whole.log(), before + after);
    // The reference: one Clear Log run over the whole log, against which every other order is
    // compared.
    whole.Run(clear);
    EXPECT_EQ(ReadBytes(whole.data(".kll")), CrLf({R"("Gnoll","1","11")", R"("Large Rat","1","11")",
                                                  R"("Bat","1","12")"}));
    EXPECT_EQ(ReadBytes(whole.data(".dth")), CrLf({R"("Orc Pawn","1","11")"}));
    EXPECT_EQ(ParseRecapFile(ReadBytes(whole.data(".rcp")), "x.rcp").deaths.at(0).level, 11);

    {
        SCOPED_TRACE("Clear Log in two pieces, the level shown only in the second");
        GameFolder game;
        WriteBytes(game.log(), before);
        game.Run(clear);
        // After the first piece the kill is written with the level "Unknown"; the second piece
        // must rewrite it as 11.
        EXPECT_EQ(ReadBytes(game.data(".kll")), CrLf({R"("Gnoll","1","Unknown")"}));
        WriteBytes(game.log(), after);
        game.Run(clear);
        EXPECT_EQ(files(game), files(whole));
    }
    // Both kinds of counting run, each after a plain run has read the entire log.
    for (const RunOptions& counting : {keep, clear}) {
        SCOPED_TRACE(std::string("a plain run read the whole log first, then ") +
                     (counting.KeepLog ? "Keep Log" : "Clear Log"));
        GameFolder game;
        WriteBytes(game.log(), before + after);
        game.Run();
        game.Run(counting);
        EXPECT_EQ(files(game), files(whole));
    }
}

TEST(Experience, TheFileRoundTripsAndAMalformedOneIsRefusedWithItsLine) {
    ExperienceData data;
    // The second row holds only ability points, so a row with every count zero must survive the
    // round trip too.
    data.levels = {{1, 3, 4, 5, 6, 7, 8}, {2, 0, 0, 0, 0, 0, 2}};
    data.points = {{1, "Wed Apr 24 20:01:00 2002", 7}};
    EXPECT_EQ(ParseExperienceFile(ExperienceFileBytes(data), "x.exp"), data);
    // Empty data writes no bytes at all, not even a header.
    EXPECT_EQ(ExperienceFileBytes({}), "");

    const std::string header = "\"tabrinth-experience\",\"1\"\r\n";
    const struct {
        std::string bytes;
        // The file line, counted from 1, that the `Error` must report.
        long line;
    } bad[] = {
        {"\"tabrinth-experience\",\"9\"\r\n", 1},
        {"\"level\",\"1\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"\r\n", 1}, // no header
        {header + "\"level\",\"1\",\"0\",\"0\"\r\n\"point\",\"1\",\"t\",\"0\"\r\n", 2},
        {header + "\"level\",\"1\",\"x\",\"0\",\"0\",\"0\",\"0\",\"0\"\r\n", 2},
        {header + "\"level\",\"99999\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"\r\n", 2},
        {header + "\"level\",\"3\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"\r\n\"level\",\"3\",\"0\",\"0\",\"0\",\"0\","
                  "\"0\",\"0\"\r\n",
         3},
        {header + "\"gain\",\"1\"\r\n", 2},
    };
    // Each case must throw `Error`; a parse that returns adds a failure instead.
    for (const auto& c : bad) {
        SCOPED_TRACE(c.bytes);
        try {
            ParseExperienceFile(c.bytes, "x.exp");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
        }
    }
}

// A malformed experience file stops the run before anything changed.
TEST(Experience, AMalformedFileStopsTheRunWithEveryFileAsItWas) {
    GameFolder game;
    WriteBytes(game.log(), CrLf({LogLine("24 20:01:00", "You gain experience! (40.000%)")}));
    WriteBytes(game.data(".exp"), "\"tabrinth-experience\",\"1\"\r\n\"level\",\"1\"\r\n");
    RecordingObserver observer;
    // Clear Log with Time, so the run would empty the log if it got that far.
    EXPECT_THROW(GenerateRun(game.Inputs(kClear), observer, FixedClock()), Error);
    // The log still holds its line: nothing was emptied before the bad file stopped the run.
    EXPECT_NE(ReadBytes(game.log()), "");
    EXPECT_EQ(ReadBytes(game.data(".exp")), "\"tabrinth-experience\",\"1\"\r\n\"level\",\"1\"\r\n");
}

} // namespace
} // namespace tabrinth
