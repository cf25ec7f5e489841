/*
 * Tests the Progress summary built from a character's counted files: the level, the share gained
 * and to go, the rate an hour and the estimate of time to the next level with its basis, and the
 * text, JSON, per-level bars, share series, table cells and death recaps drawn from it. Most tests
 * write log lines into a temporary game folder, run one counting run through Counted, load the
 * character's files back and summarize them, so each check passes through the whole write, count
 * and load path. Shares are held in thousandths of a percent, as the checks show: 15000 is printed
 * as 15.0% and 100000 stands for a whole level.
 */
#include "core/character_files.h"
#include "frontend/progress_summary.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tabrinth {
namespace {
using testing::CrLf;
using testing::GameFolder;
using testing::LogLine;
using testing::WriteBytes;

// Every counting run here clears the log and turns Time on; the minutes played per level that the
// tests check come from such runs.
constexpr RunOptions kClear{.ClearLog = true, .Time = true};

// The log must be written before the run, and the result is loaded from the files the run
// committed, so a summary sees only what counting kept, never the raw lines.
CharacterData Counted(const GameFolder& game, const std::vector<std::string>& lines) {
    WriteBytes(game.log(), CrLf(lines));
    game.Run(kClear);
    return LoadCharacterData(MakeCharacterFiles(game.eq(), game.server, game.name));
}

// Today's game: levels 10 and 11 taken whole, then 6 gains of 2.5% in 30
// minutes on level 12, which is 30% an hour with 85% to go: 2 h 50 min.
TEST(ProgressSummary, EstimateFromTheSharesOfTheCurrentLevel) {
    GameFolder game;
    // The sheet data names level 10 before any line, so the first gains already count on a known
    // level and the first bar is level 10.
    WriteBytes(game.data(".dat"), "10,\"Amber Flats\"\r\n\"\",0\r\n");
    std::vector<std::string> lines = {
        LogLine("24 20:00:00", "Welcome to EverQuest!"),
        LogLine("24 20:30:00", "You gain experience! (100.000%)"),
        LogLine("24 20:30:00", "You have gained a level! Welcome to level 11!"),
        LogLine("24 21:00:00", "You gain party experience! (100.000%)"),
        LogLine("24 21:00:00", "You have gained a level! Welcome to level 12!"),
    };
    // Gains at 21:01 to 21:06, each 2.5%, which makes 15% on level 12.
    for (int i = 1; i <= 6; ++i)
        lines.push_back(LogLine("24 21:0" + std::to_string(i) + ":00", "You gain party experience! (2.500%)"));
    // This last line at 21:30 also ends the time counted on level 12, which began at 21:00: 1800
    // seconds.
    lines.push_back(LogLine("24 21:30:00", "You have gained 2 ability points!"));
    const CharacterData data = Counted(game, lines);
    const ProgressSummary s = SummarizeProgress(data);
    EXPECT_EQ(s.level, 12);
    EXPECT_EQ(s.onLevel.group, 6);
    // The rate is 15% over half an hour, 30% an hour, and 85% at 30% an hour is 2 h 50 min, 10200
    // seconds.
    EXPECT_EQ(s.secondsOnLevel, 1800);
    EXPECT_EQ(s.shareGained, 15000);
    EXPECT_EQ(s.shareToGo, 85000);
    ASSERT_TRUE(s.percentPerHour);
    EXPECT_DOUBLE_EQ(*s.percentPerHour, 30);
    EXPECT_EQ(s.basis, EstimateBasis::Figures);
    ASSERT_TRUE(s.secondsToNextLevel);
    EXPECT_NEAR(*s.secondsToNextLevel, 10200, 1e-6);
    EXPECT_EQ(s.abilityPoints, 2);
    const std::string text = ProgressText(s);
    EXPECT_NE(text.find("Rate: 30.0% an hour played"), std::string::npos) << text;
    EXPECT_NE(text.find("Next level: in about 2 h 50 min of play"), std::string::npos) << text;
    EXPECT_NE(text.find("\nAbility points gained: 2 on this level, 2 in all\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Gains and time per level:\n  10: 1 gain, 100.0%, 30 min played\n  11: 1 gain, 100.0%, 30 min "
                        "played\n  12: 6 gains, 15.0%, 30 min played\n"),
              std::string::npos)
        << text;

    // The bars: 100% in half an hour on 10 and on 11, 15% in half an hour on 12.
    const std::vector<LevelRate> bars = ExperienceRateByLevel(data);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].level, 10);
    // Level 10 ran from 20:00 to 20:30 for its whole 100%, so it shows 200% an hour.
    EXPECT_DOUBLE_EQ(bars[0].percentPerHour, 200);
    EXPECT_DOUBLE_EQ(bars[2].percentPerHour, 30);
    const std::vector<LevelShareSeries> series = ShareOverTime(data);
    ASSERT_EQ(series.size(), 3u);
    // One point per gain on level 12, the last at the 15% total.
    EXPECT_EQ(series[2].points.size(), 6u);
    EXPECT_DOUBLE_EQ(series[2].points.back().percent, 15);

    // The JSON shows the same summary, with percentToGo as 85000 thousandths turned into 85.
    const auto json = nlohmann::json::parse(ProgressJson(s));
    EXPECT_EQ(json["estimateBasis"], "figures");
    EXPECT_DOUBLE_EQ(json["percentToGo"].get<double>(), 85);
}

// Below a few gains with shares or some minutes on the level, or with the
// game writing no shares and no whole level behind, there is no estimate.
// A game that writes no shares is estimated from the last levels' times.
TEST(ProgressSummary, WhenThereIsNoFigureEstimate) {
    // Each case gives the log lines, the basis the summary must choose and the seconds expected,
    // or none.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        EstimateBasis basis;
        std::optional<double> seconds;
    } cases[] = {
        {"four gains",
         {LogLine("24 20:00:00", "Welcome to EverQuest!"), LogLine("24 20:01:00", "You gain experience! (1.000%)"),
          LogLine("24 20:02:00", "You gain experience! (1.000%)"),
          LogLine("24 20:03:00", "You gain experience! (1.000%)"),
          LogLine("24 20:04:00", "You gain experience! (1.000%)"), LogLine("24 20:20:00", "Thornwick says, 'hi'")},
         EstimateBasis::NotEnoughData,
         std::nullopt},
        {"five gains in under ten minutes",
         {LogLine("24 20:00:00", "Welcome to EverQuest!"), LogLine("24 20:01:00", "You gain experience! (1.000%)"),
          LogLine("24 20:02:00", "You gain experience! (1.000%)"),
          LogLine("24 20:03:00", "You gain experience! (1.000%)"),
          LogLine("24 20:04:00", "You gain experience! (1.000%)"),
          LogLine("24 20:05:00", "You gain experience! (1.000%)"), LogLine("24 20:09:59", "Thornwick says, 'hi'")},
         EstimateBasis::NotEnoughData,
         std::nullopt},
        // Just enough: 5% in 10 minutes is 30% an hour, 95% to go.
        {"five gains in ten minutes",
         {LogLine("24 20:00:00", "Welcome to EverQuest!"), LogLine("24 20:01:00", "You gain experience! (1.000%)"),
          LogLine("24 20:02:00", "You gain experience! (1.000%)"),
          LogLine("24 20:03:00", "You gain experience! (1.000%)"),
          LogLine("24 20:04:00", "You gain experience! (1.000%)"),
          LogLine("24 20:05:00", "You gain experience! (1.000%)"), LogLine("24 20:10:00", "Thornwick says, 'hi'")},
         EstimateBasis::Figures,
         std::optional<double>(11400)},
        {"no shares, no whole level",
         {LogLine("24 20:00:00", "Welcome to EverQuest!"), LogLine("24 20:30:00", "You gain experience!!")},
         EstimateBasis::NotEnoughData,
         std::nullopt},
        {"no shares, two whole levels",
         {LogLine("24 20:00:00", "Welcome to EverQuest!"), LogLine("24 20:10:00", "You gain experience!!"),
          LogLine("24 20:10:00", "You have gained a level! Welcome to level 2!"),
          LogLine("24 20:30:00", "You gain experience!!"),
          LogLine("24 20:30:00", "You have gained a level! Welcome to level 3!"),
          LogLine("24 21:10:00", "You gain party experience!!"),
          LogLine("24 21:10:00", "You have gained a level! Welcome to level 4!"),
          LogLine("24 21:20:00", "You gain experience!!")},
         EstimateBasis::LevelTimes,
         // The average of levels 3, 2 and 1 (40, 20 and 10 minutes), less the 10 played.
         std::optional<double>(800)},
    };
    // Each case counts in a fresh game folder, so no case sees another's files.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder game;
        const ProgressSummary s = SummarizeProgress(Counted(game, c.lines));
        EXPECT_EQ(s.basis, c.basis);
        // Checked before the value is read, so a missing estimate fails here rather than
        // dereferencing an empty optional.
        ASSERT_EQ(s.secondsToNextLevel.has_value(), c.seconds.has_value());
        if (c.seconds) {
            // For five gains in ten minutes: 95% at 30% an hour is 3 h 10 min, 11400 seconds.
            EXPECT_NEAR(*s.secondsToNextLevel, *c.seconds, 1e-6);
        }
        // Without an estimate the text must say so rather than print a time.
        if (c.basis == EstimateBasis::NotEnoughData) {
            EXPECT_NE(ProgressText(s).find("Next level: not enough data yet"), std::string::npos) << ProgressText(s);
        }
        if (c.basis == EstimateBasis::LevelTimes) {
            // The basis text names how many levels were averaged: 3 here.
            EXPECT_NE(EstimateBasisText(s).find("average play time of the last 3 levels"), std::string::npos);
            // Without shares, the gains and the time of each level are what there is to show.
            EXPECT_NE(ProgressText(s).find("  3: 1 gain, 40 min played\n  4: 1 gain, 10 min played\n"),
                      std::string::npos)
                << ProgressText(s);
        }
    }
}

// A level lost returns to a level whose figures already hold about 100%:
// never more than 100% gained, never "0 s" to go, and the figure says why.
TEST(ProgressSummary, ALevelReturnedToAfterALossShowsNoMoreThanAWholeLevelAndNoEstimate) {
    GameFolder game;
    // The sheet data starts the character on level 11.
    WriteBytes(game.data(".dat"), "11,\"Amber Flats\"\r\n\"\",0\r\n");
    std::vector<std::string> lines = {LogLine("24 20:00:00", "Welcome to EverQuest!")};
    // Gains at 20:01 to 20:09 and one more at 20:10: ten gains of 10%, a whole level 11.
    for (int i = 1; i <= 9; ++i)
        lines.push_back(LogLine("24 20:0" + std::to_string(i) + ":00", "You gain experience! (10.000%)"));
    lines.push_back(LogLine("24 20:10:00", "You gain experience! (10.000%)"));
    lines.push_back(LogLine("24 20:10:00", "You have gained a level! Welcome to level 12!"));
    // The loss returns to level 11, whose figures already hold 100%; the two 1% gains after it
    // would add up to 102%.
    lines.push_back(LogLine("24 20:20:00", "You LOST a level! You are now level 11."));
    lines.push_back(LogLine("24 20:21:00", "You gain experience! (1.000%)"));
    lines.push_back(LogLine("24 20:22:00", "You gain experience! (1.000%)"));
    lines.push_back(LogLine("24 20:40:00", "Thornwick says, 'hi'"));
    const ProgressSummary s = SummarizeProgress(Counted(game, lines));
    EXPECT_EQ(s.level, 11);
    EXPECT_TRUE(s.gainedBefore);
    // Held at 100000, a whole level, not 102000; nothing is left to go, so no estimate.
    EXPECT_EQ(s.shareGained, 100000);
    EXPECT_FALSE(s.shareToGo);
    EXPECT_FALSE(s.secondsToNextLevel);
    const std::string text = ProgressText(s);
    // A sum left unheld would print 102 somewhere in the text.
    EXPECT_EQ(text.find("102"), std::string::npos) << text;
    EXPECT_NE(text.find("Gained on this level: 100.0% (12 gains: 12 solo, 0 group, 0 raid); the level was gained once "
                        "already"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Next level: none until the next level"), std::string::npos) << text;
    EXPECT_EQ(text.find("To go"), std::string::npos) << text;
    // All 12 gains on level 11 are listed, ten before the level was gained and two after the loss.
    EXPECT_NE(text.find("  11: 12 gains, 100.0%"), std::string::npos) << text;
}

// Until a line shows the level, Progress says it is unknown, not level 1.
TEST(ProgressSummary, ALevelNoLineHasShownIsUnknown) {
    GameFolder game;
    // Neither a gain nor a skill-up shows the level, and no sheet data is written to give one.
    const CharacterData data = Counted(game, {LogLine("24 20:00:00", "You gain experience! (2.500%)"),
                                             LogLine("24 20:10:00", "You have become better at Offense! (35)")});
    const ProgressSummary s = SummarizeProgress(data);
    EXPECT_EQ(s.level, kLevelNotKnown);
    EXPECT_EQ(ProgressText(s).substr(0, 14), "Level unknown\n") << ProgressText(s);
    // The unknown level is null in the JSON, not a number.
    EXPECT_NE(ProgressJson(s).find("\"level\": null"), std::string::npos) << ProgressJson(s);
}

// Counts near the largest a file holds add up to that largest, never wrap.
TEST(ProgressSummary, SumsOfHugeCountsStopAtTheLargest) {
    GameFolder game;
    const std::string top = "4611686018427387903"; // the largest count an experience file holds
    // The sheet data puts the character on level 2.
    WriteBytes(game.data(".dat"), "2,\"Amber Flats\"\r\n\"\",0\r\n");
    // Both level rows hold the largest count in several fields, so the gains on level 2 and the
    // ability points over both levels are sums of several largest counts; each must come out as
    // that largest.
    WriteBytes(game.data(".exp"), CrLf({"\"tabrinth-experience\",\"1\"",
                                        "\"level\",\"1\",\"" + top + "\",\"0\",\"0\",\"0\",\"0\",\"" + top + "\"",
                                        "\"level\",\"2\",\"" + top + "\",\"" + top + "\",\"" + top +
                                            "\",\"0\",\"0\",\"" + top + "\""}));
    // Read straight from the written files, with no counting run.
    const ProgressSummary s = SummarizeProgress(LoadCharacterData(MakeCharacterFiles(game.eq(), game.server, game.name)));
    EXPECT_EQ(s.onLevel.Gains(), 4611686018427387903);
    EXPECT_EQ(s.abilityPoints, 4611686018427387903);
    const std::string text = ProgressText(s);
    EXPECT_NE(text.find("(" + top + " gains:"), std::string::npos) << text;
    EXPECT_NE(text.find("Ability points gained: " + top + " on this level, " + top + " in all"), std::string::npos)
        << text;
    // A sum that wrapped would turn negative and print a minus sign.
    EXPECT_EQ(text.find('-'), std::string::npos) << text;
}

// "Gained on this level" says what the level holds: nothing yet right after
// a level gained or before anything was counted, whether or not the game
// writes shares; gains without shares when the game writes none.
TEST(ProgressSummary, GainedOnThisLevelSaysWhenNothingIsGainedYet) {
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::string gained;
    } cases[] = {
        {"nothing counted", {}, "no experience on this level yet"},
        {"a level just gained, with shares",
         {LogLine("24 20:00:00", "Welcome to EverQuest!"), LogLine("24 20:01:00", "You gain experience! (40.000%)"),
          LogLine("24 20:02:00", "You gain experience! (60.000%)"),
          LogLine("24 20:02:00", "You have gained a level! Welcome to level 2!")},
         "no experience on this level yet"},
        {"a level just gained, without shares",
         {LogLine("24 20:00:00", "Welcome to EverQuest!"), LogLine("24 20:01:00", "You gain experience!!"),
          LogLine("24 20:01:00", "You have gained a level! Welcome to level 2!")},
         "no experience on this level yet"},
        {"gains without shares",
         {LogLine("24 20:00:00", "Welcome to EverQuest!"), LogLine("24 20:01:00", "You gain experience!!")},
         "not written by the game (1 gain: 1 solo, 0 group, 0 raid)"},
        {"gains with shares",
         {LogLine("24 20:00:00", "Welcome to EverQuest!"), LogLine("24 20:01:00", "You gain experience! (1.500%)")},
         "1.5% (1 gain: 1 solo, 0 group, 0 raid)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder game;
        // With no lines there is no run at all: an empty CharacterData stands for a character with
        // nothing counted.
        const ProgressSummary s = SummarizeProgress(c.lines.empty() ? CharacterData{} : Counted(game, c.lines));
        EXPECT_NE(ProgressText(s).find("Gained on this level: " + c.gained + "\n"), std::string::npos)
            << ProgressText(s);
    }
}

// The window's table of the last levels holds what the command line lists.
TEST(ProgressSummary, LevelTableCells) {
    // The cells take level, gains, share and seconds played: 15000 prints as 15.0% and 1800
    // seconds as 30 min.
    const LevelRowCells shares = LevelCells({12, 6, 15000, 1800});
    EXPECT_EQ(shares.level, "12");
    EXPECT_EQ(shares.gains, "6");
    EXPECT_EQ(shares.gained, "15.0%");
    EXPECT_EQ(shares.played, "30 min");
    // With no share the gained cell is a dash; 7500 seconds is 2 h 5 min, the minutes written with
    // two digits.
    const LevelRowCells none = LevelCells({3, 1, std::nullopt, 7500});
    EXPECT_EQ(none.gained, "-");
    EXPECT_EQ(none.played, "2 h 05 min");
}

TEST(ProgressSummary, RecentDeathsNewestFirstAndTheirRecaps) {
    GameFolder game;
    // Two deaths: the gnoll's at 20:00:01 with the hit before it, and a fall at 20:10:00.
    const CharacterData data = Counted(game, {LogLine("24 20:00:00", "a gnoll hits YOU for 40 points of damage."),
                                              LogLine("24 20:00:01", "You have been slain by a gnoll!"),
                                              LogLine("24 20:10:00", "You have fallen to your death!")});
    const ProgressSummary s = SummarizeProgress(data);
    // Newest first: the fall before the gnoll, whose recap holds the hit line and the death line.
    ASSERT_EQ(s.recentDeaths.size(), 2u);
    EXPECT_EQ(s.recentDeaths[0].killer, "Falling");
    EXPECT_EQ(s.recentDeaths[1].killer, "Gnoll");
    EXPECT_EQ(s.recentDeaths[1].lines, 2u);
    // No line showed the level of this character, counted for the first time.
    EXPECT_EQ(DeathsText(data.Recaps, 1), "2002-04-24 20:10:00  Falling (level unknown)\n"
                                          "  20:10:00  You have fallen to your death!\n");
    // With 0 both recaps come back, and the first holds the gnoll's hit line, so the JSON lists
    // the oldest first.
    const auto json = nlohmann::json::parse(DeathsJson(data.Recaps, 0));
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["lines"][0], "[Wed Apr 24 20:00:00 2002] a gnoll hits YOU for 40 points of damage.");

    // The feed's death line leads to its recap; other lines, or a killer or
    // time that does not match, lead nowhere.
    const DeathRecap* recap = RecapOfFeedLine(data.Recaps, "20:00:01  Died: Gnoll");
    ASSERT_TRUE(recap);
    EXPECT_EQ(recap->lines.size(), 2u);
    // A wrong killer, a time a second off, a kill rather than a death, and a line with no time
    // each find nothing.
    for (const char* line : {"20:00:01  Died: Orc", "20:00:02  Died: Gnoll", "20:00:01  Killed Gnoll", "Died: Gnoll"})
        EXPECT_FALSE(RecapOfFeedLine(data.Recaps, line)) << line;
}

} // namespace
} // namespace tabrinth
