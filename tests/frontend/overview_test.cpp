#include "core/character_class.h"
#include "core/history.h"
#include "core/progress_data.h"
#include "frontend/overview.h"
#include "test_support.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <map>

namespace tabrinth {
namespace {
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
namespace fs = std::filesystem;

const QDateTime kNow = QDateTime::fromString("2026-12-13 12:00:00", "yyyy-MM-dd HH:mm:ss");

// "Sun Dec 13 11:00:00 2026" for a time that many seconds before kNow.
std::string StampBefore(long long seconds) {
    return kNow.addSecs(-seconds).toString("ddd MMM dd HH:mm:ss yyyy").toStdString();
}

HistoryRecord Skill(long long before, const std::string& name, long value) {
    return {HistoryRecord::Kind::SkillUp, StampBefore(before), name, value};
}

struct Game {
    TempDir dir;
    fs::path data() const { return dir.path() / "Tabrinth"; }
    void Log(const std::string& name) const { WriteBytes(dir.path() / ("eqlog_48_" + name + ".txt"), ""); }
    void File(const std::string& name, const char* extension, const std::string& bytes) const {
        fs::create_directories(data());
        WriteBytes(data() / ("Skills_48_" + name + extension), bytes);
    }
    std::vector<OverviewRow> Overview() const {
        CharacterCatalogue catalogue;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string file = entry.path().filename().string();
            if (file.starts_with("eqlog_48_"))
                catalogue.Append({file.substr(9, file.size() - 13), "48", "Xegony", entry.path()});
        }
        return BuildOverview(catalogue, dir.path(), kNow);
    }
};

// The server is named once, in the text of the command line as in the window.
TEST(Overview, TheServerIsNamedOnce) {
    const struct {
        const char* number;
        const char* name;
        const char* shown;
    } cases[] = {
        {"48", "Unknown Server (48)", "Server 48"},
        {"48", "Tarren Vale", "Tarren Vale"},
        {"xegony", "Xegony", "Xegony"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerText(c.number, c.name), c.shown);
        OverviewRow row;
        row.CharName = "Thornwick";
        row.ServerNumber = c.number;
        row.ServerName = c.name;
        const std::string text = OverviewText({row});
        const std::string line = text.substr(text.find('\n') + 1);
        EXPECT_EQ(line.substr(0, line.find("  -")), "Thornwick  " + std::string(c.shown)) << text;
    }
}

TEST(Overview, ARowFromTheCharacterFilesAlone) {
    Game game;
    game.Log("Thornwick");
    game.File("Thornwick", ".dat", "12,\"Highpass Hold\"\r\n\"\",0\r\n\"Baking\",11\r\n");
    game.File("Thornwick", ".cls", ClassFileBytes({"Ranger", 12, ClassSource::Who}));
    game.File("Thornwick", ".lvl", "\"10\",\"3600\"\r\n\"11\",\"1800\"\r\n\"12\",\"60\"\r\n");
    game.File("Thornwick", ".kll", "\"Large Rat\",\"12\",\"1\"\r\n\"Gnoll\",\"3\",\"4\"\r\n");
    game.File("Thornwick", ".dth", "\"General Death\",\"2\",\"3\"\r\n");
    game.File("Thornwick", ".cfg", "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n");
    const HistoryRecords history = {
        Skill(9 * 24 * 3600, "Archery", 5), // before the week: not in it
        Skill(8 * 3600, "Baking", 10),
        Skill(8 * 3600 - 300, "Archery", 6), // 5 minutes of play
        Skill(8 * 3600 - 600, "Archery", 7), // 5 more
        Skill(2 * 3600, "Baking", 11),       // away for hours: not counted
        {HistoryRecord::Kind::ZoneEntered, StampBefore(2 * 3600 - 1200), "Highpass Hold", 0}, // 20 minutes: counted
    };
    game.File("Thornwick", ".hst", HistoryFileBytes(history));

    const std::vector<OverviewRow> rows = game.Overview();
    ASSERT_EQ(rows.size(), 1u);
    const OverviewRow& row = rows[0];
    EXPECT_EQ(row.problem, "");
    EXPECT_EQ(row.className, "Ranger");
    EXPECT_EQ(row.level, 12);
    EXPECT_EQ(row.zone, "Highpass Hold");
    EXPECT_EQ(row.playSeconds, 5460);
    EXPECT_EQ(row.kills, 15);
    EXPECT_EQ(row.deaths, 2);
    EXPECT_TRUE(row.keepLog);
    EXPECT_FALSE(row.clearLog);
    EXPECT_EQ(row.lastPlayed, kNow.addSecs(-(2 * 3600 - 1200)).toString("yyyy-MM-dd HH:mm:ss").toStdString());
    EXPECT_FALSE(row.lastPlayedFromLog);
    EXPECT_EQ(row.weekPlaySeconds, 600 + 1200);
    EXPECT_EQ(row.weekTopSkill, "Archery");
    EXPECT_EQ(row.weekTopSkillUps, 2);
}

// "Last played" is the last line a counting run read, not the last event
// with a time of its own (here the level, twenty minutes earlier).
TEST(Overview, LastPlayedIsTheLastLineRead) {
    testing::GameFolder game;
    WriteBytes(game.log(), testing::CrLf({testing::LogLine("24 20:00:00", "Welcome to EverQuest!"),
                                          testing::LogLine("24 20:38:00", "You have gained a level! Welcome to level 2!"),
                                          testing::LogLine("24 21:00:00", "Bregan says, 'Good night.'")}));
    game.Run({.KeepLog = true});
    CharacterCatalogue catalogue;
    catalogue.Append({game.name, game.server, "Xegony", game.log()});
    const std::vector<OverviewRow> rows = BuildOverview(catalogue, game.eq(), kNow);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].lastPlayed, "2002-04-24 21:00:00");
    EXPECT_FALSE(rows[0].lastPlayedFromLog);
}

// A character whose log has shown no level: "unknown", not level 1.
TEST(Overview, ALevelNoLineHasShownIsUnknown) {
    testing::GameFolder game;
    WriteBytes(game.log(), testing::CrLf({testing::LogLine("24 20:00:00", "You have become better at Offense! (35)")}));
    game.Run({.KeepLog = true});
    CharacterCatalogue catalogue;
    catalogue.Append({game.name, game.server, "Xegony", game.log()});
    const std::vector<OverviewRow> rows = BuildOverview(catalogue, game.eq(), kNow);
    const std::string text = OverviewText(rows);
    EXPECT_NE(text.find("  unknown  "), std::string::npos) << text;
    EXPECT_NE(OverviewJson(rows).find("\"level\": null"), std::string::npos) << OverviewJson(rows);
}

// A character with a log and nothing counted yet, one with a damaged file and
// one with a history too long to be read whole: each row stands on its own.
TEST(Overview, RowsWithoutDataWithDamageAndWithALongHistory) {
    Game game;
    game.Log("Fresh");
    game.Log("Broken");
    game.File("Broken", ".dat", "7,\"Qeynos\"\r\n\"\",0\r\n");
    game.File("Broken", ".hst", "\"Skill\",\"Sun Dec 13 10:00:00 2026\",\"Baking\",\"x\"\r\n");
    game.Log("Veteran");
    // A year of moments a minute apart before the week, then this week's,
    // many more than one block of the file's end holds.
    HistoryRecords history;
    for (long long minute = 365LL * 24 * 60; minute > 8LL * 24 * 60; minute -= 60)
        history.push_back(Skill(minute * 60, "Fishing", 1));
    for (long long minute = 3000; minute > 0; --minute)
        history.push_back(Skill(minute * 60, minute % 3 ? "Tailoring" : "Baking", 1));
    game.File("Veteran", ".hst", HistoryFileBytes(history));
    ASSERT_GT(HistoryFileBytes(history).size(), 3u << 16);

    std::map<std::string, OverviewRow> rows;
    for (OverviewRow& row : game.Overview())
        rows[row.CharName] = std::move(row);
    ASSERT_EQ(rows.size(), 3u);

    const OverviewRow& fresh = rows["Fresh"];
    EXPECT_FALSE(fresh.level);
    EXPECT_TRUE(fresh.lastPlayedFromLog);
    EXPECT_FALSE(fresh.lastPlayed.empty());
    EXPECT_EQ(fresh.weekTopSkill, "");
    EXPECT_EQ(fresh.problem, "");

    const OverviewRow& broken = rows["Broken"];
    EXPECT_EQ(broken.level, 7);
    EXPECT_NE(broken.problem.find("Skills_48_Broken.hst"), std::string::npos) << broken.problem;

    const OverviewRow& veteran = rows["Veteran"];
    EXPECT_EQ(veteran.weekTopSkill, "Tailoring");
    EXPECT_EQ(veteran.weekTopSkillUps, 2000);
    EXPECT_EQ(veteran.weekPlaySeconds, 2999 * 60);

    const std::string text = OverviewText(game.Overview());
    EXPECT_NE(text.find("Tailoring +2000"), std::string::npos) << text;
    EXPECT_NE(text.find("(log)"), std::string::npos) << text;
}

// This week's play of a character that played today: the moments a fight
// fills between two zones (each minute with experience), and, for a
// character whose counting began this week, all of its time.
TEST(Overview, TheWeekHoldsTodaysPlay) {
    Game game;
    game.Log("Newcomer");
    game.File("Newcomer", ".lvl", "\"1\",\"1800\"\r\n");
    game.File("Newcomer", ".hst",
              HistoryFileBytes({{HistoryRecord::Kind::ZoneEntered, StampBefore(1800), "Qeynos Hills", 0}}));
    game.Log("Returning");
    game.File("Returning", ".lvl", "\"20\",\"90000\"\r\n");
    game.File("Returning", ".hst",
              HistoryFileBytes({Skill(9 * 24 * 3600, "Baking", 5),
                                {HistoryRecord::Kind::ZoneEntered, StampBefore(40 * 60), "Qeynos Hills", 0}}));
    ExperienceData experience;
    experience.levels.push_back({20, 4, 0, 0, 4, 4000, 0});
    for (long long minutes : {35, 25, 15, 5})
        experience.points.push_back({20, StampBefore(minutes * 60), 1000});
    game.File("Returning", ".exp", ExperienceFileBytes(experience));

    std::map<std::string, OverviewRow> rows;
    for (OverviewRow& row : game.Overview())
        rows[row.CharName] = std::move(row);
    EXPECT_EQ(rows["Newcomer"].problem, "");
    EXPECT_EQ(rows["Newcomer"].weekPlaySeconds, 1800);
    EXPECT_EQ(rows["Returning"].problem, "");
    EXPECT_EQ(rows["Returning"].weekPlaySeconds, 35 * 60);
}

// The history is read back a block at a time: a record longer than a block
// is read whole, and every record once.
TEST(Overview, ARecordLongerThanABlockIsReadWholeAndEveryRecordOnce) {
    Game game;
    game.Log("Veteran");
    HistoryRecords history;
    for (long long minute = 600; minute > 0; --minute)
        history.push_back(Skill(minute * 60, "Baking", 1));
    history.insert(history.begin() + 300, Skill(300 * 60 + 30, std::string(200000, 'W'), 1));
    game.File("Veteran", ".hst", HistoryFileBytes(history));
    const std::vector<OverviewRow> rows = game.Overview();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].problem, "");
    EXPECT_EQ(rows[0].weekTopSkill, "Baking");
    EXPECT_EQ(rows[0].weekTopSkillUps, 600);
    EXPECT_EQ(rows[0].weekPlaySeconds, 599 * 60);
}

} // namespace
} // namespace tabrinth
