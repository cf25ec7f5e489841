#include "core/generate_run.h"
#include "core/run_events.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {
using testing::CrLf;
using testing::FixedClock;
using testing::GameFolder;
using testing::LogLine;
using testing::WriteBytes;

// Every event a run tells, one line of text each.
struct EventRecorder final : RunObserver {
    bool WantsEvents() const override { return true; }
    void Event(const RunEvent& e) override {
        static const char* const kKinds[] = {"skill", "gained", "lost",    "zone",      "kill",
                                             "death", "faction", "catch", "experience"};
        events.push_back(std::string(kKinds[static_cast<int>(e.kind)]) + "|" + std::string(e.time) + "|" +
                         std::string(e.name) + "|" + std::to_string(e.from) + "|" + std::to_string(e.to));
    }
    std::vector<std::string> events;
};

TEST(RunEvents, EachMessageIsToldOnceWithTheGamesTime) {
    GameFolder game;
    WriteBytes(game.data(".dat"), "11,\"Amber Flats\"\r\n\"\",0\r\n\"Baking\",122\r\n");
    WriteBytes(
        game.log(),
        CrLf({LogLine("24 20:14:03", "You have become better at Baking! (123)"),
              LogLine("24 20:14:04", "You have become better at Fishing! (1)"),
              LogLine("24 20:14:05", "You have entered Highpass Hold."),
              LogLine("24 20:14:06", "You have slain a large rat!"),
              LogLine("24 20:14:07", "You have been slain by a gnoll!"),
              LogLine("24 20:14:08", "You have fallen to your death!"),
              LogLine("24 20:14:09", "Your faction standing with Guards of Qeynos got worse."),
              LogLine("24 20:14:10", "You caught Tattered Cloth Sandal!"), LogLine("24 20:14:11", "You caught a fish!"),
              LogLine("24 20:14:12", "You have gained 2 levels! Welcome to level 13!"),
              LogLine("24 20:14:13", "You LOST a level! You are now level 12."),
              LogLine("24 20:14:14", "Your pet has slain a gnoll!"), "no stamp: You have entered Nowhere."}));
    EventRecorder observer;
    GenerateRun(game.Inputs({.ClearLog = true}), observer, FixedClock());
    const std::string t = "Wed Apr 24 20:14:";
    EXPECT_EQ(observer.events, (std::vector<std::string>{
                                   "skill|" + t + "03 2002|Baking|122|123",
                                   "skill|" + t + "04 2002|Fishing|0|1",
                                   "zone|" + t + "05 2002|Highpass Hold|0|0",
                                   "kill|" + t + "06 2002|Large Rat|0|0",
                                   "death|" + t + "07 2002|Gnoll|0|0",
                                   "death|" + t + "08 2002|Falling|0|0",
                                   "faction|" + t + "09 2002|Guards of Qeynos|0|-1",
                                   "catch|" + t + "10 2002|Tattered Cloth Sandal|0|0",
                                   "catch|" + t + "11 2002|a fish|0|0",
                                   "gained|" + t + "12 2002||11|13",
                                   "lost|" + t + "13 2002||13|12",
                               }));
}

TEST(RunEvents, WithoutCountingOnlySkillsZonesAndLevelsAreTold) {
    GameFolder game;
    WriteBytes(game.log(), CrLf({LogLine("24 20:14:03", "You have slain a large rat!"),
                                 LogLine("24 20:14:04", "You have entered Highpass Hold.")}));
    EventRecorder observer;
    GenerateRun(game.Inputs(), observer, FixedClock());
    EXPECT_EQ(observer.events, (std::vector<std::string>{"zone|Wed Apr 24 20:14:04 2002|Highpass Hold|0|0"}));
}

TEST(RunEvents, FeedLinesAndTheSummaryOfABacklog) {
    const std::string_view time = "Wed Apr 24 20:14:03 2002";
    using Kind = RunEvent::Kind;
    const std::pair<RunEvent, const char*> cases[] = {
        {{Kind::SkillUp, time, "Baking", 122, 123}, "20:14:03  Baking 122 -> 123"},
        {{Kind::LevelGained, time, "", 11, 13}, "20:14:03  Level 13 (up from 11)"},
        {{Kind::LevelLost, time, "", 13, 12}, "20:14:03  Level 12 (down from 13)"},
        {{Kind::ZoneEntered, time, "Highpass Hold"}, "20:14:03  Entered Highpass Hold"},
        {{Kind::Kill, time, "Large Rat"}, "20:14:03  Killed Large Rat"},
        {{Kind::Death, time, "Falling"}, "20:14:03  Died: Falling"},
        {{Kind::Faction, time, "Guards of Qeynos", 0, -1}, "20:14:03  Faction Guards of Qeynos -1"},
        {{Kind::Catch, "", "a fish"}, "          Caught a fish"},
    };
    EventTally tally;
    for (const auto& [event, text] : cases) {
        EXPECT_EQ(EventText(event), text);
        tally.Add(event);
    }
    tally.Add(cases[0].first);
    EXPECT_EQ(tally.Count(), 9u);
    EXPECT_EQ(tally.Summary(12345),
              "Counted 12,345 earlier lines: 2 skill-ups, 1 level gained (level 13), 1 level lost, 1 zone, 1 kill, 1 death, "
              "1 faction change, 1 catch");
    EXPECT_EQ(EventTally().Summary(1), "Counted 1 earlier line");
    // From a level no line had shown, nothing is said of where from.
    EXPECT_EQ(EventText({Kind::LevelGained, time, "", 0, 13}), "20:14:03  Level 13 (up)");
}

TEST(RunFeed, AFirstRunOverABacklogIsOneSummaryAndLaterRunsListEveryEvent) {
    const RunEvent kill{RunEvent::Kind::Kill, "Wed Apr 24 20:14:03 2002", "Large Rat"};
    const struct {
        std::size_t events;
        bool firstRun;
        std::size_t keep;
        std::vector<std::string> lines;
    } cases[] = {
        {kBacklogLimit, true, 300, std::vector<std::string>(kBacklogLimit, "20:14:03  Killed Large Rat")},
        {kBacklogLimit + 1, true, 300, {"Counted 70 earlier lines: 51 kills"}},
        {kBacklogLimit + 1, false, 300, std::vector<std::string>(kBacklogLimit + 1, "20:14:03  Killed Large Rat")},
        {kBacklogLimit + 1, false, 2, {"20:14:03  Killed Large Rat", "20:14:03  Killed Large Rat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.events) + " " + std::to_string(c.firstRun) + " " + std::to_string(c.keep));
        RunFeed feed(c.keep);
        for (std::size_t i = 0; i < c.events; ++i)
            feed.Add(kill);
        feed.LinesCounted(70);
        EXPECT_EQ(feed.Lines(c.firstRun), c.lines);
    }
}

// A run by hand reads the whole log, or what Keep Log left: its events are
// listed when few, summed up as the lines they came from when many, and a run
// that changed nothing says so.
TEST(RunFeed, ARunByHandListsItsEventsOrSumsThemUp) {
    const RunEvent kill{RunEvent::Kind::Kill, "Wed Apr 24 20:14:03 2002", "Large Rat"};
    const RunEvent skill{RunEvent::Kind::SkillUp, "Wed Apr 24 20:14:05 2002", "Baking", 21, 22};
    const struct {
        std::size_t kills;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {"Counted 12,345 lines: nothing changed"}},
        {1, {"20:14:03  Killed Large Rat", "20:14:05  Baking 21 -> 22"}},
        {kBacklogLimit - 1,
         [] {
             std::vector<std::string> lines(kBacklogLimit - 1, "20:14:03  Killed Large Rat");
             lines.push_back("20:14:05  Baking 21 -> 22");
             return lines;
         }()},
        {kBacklogLimit, {"Counted 12,345 lines: 1 skill-up, 50 kills"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kills);
        RunFeed feed;
        for (std::size_t i = 0; i < c.kills; ++i)
            feed.Add(kill);
        if (c.kills > 0)
            feed.Add(skill);
        feed.LinesCounted(12345);
        EXPECT_EQ(feed.RunLines(), c.lines);
    }
}

// A follow's first pass that is summed up keeps its open minute in the
// summary: carried on, it would be told after the summary, stale.
TEST(RunFeed, ASummedUpFirstPassCarriesNoMinute) {
    using Kind = RunEvent::Kind;
    RunFeed feed;
    for (std::size_t i = 0; i <= kBacklogLimit; ++i)
        feed.Add({Kind::Kill, "Wed Apr 24 20:14:03 2002", "Large Rat"});
    feed.Add({Kind::Experience, "Wed Apr 24 20:14:31 2002", "", static_cast<long>(GainKind::Group), 2150});
    EXPECT_TRUE(feed.Carried(true).Empty());
    EXPECT_FALSE(feed.Carried(false).Empty());
}

// A group or a raid gains every few seconds: the feed tells a minute of game
// time in one line, never a line a gain, and a follow that runs every few
// seconds carries the open minute from run to run.
TEST(RunFeed, ExperienceIsOneLineAMinuteOfGameTime) {
    using Kind = RunEvent::Kind;
    auto gain = [](std::string_view time, long thousandths) {
        return RunEvent{Kind::Experience, time, "", static_cast<long>(GainKind::Group), thousandths};
    };
    RunFeed feed;
    feed.Add(gain("Wed Apr 24 20:14:03 2002", 1239));
    feed.Add(gain("Wed Apr 24 20:14:31 2002", 2150));
    feed.Add({Kind::Kill, "Wed Apr 24 20:14:40 2002", "Gnoll"});
    feed.Add(gain("Wed Apr 24 20:14:59 2002", 61));
    feed.Add(gain("Wed Apr 24 20:15:00 2002", -1)); // no share written: counted, adds nothing
    EXPECT_EQ(feed.Lines(false), (std::vector<std::string>{"20:14:40  Killed Gnoll",
                                                           "20:14:59  +3.5% in the last minute (3 gains)",
                                                           "20:15:00  Experience in the last minute (1 gain)"}));

    // The next run of a follow goes on with the minute left open, and tells
    // it only once the game is past it.
    RunFeed next(100, feed.OpenWindow());
    next.Add(gain("Wed Apr 24 20:15:40 2002", 500));
    EXPECT_EQ(next.Lines(false, false), std::vector<std::string>{});
    next.Add(gain("Wed Apr 25 20:15:02 2002", 500)); // the same minute of another day is another minute
    EXPECT_EQ(next.Lines(false, false), std::vector<std::string>{"20:15:40  +0.5% in the last minute (2 gains)"});
    EXPECT_EQ(next.LinesAdded(), 1u);
}

// Every line of a feed stands in the game's order, over the runs of a
// follow: the minute of experience left open is told before anything of a
// later minute (a kill, a new day), and an event inside the minute stands
// before the minute's line.
TEST(RunFeed, LinesStandInTheGamesOrderAcrossRuns) {
    using Kind = RunEvent::Kind;
    auto gain = [](std::string_view time) {
        return RunEvent{Kind::Experience, time, "", static_cast<long>(GainKind::Group), 1000};
    };
    std::vector<FeedLine> told;
    RunFeed first;
    first.Add(gain("Thu Apr 25 23:59:10 2002"));
    first.Add({Kind::Kill, "Thu Apr 25 23:59:40 2002", "Gnoll"}); // after the minute's last gain
    for (const FeedLine& line : first.TimedLines(false))
        told.push_back(line);
    RunFeed second(100, first.OpenWindow());
    second.Add({Kind::Kill, "Fri Apr 26 00:00:05 2002", "Orc Pawn"});
    second.Add(gain("Fri Apr 26 00:00:20 2002"));
    second.Add({Kind::Death, "Fri Apr 26 00:01:02 2002", "Orc Centurion"});
    for (const FeedLine& line : second.TimedLines(true))
        told.push_back(line);

    std::vector<std::string> texts;
    for (const FeedLine& line : told)
        texts.push_back(line.time.substr(0, 10) + " " + line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Thu Apr 25 23:59:40  Killed Gnoll",
                         "Thu Apr 25 23:59:40  +1.0% in the last minute (1 gain)",
                         "Fri Apr 26 00:00:05  Killed Orc Pawn",
                         "Fri Apr 26 00:00:20  +1.0% in the last minute (1 gain)",
                         "Fri Apr 26 00:01:02  Died: Orc Centurion",
                     }));
}

} // namespace
} // namespace tabrinth
