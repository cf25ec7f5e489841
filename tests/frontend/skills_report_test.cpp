#include "core/character_files.h"
#include "frontend/skills_report.h"
#include "test_support.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fstream>
#include <sys/stat.h>
#include <thread>
#endif

namespace tabrinth {
namespace {
using testing::GameFolder;
using testing::LogLine;
using testing::WriteBytes;

#ifndef _WIN32
// The class is read from the log outside the character's lock; a run that
// keeps a class meanwhile read the log later, and its class stands.
// The log is a pipe here, so that the run commits while the log is read.
TEST(KnownClass, AClassARunKeptWhileTheLogWasReadIsNotOverwritten) {
    GameFolder game;
    const CharacterFiles files = MakeCharacterFiles(game.eq(), game.server, game.name);
    std::filesystem::create_directories(files.dataFolder);
    ASSERT_EQ(mkfifo(game.log().c_str(), 0600), 0);
    std::thread run([&] {
        std::ofstream log(game.log(), std::ios::binary); // open once the scan has the log open
        WriteBytes(files.characterClass, "\"Monk\",60,\"who\"\r\n");
        log << LogLine("13 10:00:00", "[10 Warrior] Thornwick") << "\r\n";
    });
    // The player chooses a class meanwhile: /who wins over it, the run's
    // /who as much as the one read here.
    std::string whoWins;
    const std::optional<CharacterClass> cls = KnownClass(files, game.name, std::string("Cleric"), &whoWins);
    run.join();
    const CharacterClass monk{"Monk", 60, ClassSource::Who};
    EXPECT_EQ(cls, monk);
    EXPECT_EQ(whoWins, "Monk");
    EXPECT_EQ(ReadClassFile(files.characterClass), monk);
}
#endif

// The feed's cap notes go by the level the character had at each line: a
// level gained or lost, and a level its own /who showed.
TEST(CapNotes, ASkillUpIsCappedAtTheLevelItsLineWasAt) {
    const SkillCaps caps = SkillCaps::Parse("class,skill,1,2,3,4,5,6,7,8\r\n"
                                            "Warrior,Offense,5,10,15,20,25,30,35,40\r\n",
                                            "caps.csv");
    CapNotes notes(caps, "Warrior", 1);
    auto skillUp = [&](long to) { return notes.Note({RunEvent::Kind::SkillUp, "Wed Apr 24 20:00:00 2002", "Offense", to - 1, to}); };
    EXPECT_EQ(skillUp(5), "Offense 5: capped for level 1");
    EXPECT_EQ(notes.Note({RunEvent::Kind::LevelShown, "", "", 1, 8}), std::nullopt);
    EXPECT_EQ(skillUp(6), std::nullopt);
    EXPECT_EQ(skillUp(40), "Offense 40: capped for level 8");
    notes.Note({RunEvent::Kind::LevelLost, "", "", 8, 7});
    EXPECT_EQ(skillUp(35), "Offense 35: capped for level 7");
}

// A character whose log has shown no level yet: every Skills view says so,
// no skill is judged against a cap, and the feed notes none, until a line
// shows the level.
TEST(SkillsReport, ALevelNoLineHasShownJudgesNoCap) {
    const SkillCaps caps = SkillCaps::Parse("class,skill,1,2,3,4,5,6,7,8\r\n"
                                            "Warrior,Offense,5,10,15,20,25,30,35,40\r\n"
                                            "Warrior,Round Kick,0,0,0,5,10,15,20,25\r\n",
                                            "caps.csv");
    GameFolder game;
    WriteBytes(game.log(), testing::CrLf({LogLine("24 20:00:00", "You have become better at Offense! (35)"),
                                          LogLine("24 20:00:01", "You have become better at Round Kick! (13)")}));
    game.Run({.KeepLog = true});
    const CharacterFiles files = MakeCharacterFiles(game.eq(), game.server, game.name);
    const CharacterData data = LoadCharacterData(files);
    EXPECT_EQ(data.Level, kLevelNotKnown);
    const SkillsReport report = MakeSkillsReport(game.name, data, CharacterClass{"Warrior", 0, ClassSource::Set},
                                                 std::string(kClassicRuleset), caps);
    EXPECT_EQ(report.level, kLevelNotKnown);
    ASSERT_EQ(report.skills.size(), 2u);
    for (const SkillStanding& skill : report.skills) {
        EXPECT_EQ(skill.cap, std::nullopt) << skill.name;
        EXPECT_EQ(skill.mark, SkillStanding::Mark::None) << skill.name;
    }
    const std::string text = SkillsText(report);
    EXPECT_NE(text.find("Warrior, level unknown ("), std::string::npos) << text;
    EXPECT_NE(text.find("a /who in the game will tell it"), std::string::npos) << text;
    EXPECT_EQ(text.find("capped"), std::string::npos) << text;
    EXPECT_NE(SkillsJson(report).find("\"level\": null"), std::string::npos) << SkillsJson(report);

    CapNotes notes(caps, "Warrior", report.level);
    EXPECT_EQ(notes.Note({RunEvent::Kind::SkillUp, "", "Offense", 34, 35}), std::nullopt);
    // Once a /who shows level 7, Offense 35 is capped there.
    notes.Note({RunEvent::Kind::LevelShown, "", "", 0, 7});
    EXPECT_EQ(notes.Note({RunEvent::Kind::SkillUp, "", "Offense", 34, 35}), "Offense 35: capped for level 7");
}

} // namespace
} // namespace tabrinth
