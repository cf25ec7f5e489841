#include "core/generate_run.h"
#include "settings/catalogue.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {
using testing::CrLf;
using testing::FixedClock;
using testing::LogLine;
using testing::ReadBytes;
using testing::RecordingObserver;
using testing::TempDir;
using testing::WriteBytes;
namespace fs = std::filesystem;

const std::string kHeader = "---------- 02/04/24 00:41:04 ----------\r\n";

// A character as today's game logs it: in the Logs folder, named with the
// server's short name, in today's wordings.
TEST(TodaysLogs, GenerateFindsTheLogInTheLogsFolderAndNamesFilesWithTheServerWord) {
    TempDir game, program;
    const std::string lines = CrLf({
        LogLine("20 21:00:00", "Welcome to EverQuest!"),
        LogLine("20 21:00:02", "You have entered The Plane of Knowledge."),
        LogLine("20 21:00:03", "You have entered an area where levitation effects do not function."),
        LogLine("20 21:05:00", "You have become better at Fishing! (12)"),
        LogLine("20 21:06:00", "You caught a Fresh Fish!"),
        LogLine("20 21:07:00", "You caught Tattered Cloth Sandal!"),
        LogLine("20 21:08:00", "You didn't catch anything."),
        LogLine("20 21:09:00", "You caught, something..."),
        LogLine("20 21:10:00", "You lost your bait!"),
        LogLine("20 21:11:00", "Your fishing pole broke!"),
        LogLine("20 21:20:00", "You have slain a froglok bounder!"),
        LogLine("20 21:20:00", "Your faction standing with Guktan Elders has been adjusted by -75."),
        LogLine("20 21:20:00", "Your faction standing with Frogloks of Guk has been adjusted by 50."),
        LogLine("20 21:25:00", "You have entered Innothule Swamp."),
        LogLine("20 21:25:01", "Your faction standing with Frogloks of Guk has been adjusted by 12."),
        LogLine("20 21:40:00", "You have entered an Arena (PvP) area."),
        LogLine("20 21:45:00", "You have entered the Drunken Monkey stance adequately."),
        LogLine("20 21:50:00", "Your target is out of range, get closer!"),
    });
    const std::string fragment = "[Sat Sep 20 21:50:30 2025] You caught a Fresh Fi";
    const fs::path logs = game / "Logs";
    WriteBytes(logs / "eqlog_Kizant_xegony.txt", lines + fragment);
    const std::string archived = CrLf({LogLine("19 20:00:00", "You caught a Fresh Fish!")});
    WriteBytes(logs / "eqlog_Kizant_xegony-09-20-25.txt", archived);

    const CharacterCatalogue catalogue = ListCharacters(game.path(), program.path());
    ASSERT_EQ(catalogue.Count(), 1u);
    const CatalogueRow& row = catalogue.Row(0);
    RunInputs inputs{game.path(), row.CharName, row.ServerNumber, row.ServerName, "", {}, row.LogPath};
    inputs.Options = {.ClearLog = true, .Fishes = true, .Kills = true, .Faction = true, .Time = true};
    RecordingObserver observer;
    GenerateRun(inputs, observer, FixedClock());

    // Clear Log trims the log where it was found and backs it up beside it.
    EXPECT_EQ(ReadBytes(logs / "eqlog_Kizant_xegony.txt"), fragment);
    EXPECT_EQ(ReadBytes(logs / "eqlog_Kizant_xegony.bak"), kHeader + lines);
    EXPECT_EQ(ReadBytes(logs / "eqlog_Kizant_xegony-09-20-25.txt"), archived);
    EXPECT_FALSE(fs::exists(game / "eqlog_Kizant_xegony.bak"));
    EXPECT_FALSE(fs::exists(game / "eqlog_xegony_Kizant.bak"));

    // Every per-character file carries the server word where the number stood.
    const fs::path data = game / "Tabrinth";
    auto file = [&](const char* extension) {
        return ReadBytes(data / (std::string("Skills_xegony_Kizant") + extension));
    };
    // Three catches of today's kinds; the area messages left the zone alone.
    EXPECT_EQ(file(".dat"), "0,\"Innothule Swamp\"\r\n\"\",3\r\n\"Fishing\",12\r\n");
    // One step a message, whatever size today's game gives the change.
    EXPECT_EQ(file(".fct"), "\"Guktan Elders\",\"-1\"\r\n\"Frogloks of Guk\",\"2\"\r\n");
    // No line of this log shows the level.
    EXPECT_EQ(file(".kll"), "\"Froglok Bounder\",\"1\",\"Unknown\"\r\n");
    // 21:00:02 to 21:25:00, then on to the last stamp 21:50:00: no interval
    // for an area.
    EXPECT_EQ(file(".zon"), "\"The Plane of Knowledge\",\"1498\"\r\n\"Innothule Swamp\",\"1500\"\r\n");
    EXPECT_EQ(file(".lvl"), "\"0\",\"3000\"\r\n");
    EXPECT_EQ(file(".txt"), observer.sheet);
    EXPECT_TRUE(observer.sheet.starts_with("Kizant\r\n"));
    EXPECT_NE(observer.sheet.find("\r\nXegony\r\nInnothule Swamp\r\n"), std::string::npos);
}

} // namespace
} // namespace tabrinth
