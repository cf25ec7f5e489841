/*
 * Runs whole tallies over a made-up game folder and checks the kill, death, faction, zone and data
 * files the run leaves, along with the sheet it prints. TallyGame seeds a level-12 character and
 * writes stamped log lines one minute apart. It can also back-date the statistics files, so a test
 * can tell a rewritten file from an untouched one by its write time. SheetWith builds an expected
 * sheet from the fixed top block plus the sections a test expects. The cases cover counting across
 * two runs with Clear Log, collecting with no section ticked, touching nothing without Clear Log,
 * double quotes in names, a fish count at its largest, and a broken kill file that must stop the
 * run before the log is emptied.
 */
#include "core/generate_run.h"
#include "test_support.h"
#include "text/error.h"
#include "text/numbers.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tabrinth {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::GameFolder;
using testing::LogLine;
using testing::ReadBytes;
using testing::WriteBytes;

// Padding spaces for expected sheet rows; the tests spell out each exact gap, so any change to
// column alignment fails them.
std::string B(std::size_t count) { return std::string(count, ' '); }
// Underline under a section heading; the tests pass the widths the sheet prints: 13, 20 and 14.
std::string Dashes(std::size_t count) { return std::string(count, '-'); }

// Thornwick at level 12 in Highpass Hold, no skills, no fish yet.
struct TallyGame : GameFolder {
    // The first data row holds the level and the zone. The second row's number is the fish count,
    // as the fish-limit test reads it back; at 0 the expected sheets show no fisherman line.
    TallyGame() { WriteBytes(data(".dat"), CrLf({R"(12,"Highpass Hold")", R"("",0)"})); }

    // Replaces the whole log. Message i is stamped 24 20:ii:00, so each line comes exactly 60
    // seconds after the one before, and the zone-time numbers below rely on that. Every call here
    // passes at most six messages, so the minutes stay within one hour.
    void WriteLog(const std::vector<std::string>& messages) const {
        std::vector<std::string> lines;
        for (std::size_t minute = 0; minute < messages.size(); ++minute)
            lines.push_back(LogLine("24 20:" + TwoDigits(static_cast<double>(minute)) + ":00", messages[minute]));
        WriteBytes(log(), CrLf(lines));
    }

    // Dates every statistics file an hour back, so that a rewrite shows.
    void AgeStatisticsFiles() const {
        // Taken from the filesystem clock itself, so the value can go straight to last_write_time
        // with no conversion.
        const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
        // All five files get the same time, so one value captured from .kll serves as the expected
        // time for each of them.
        for (const char* extension : {".kll", ".dth", ".fct", ".zon", ".lvl"})
            fs::last_write_time(data(extension), hourAgo);
    }
    // Reads back the write time; if it still equals the aged value, the run did not rewrite the
    // file.
    fs::file_time_type Written(const char* extension) const { return fs::last_write_time(data(extension)); }
};

// Expected top block of the seeded character's sheet. Index 1 is the level line, which SheetWith
// swaps out; nothing else in it changes in these tests.
const std::vector<std::string> kSheetTop = {
    "Thornwick",         "Level 12", "Tarren Vale",
    "Highpass Hold",     Dashes(13), "",
    "No Skills Known",   "",         "Total Skills:  0 (0 points)",
    "Skill Average: 0 ",
};

// Takes both arguments by value so callers can pass brace lists and temporaries. An empty list
// gives just the top block, which is the sheet of a run that shows no section.
std::vector<std::string> SheetWith(std::vector<std::string> sections, std::string level = "Level 12") {
    std::vector<std::string> lines = kSheetTop;
    lines[1] = std::move(level);
    lines.insert(lines.end(), sections.begin(), sections.end());
    return lines;
}

TEST(TallyRun, TwoRunsWithClearLogAddUpThroughTheFiles) {
    TallyGame game;
    RunOptions options;
    options.ClearLog = true;
    options.Kills = true;
    options.Faction = true;
    options.Fishes = true;

    game.WriteLog({
        "You have slain an orc pawn!",
        "You have slain an orc pawn!",
        "You have been slain by an orc centurion!",
        "Your faction standing with Miners got better.",
        "You caught a fish!",
    });
    game.Run(options);
    // Clear Log empties the log, which is why the second WriteLog holds only what came after.
    EXPECT_EQ(ReadBytes(game.log()), "");
    // Nothing counted before, and no line shows the level yet: the rows wait
    // for it (the sheet's 12 may have been read further on).
    EXPECT_EQ(ReadBytes(game.data(".kll")), CrLf({R"("Orc Pawn","2","Unknown")"}));
    EXPECT_EQ(ReadBytes(game.data(".dth")), CrLf({R"("Orc Centurion","1","Unknown")"}));
    EXPECT_EQ(ReadBytes(game.data(".fct")), CrLf({R"("Miners","1")"}));

    // The second run sees only what the game wrote since. A new level counts
    // for the lines after it, and tells the level of the rows that waited.
    game.WriteLog({
        "You have slain an orc pawn!",
        "You have gained a level! Welcome to level 13!",
        "You have slain a large rat!",
        "You died.",
        "Your faction standing with Miners got better.",
        "You caught a fish!",
    });
    const std::string sheet = game.Run(options);
    // Orc Pawn has 2 from the first run plus the one slain before the level line, giving 3, and
    // its row takes 12, the level just left. Large Rat is slain after the gain, so it gets a new
    // row at 13.
    EXPECT_EQ(ReadBytes(game.data(".kll")), CrLf({R"("Orc Pawn","3","12")", R"("Large Rat","1","13")"}));
    // "You died." counts as a General Death at the new level, while the first run's centurion row
    // now gets 12.
    EXPECT_EQ(ReadBytes(game.data(".dth")), CrLf({R"("Orc Centurion","1","12")", R"("General Death","1","13")"}));
    // One better standing per run: 1 + 1 = 2.
    EXPECT_EQ(ReadBytes(game.data(".fct")), CrLf({R"("Miners","2")"}));

    // Totals and averages: 4 kills over 2 rows average 2, 2 deaths over 2 rows average 1, and a
    // faction total of 2 over its single row averages 2. The two catches, one per run, print as 2
    // fishes.
    EXPECT_EQ(sheet, CrLf(SheetWith(
                         {
                             "",
                             "Awful fisherman (2 fishes)",
                             "",
                             "Monsters killed",
                             Dashes(20),
                             "Orc Pawn" + B(2) + "(12) 3",
                             "Large Rat (13) 1",
                             "",
                             "Total Kills:  4 ",
                             "Kill Average: 2 ",
                             "",
                             "Deaths",
                             Dashes(20),
                             "Orc Centurion (12) 1",
                             "General Death (13) 1",
                             "",
                             "Total Deaths:  2 ",
                             "Death Average: 1 ",
                             "",
                             "Faction Factor",
                             Dashes(14),
                             "Miners" + B(7) + "2",
                             "",
                             "Total Faction Factor:   2 ",
                             "Average Faction Factor: 2 ",
                         },
                         "Level 13")));
    // The printed sheet is also the exact content of the .txt file.
    EXPECT_EQ(ReadBytes(game.data(".txt")), sheet);
}

TEST(TallyRun, ClearLogKeepsCountsInTheFilesWhenNoSectionPrints) {
    TallyGame game;
    WriteBytes(game.data(".kll"), CrLf({R"("Orc Pawn","5","10")"}));
    WriteBytes(game.data(".fct"), CrLf({R"("Miners","3")"}));
    game.WriteLog({
        "You have slain an orc pawn!",
        "You have been slain by an orc centurion!",
        "Your faction standing with Miners got worse.",
    });
    RunOptions collectOnly;
    collectOnly.ClearLog = true;
    // With no section ticked the sheet is only the top block, yet Clear Log still counts the lines
    // into the files.
    EXPECT_EQ(game.Run(collectOnly), CrLf(SheetWith({})));
    EXPECT_EQ(ReadBytes(game.log()), "");
    // The existing row grows from 5 to 6 and keeps its stored level 10.
    EXPECT_EQ(ReadBytes(game.data(".kll")), CrLf({R"("Orc Pawn","6","10")"}));
    // Unlike the first test, a kill table was counted before, so the new death row takes the
    // sheet's level 12 at once instead of Unknown.
    EXPECT_EQ(ReadBytes(game.data(".dth")), CrLf({R"("Orc Centurion","1","12")"}));
    // Got worse takes one off: 3 becomes 2.
    EXPECT_EQ(ReadBytes(game.data(".fct")), CrLf({R"("Miners","2")"}));

    // Ticking the boxes later shows what was counted while they were off.
    RunOptions show;
    show.Kills = true;
    show.Faction = true;
    const std::string sheet = game.Run(show);
    // Found by search because only these rows matter. Clear Log is off for this run, so it adds
    // nothing to the counts.
    EXPECT_NE(sheet.find(CrLf({"Orc Pawn (10) 6"})), std::string::npos) << sheet;
    EXPECT_NE(sheet.find(CrLf({"Orc Centurion (12) 1"})), std::string::npos) << sheet;
    EXPECT_NE(sheet.find(CrLf({"Miners" + B(7) + "2"})), std::string::npos) << sheet;
}

TEST(TallyRun, WithoutClearLogNothingIsCountedAndOnlyPrintedSectionsRewriteTheirFiles) {
    TallyGame game;
    const std::string kills = CrLf({R"("Orc Pawn","5","10")"});
    const std::string factions = CrLf({R"("Miners","3")"});
    WriteBytes(game.data(".kll"), kills);
    WriteBytes(game.data(".fct"), factions);
    // Empty death, zone and level files make all five files exist, so all of them can be
    // back-dated.
    for (const char* extension : {".dth", ".zon", ".lvl"})
        WriteBytes(game.data(extension), "");
    game.WriteLog({
        "You have slain an orc pawn!",
        "You have been slain by an orc centurion!",
        "You died.",
        "Your faction standing with Miners got worse.",
        "You caught a fish!",
    });
    const std::string log = ReadBytes(game.log());
    game.AgeStatisticsFiles();
    const auto aged = game.Written(".kll");

    RunOptions none;
    // Fishes is ticked, but the fish count is still 0, and the expected sheet shows no fish line.
    none.Fishes = true;
    EXPECT_EQ(game.Run(none), CrLf(SheetWith({})));
    // Without Clear Log the log stays byte for byte as it was written.
    EXPECT_EQ(ReadBytes(game.log()), log);
    // No file is rewritten: each one keeps the back-dated time.
    for (const char* extension : {".kll", ".dth", ".fct", ".zon", ".lvl"})
        EXPECT_EQ(game.Written(extension), aged) << extension;
    EXPECT_EQ(ReadBytes(game.data(".kll")), kills);
    EXPECT_EQ(ReadBytes(game.data(".fct")), factions);
    EXPECT_EQ(ReadBytes(game.data(".dth")), "");

    // The sections print the tables as loaded; the empty death table prints
    // no section and leaves its file alone.
    RunOptions show;
    show.Kills = true;
    show.Faction = true;
    EXPECT_EQ(game.Run(show), CrLf(SheetWith({
                                  "",
                                  "Monsters killed",
                                  Dashes(20),
                                  "Orc Pawn (10) 5",
                                  "",
                                  "Total Kills:  5 ",
                                  "Kill Average: 5 ",
                                  "",
                                  "Faction Factor",
                                  Dashes(14),
                                  "Miners" + B(7) + "3",
                                  "",
                                  "Total Faction Factor:   3 ",
                                  "Average Faction Factor: 3 ",
                              })));
    // Printing a section reads the table but leaves the file's bytes as they were.
    EXPECT_EQ(ReadBytes(game.data(".kll")), kills);
    EXPECT_EQ(ReadBytes(game.data(".fct")), factions);
    for (const char* extension : {".dth", ".zon", ".lvl"})
        EXPECT_EQ(game.Written(extension), aged) << extension;
    EXPECT_EQ(ReadBytes(game.log()), log);
}

TEST(TallyRun, ADoubleQuoteInANameFromTheLogIsStoredAsAnApostropheAndReadBack) {
    TallyGame game;
    const std::vector<std::string> hostile = {
        R"(You have slain a "large" rat!)",
        R"(You have been slain by a "large" rat!)",
        R"(You have entered The "Hole".)",
        R"(You have become better at "Swimming"! (12))",
        R"(Your faction standing with the "Guards" got worse.)",
        R"(You have slain "Fippy"!)",
    };
    // Without Clear Log only the zone and the skill are stored.
    game.WriteLog(hostile);
    // Default options, so no Clear Log. The zone line and the skill line still reach the data
    // file, with their quotes turned into apostrophes.
    game.Run({});
    EXPECT_EQ(ReadBytes(game.data(".dat")), CrLf({R"(12,"The 'Hole'")", R"("",0)", R"("'Swimming'",12)"}));

    // Designated initializers must follow the order in which RunOptions declares its members, so
    // these four appear in that order.
    RunOptions options{.ClearLog = true, .Kills = true, .Faction = true, .Time = true};
    // The second run finds the same names in the files and adds to their rows.
    for (int run = 0; run < 2; ++run) {
        game.WriteLog(hostile);
        game.Run(options);
        EXPECT_EQ(ReadBytes(game.log()), "");
    }
    // Nothing counted before and no line shows the level: the sheet's 12
    // may have been read further on, so the rows wait for the level.
    EXPECT_EQ(ReadBytes(game.data(".kll")),
              CrLf({R"("'large' Rat","2","Unknown")", R"("'Fippy'","2","Unknown")"}));
    EXPECT_EQ(ReadBytes(game.data(".dth")), CrLf({R"("'large' Rat","2","Unknown")"}));
    // Two worse standings, one per run, give -2; the leading "the" stays part of the faction name.
    EXPECT_EQ(ReadBytes(game.data(".fct")), CrLf({R"("the 'Guards'","-2")"}));
    // The zone is entered at minute 2 and the last line is at minute 5, so each run adds 180
    // seconds: 360 over two runs.
    EXPECT_EQ(ReadBytes(game.data(".zon")), CrLf({R"("The 'Hole'","360")"}));
    // The data file reads the same as after the first run, so the stored apostrophe form matches
    // the name the later runs produce.
    EXPECT_EQ(ReadBytes(game.data(".dat")), CrLf({R"(12,"The 'Hole'")", R"("",0)", R"("'Swimming'",12)"}));
}

TEST(TallyRun, AFishCountAtItsLargestStaysThereAndStillPrints) {
    TallyGame game;
    // 2147483647 is the largest value a 32-bit int can hold.
    WriteBytes(game.data(".dat"), CrLf({R"(12,"Highpass Hold")", R"("",2147483647)"}));
    game.WriteLog({"You caught a fish!", "You caught something..."});
    const std::string sheet = game.Run({.ClearLog = true, .Fishes = true});
    // Two more catches leave the stored count where it was instead of pushing it past the limit.
    EXPECT_EQ(ReadBytes(game.data(".dat")), CrLf({R"(12,"Highpass Hold")", R"("",2147483647)"}));
    // Searched with a leading space, because the word before "fisherman" does not matter here.
    EXPECT_NE(sheet.find(" fisherman (2147483647 fishes)\r\n"), std::string::npos) << sheet;
}

TEST(TallyRun, ShortKillRecordStopsTheRunBeforeTheLogIsEmptied) {
    TallyGame game;
    // The second record lacks its level field.
    WriteBytes(game.data(".kll"), CrLf({R"("Orc Pawn","5","10")", R"("Bat","2")"}));
    game.WriteLog({"You have slain an orc pawn!"});
    const std::string log = ReadBytes(game.log());
    RunOptions options;
    options.ClearLog = true;
    options.Kills = true;
    testing::RecordingObserver observer;
    try {
        // Calls GenerateRun directly with a recording observer and a fixed clock, and expects it
        // to throw.
        GenerateRun(game.Inputs(options), observer, testing::FixedClock());
        FAIL() << "the run went on over a broken kill file";
    } catch (const Error& e) {
        // The error names the kill file.
        EXPECT_EQ(e.file(), game.data(".kll"));
    }
    // Both the log and the kill file are untouched, so the failure came before anything was
    // written.
    EXPECT_EQ(ReadBytes(game.log()), log);
    EXPECT_EQ(ReadBytes(game.data(".kll")), CrLf({R"("Orc Pawn","5","10")", R"("Bat","2")"}));
}

} // namespace
} // namespace tabrinth
