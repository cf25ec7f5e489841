#include "frontend/character_follow.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tabrinth {
namespace {

// A Qt application for the whole test program: follows need an event loop.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "character_follow_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Spins the event loop until done() or the time is up.
bool RunUntil(const std::function<bool()>& done, int milliseconds = 30'000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return done();
}

// What one follow heard: each event and session line, and its runs.
struct Heard {
    std::vector<std::string> kills;
    std::vector<std::string> sessions;
    std::vector<std::string> lines;
    int reports = 0;
    void Connect(CharacterFollow& follow) {
        QObject::connect(&follow, &CharacterFollow::reported, [this](const FollowRunReport& report) {
            ++reports;
            for (const ToldEntry& entry : report.heard) {
                if (entry.isSession)
                    sessions.push_back(entry.time);
                else if (entry.kind == RunEvent::Kind::Kill)
                    kills.push_back(entry.time);
            }
            for (const FeedLine& line : report.feed.TimedLines(false))
                lines.push_back(line.text);
        });
    }
};

std::string Line(std::string_view stamp, std::string_view message) {
    return testing::LogLine(stamp, message) + "\r\n";
}

RunInputs KeepLogInputs(const testing::GameFolder& game) {
    RunOptions options;
    options.KeepLog = true;
    options.Kills = true;
    return game.Inputs(options);
}

// Two follows of one character (two windows, the window and the command
// line) each hear every kill once, whichever of them counted its line.
TEST(CharacterFollow, TwoFollowsOfOneCharacterEachHearEveryEvent) {
    App();
    testing::GameFolder game;
    testing::WriteBytes(game.log(), Line("24 20:00:00", "Welcome to EverQuest!"));
    const std::filesystem::path programDir = game.dir / "program";
    std::filesystem::create_directories(programDir);
    CharacterFollow first(KeepLogInputs(game), programDir);
    CharacterFollow second(KeepLogInputs(game), programDir);
    Heard heardFirst, heardSecond;
    heardFirst.Connect(first);
    heardSecond.Connect(second);
    first.Start();
    second.Start();
    ASSERT_TRUE(RunUntil([&] { return heardFirst.reports > 0 && heardSecond.reports > 0; }));

    constexpr int kKills = 6;
    for (int i = 0; i < kKills; ++i) {
        testing::AppendBytes(game.log(), Line("24 20:01:0" + std::to_string(i),
                                                          "You have slain a gnoll!"));
        // Each write lets one follow or the other count it first.
        RunUntil([] { return false; }, 700 + 300 * (i % 3));
    }
    EXPECT_TRUE(RunUntil([&] {
        return heardFirst.kills.size() >= kKills && heardSecond.kills.size() >= kKills;
    }));
    RunUntil([] { return false; }, 1500); // and nothing heard twice after
    EXPECT_EQ(heardFirst.kills.size(), static_cast<std::size_t>(kKills));
    EXPECT_EQ(heardSecond.kills.size(), static_cast<std::size_t>(kKills));
    EXPECT_EQ(heardFirst.kills, heardSecond.kills);
    first.Stop();
    second.Stop();
}

// A camp tells the session's summary; a skill-up that changes nothing (a
// line read again after a run that did not count) is not told.
TEST(CharacterFollow, TellsTheSessionAtTheCampAndNoSkillUpThatChangedNothing) {
    App();
    testing::GameFolder game;
    testing::WriteBytes(game.log(), Line("24 20:00:00", "Welcome to EverQuest!") +
                                        Line("24 20:00:05",
                                                         "You have become better at Offense! (40)"));
    // A run that does not count reads the skill first.
    game.Run();
    const std::filesystem::path programDir = game.dir / "program";
    std::filesystem::create_directories(programDir);
    CharacterFollow follow(KeepLogInputs(game), programDir);
    follow.firstPass = FirstPassTold::Replayed;
    follow.quietMinuteMilliseconds = 3000;
    Heard heard;
    heard.Connect(follow);
    follow.Start();
    ASSERT_TRUE(RunUntil([&] { return heard.reports > 0; }));
    for (const std::string& line : heard.lines)
        EXPECT_EQ(line.find("Offense 40 -> 40"), std::string::npos) << line;

    // A camp abandoned is no end of the evening: its summary is never told,
    // and the camp that ends the evening tells it once the log stays quiet.
    int reports = heard.reports;
    testing::AppendBytes(game.log(), Line("24 20:10:00", "You have slain a gnoll!") +
                                         Line("24 20:11:00",
                                                          "It will take you about 30 seconds to prepare your camp."));
    ASSERT_TRUE(RunUntil([&] { return heard.reports > reports; }));
    testing::AppendBytes(game.log(), Line("24 20:11:10", "You abandon your preparations to camp.") +
                                         Line("24 20:12:00", "You have slain a gnoll!"));
    ASSERT_TRUE(RunUntil([&] { return heard.kills.size() == 2; }));
    testing::AppendBytes(game.log(),
                         Line("24 20:20:00", "It will take you about 30 seconds to prepare your camp."));
    EXPECT_TRUE(RunUntil([&] { return !heard.sessions.empty(); }));
    RunUntil([] { return false; }, 3500); // no second summary follows
    ASSERT_EQ(heard.sessions.size(), 1u);
    EXPECT_EQ(heard.sessions[0], "Wed Apr 24 20:20:00 2002");
    follow.Stop();
}

} // namespace
} // namespace tabrinth
