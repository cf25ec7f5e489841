/*
 * Tests the character history. Counting runs over a game log append skill, level, death and zone
 * records to the .hst file, and cutting the log into several runs gives the same file. A malformed
 * history is refused with its file and line, records read back as written, and the history is
 * deleted with the character's other files. Most tests build a GameFolder, write stamped log
 * lines, run it with RunOptions, and compare the bytes read back against CRLF-joined expected
 * lines.
 */
#include "core/character_files.h"
#include "core/generate_run.h"
#include "core/history.h"
#include "test_support.h"
#include "text/error.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {
using testing::CrLf;
using testing::GameFolder;
using testing::LogLine;
using testing::ReadBytes;
using testing::WriteBytes;

const std::vector<std::string> kEvening = {
    LogLine("24 20:00:01", "You have entered Highpass Hold."),
    LogLine("24 20:00:02", "You have become better at Baking! (12)"),
    LogLine("24 20:00:03", "You have slain a large rat!"),
    LogLine("24 20:00:04", "You have gained a level! Welcome to level 2!"),
    LogLine("24 20:00:05", "You have become better at Baking! (13)"),
    LogLine("24 20:00:06", "You have been slain by a gnoll!"),
    LogLine("24 20:00:07", "You LOST a level! You are now level 1."),
    LogLine("24 20:00:08", "You have entered West Karana."),
    LogLine("24 20:00:09", "Your faction standing with Guards of Qeynos got worse."),
    LogLine("24 20:00:10", "You have become better at Swimming! (4)"),
};

// A run with neither ClearLog nor KeepLog writes no history (see ARunThatDoesNotCountAddsNothing),
// so ClearLog is what makes these runs count.
const RunOptions kCounting{.ClearLog = true, .Kills = true, .Time = true};

TEST(History, ACountingRunKeepsSkillsLevelsDeathsAndZonesAsTheyHappened) {
    GameFolder game;
    WriteBytes(game.log(), CrLf(kEvening));
    game.Run(kCounting);
    // Records keep the log's stamp text. Death records carry the capitalised slayer name
    // ("Gnoll"), and level records leave the name empty with the level as their value.
    const std::string t = "Wed Apr 24 20:00:";
    EXPECT_EQ(ReadBytes(game.data(".hst")), CrLf({
                                                "\"Zone\",\"" + t + "01 2002\",\"Highpass Hold\",0",
                                                "\"Skill\",\"" + t + "02 2002\",\"Baking\",12",
                                                "\"Level Gained\",\"" + t + "04 2002\",\"\",2",
                                                "\"Skill\",\"" + t + "05 2002\",\"Baking\",13",
                                                "\"Death\",\"" + t + "06 2002\",\"Gnoll\",0",
                                                "\"Level Lost\",\"" + t + "07 2002\",\"\",1",
                                                "\"Zone\",\"" + t + "08 2002\",\"West Karana\",0",
                                                "\"Skill\",\"" + t + "10 2002\",\"Swimming\",4",
                                            }));
}

// The character's own /who is evidence of its level: where it shows a level
// other than the one the run knew, the history keeps it (the level chart
// steps there), and a /who at the level known adds nothing.
TEST(History, AWhoAtAnotherLevelIsKeptAsTheLevelShown) {
    // Thornwick's first /who at 8 and the /who at 11 after the level gain are kept. The repeated
    // /who at 8 and Brannoc's /who at 30 add nothing.
    GameFolder game;
    WriteBytes(game.log(), CrLf({LogLine("24 20:00:01", "You have slain a large rat!"),
                                 LogLine("24 20:00:02", "[8 Warrior] Thornwick (Human)"),
                                 LogLine("24 20:00:03", "[8 Warrior] Thornwick (Human)"),
                                 LogLine("24 20:00:04", "[30 Warrior] Brannoc (Human)"),
                                 LogLine("24 20:00:05", "You have gained a level! Welcome to level 9!"),
                                 LogLine("24 20:00:06", "[11 Warrior] Thornwick (Human)")}));
    game.Run(kCounting);
    const std::string t = "Wed Apr 24 20:00:";
    EXPECT_EQ(ReadBytes(game.data(".hst")), CrLf({
                                                "\"Level Shown\",\"" + t + "02 2002\",\"\",8",
                                                "\"Level Gained\",\"" + t + "05 2002\",\"\",9",
                                                "\"Level Shown\",\"" + t + "06 2002\",\"\",11",
                                            }));
    // The rat was slain before any /who, yet its row holds 8.
    EXPECT_EQ(ReadBytes(game.data(".kll")), CrLf({R"("Large Rat","1","8")"}));
    // The data file starts with 11, the level the last /who showed.
    EXPECT_EQ(ReadBytes(game.data(".dat")).substr(0, 3), "11,");
}

// However the evening is cut into runs, the history comes out the same.
TEST(History, ASequenceOfCountingRunsWritesWhatOneRunOverTheSameLinesWrites) {
    GameFolder once;
    WriteBytes(once.log(), CrLf(kEvening));
    once.Run(kCounting);
    const std::string expected = ReadBytes(once.data(".hst"));

    // Cuts at 0 and at the full size leave one run's log empty. Cut 4 ends the first part just
    // after the level gain, and cut 7 just after the level loss.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{7}, kEvening.size()}) {
        SCOPED_TRACE("cut after line " + std::to_string(cut));
        GameFolder parts;
        // The iterator pair copies a slice of kEvening, and the cast converts the count to the
        // iterator's signed difference type.
        WriteBytes(parts.log(), CrLf({kEvening.begin(), kEvening.begin() + static_cast<long>(cut)}));
        parts.Run(kCounting);
        // The first run's ClearLog left the log empty, so the second slice is written as a fresh
        // log.
        WriteBytes(parts.log(), CrLf({kEvening.begin() + static_cast<long>(cut), kEvening.end()}));
        parts.Run(kCounting);
        parts.Run(kCounting); // an empty log adds nothing
        EXPECT_EQ(ReadBytes(parts.data(".hst")), expected);
    }
}

// A quote where the stamp belongs is no stamp: the moment is kept without a
// time, and neither Clear Log nor Keep Log is stopped by it, now or later.
TEST(History, AQuoteInsideAStampLeavesTheMomentWithoutATimeAndTheRunGoesOn) {
    // One pass uses ClearLog and one uses KeepLog, and both count.
    for (const RunOptions options : {kCounting, RunOptions{.Kills = true, .Time = true, .KeepLog = true}}) {
        SCOPED_TRACE(options.KeepLog ? "Keep Log" : "Clear Log");
        GameFolder game;
        WriteBytes(game.log(), CrLf({"[Wed Apr 24 20:00:01 20\"2] You have become better at Baking! (12)",
                                     LogLine("24 20:00:02", "You have slain a large rat!")}));
        game.Run(options);
        // Under KeepLog this second run reads the same lines again, yet the expected history still
        // holds one record, so lines already counted are not added twice.
        game.Run(options);
        // The broken stamp leaves the time field empty, and the kill on the second line adds no
        // history record.
        EXPECT_EQ(ReadBytes(game.data(".hst")), "\"Skill\",\"\",\"Baking\",12\r\n");
        EXPECT_EQ(ReadBytes(game.log()).empty(), options.ClearLog);
    }
}

// Whatever a line makes impossible passes that line over, and the player
// learns which line of which log.
TEST(History, AnErrorWhileALineIsHandledNamesTheLogAndTheLine) {
    // Throws on every Kill event and collects each notice, so the test can read what the run
    // reports about the refused line.
    struct Refusing final : RunObserver {
        bool WantsEvents() const override { return true; }
        void Event(const RunEvent& event) override {
            if (event.kind == RunEvent::Kind::Kill)
                throw Error("the kill cannot be kept");
        }
        void Notice(const std::string& text) override { notices.push_back(text); }
        std::vector<std::string> notices;
    } observer;
    GameFolder game;
    WriteBytes(game.log(), CrLf(kEvening));
    // GenerateRun is called directly, not through Run, so this observer and a fixed clock can be
    // passed in.
    GenerateRun(game.Inputs(kCounting), observer, testing::FixedClock());
    EXPECT_EQ(observer.notices, std::vector<std::string>{"eqlog_48_Thornwick.txt, line 3: passed over, as it cannot "
                                                         "be counted (the kill cannot be kept); the rest of the log "
                                                         "was read"});
}

TEST(History, ARunThatDoesNotCountAddsNothing) {
    GameFolder game;
    WriteBytes(game.log(), CrLf(kEvening));
    game.Run({.Kills = true, .Time = true});
    // Without ClearLog or KeepLog no history file is created.
    EXPECT_FALSE(std::filesystem::exists(game.data(".hst")));

    // An existing history is left byte for byte as it was by a run that does not count.
    WriteBytes(game.data(".hst"), "\"Skill\",\"Wed Apr 24 19:00:00 2002\",\"Baking\",11\r\n");
    game.Run({.Kills = true, .Time = true});
    EXPECT_EQ(ReadBytes(game.data(".hst")), "\"Skill\",\"Wed Apr 24 19:00:00 2002\",\"Baking\",11\r\n");
}

TEST(History, AMalformedHistoryIsRefusedWithItsLineAndNothingChanges) {
    struct Case {
        const char* bytes;
        long line;
    };
    // An unknown kind, a non-numeric value, a missing value (reported on the line after the last),
    // an unclosed quote, and a value too large to keep. Each case gives the line its error must
    // name.
    const Case cases[] = {
        {"\"Skill\",\"t\",\"Baking\",11\r\n\"Sneeze\",\"t\",\"\",0\r\n", 2},
        {"\"Skill\",\"t\",\"Baking\",11\r\n\"Skill\",\"t\",\"Baking\",lots\r\n", 2},
        // The record's value is missing where the file ends.
        {"\"Skill\",\"t\",\"Baking\"\r\n", 2},
        {"\"Death\",\"t\r\n", 1},
        {"\"Skill\",\"t\",\"Baking\",1e30\r\n", 1},
    };
    // Whoever reads the history (the charts, the export) refuses it so.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        try {
            // The name passed here is what the Error reports as its file.
            LoadHistory(c.bytes, "Skills_48_Thornwick.hst");
            ADD_FAILURE() << "a malformed history was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.file(), "Skills_48_Thornwick.hst");
            EXPECT_EQ(e.line(), c.line);
        }
    }
    // A run appends to the history without reading it all, but refuses one
    // that does not end with a whole record, and changes nothing.
    GameFolder game;
    WriteBytes(game.log(), CrLf(kEvening));
    // The last record stops inside its time field with no line end.
    const std::string torn = "\"Skill\",\"t\",\"Baking\",11\r\n\"Death\",\"t";
    WriteBytes(game.data(".hst"), torn);
    try {
        game.Run(kCounting);
        ADD_FAILURE() << "a torn history was appended to";
    } catch (const Error& e) {
        EXPECT_EQ(e.file(), game.data(".hst"));
    }
    // The refused run leaves the history, and even the ClearLog log, untouched, and leaves no
    // .hst.new file behind.
    EXPECT_EQ(ReadBytes(game.data(".hst")), torn);
    EXPECT_EQ(ReadBytes(game.log()), CrLf(kEvening));
    EXPECT_FALSE(std::filesystem::exists(game.data(".hst.new")));
}

TEST(History, ReadsBackWhatItWrites) {
    // Includes an empty stamp and empty names, so blank fields must round-trip too.
    const HistoryRecords records = {
        {HistoryRecord::Kind::SkillUp, "Wed Apr 24 20:00:02 2002", "Baking", 12},
        {HistoryRecord::Kind::LevelGained, "Wed Apr 24 20:00:04 2002", "", 60},
        {HistoryRecord::Kind::LevelLost, "", "", 59},
        {HistoryRecord::Kind::Death, "Wed Apr 24 20:00:06 2002", "Falling", 0},
        {HistoryRecord::Kind::ZoneEntered, "Wed Apr 24 20:00:08 2002", "The Plane of Knowledge", 0},
    };
    // Writing the records with HistoryFileBytes and loading them back must give an equal list.
    EXPECT_EQ(LoadHistory(HistoryFileBytes(records), "x.hst"), records);
}

TEST(History, DeleteRemovesIt) {
    GameFolder game;
    WriteBytes(game.log(), CrLf(kEvening));
    game.Run(kCounting);
    ASSERT_TRUE(std::filesystem::exists(game.data(".hst")));
    // An empty result is taken as deletion of every file without failure, and the history is among
    // the files removed.
    EXPECT_TRUE(DeleteCharacterFiles(MakeCharacterFiles(game.eq(), game.server, game.name)).empty());
    EXPECT_FALSE(std::filesystem::exists(game.data(".hst")));
}

} // namespace
} // namespace tabrinth
