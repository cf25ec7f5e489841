#include "core/character_files.h"
#include "core/log_stream.h"
#include "core/run_commit.h"
#include "test_support.h"
#include "text/error.h"
#include "text/files.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {
using testing::GameFolder;
using testing::ReadBytes;
using testing::WriteBytes;
namespace fs = std::filesystem;

struct CommitFixture {
    GameFolder game;
    CharacterFiles files = MakeCharacterFiles(game.eq(), game.server, game.name);
    CommitFixture() { fs::create_directories(files.dataFolder); }
    std::optional<LogTrim> Trim(std::uintmax_t handled) const { return TrimOfLogAsItIs(files.log, handled); }
    void ExpectNothingPending() const {
        for (const auto& leftover : {files.journal, files.journalTail, TemporaryFor(files.sheetData)})
            EXPECT_FALSE(fs::exists(leftover)) << leftover;
    }
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

TEST(RunCommit, ReplacesOutputsAndEmptiesTheHandledPartOfTheLog) {
    CommitFixture f;
    WriteBytes(f.files.sheetData, "old");
    WriteBytes(f.files.log, "handled 1\r\nhandled 2\r\nunfinished");
    CommitRun(f.files, {{f.files.sheetData, "new"}, {f.files.kills, "\"Rat\",\"1\",\"1\"\r\n"}}, f.Trim(22));
    EXPECT_EQ(ReadBytes(f.files.sheetData), "new");
    EXPECT_EQ(ReadBytes(f.files.kills), "\"Rat\",\"1\",\"1\"\r\n");
    EXPECT_EQ(ReadBytes(f.files.log), "unfinished");
    f.ExpectNothingPending();
    // Nothing is pending any more: finishing again changes nothing.
    EXPECT_FALSE(FinishInterruptedRun(f.files));
    EXPECT_EQ(ReadBytes(f.files.log), "unfinished");
}

TEST(RunCommit, ACommittedRunTakesEffectAfterACrash) {
    CommitFixture f;
    WriteBytes(f.files.sheetData, "old");
    WriteBytes(f.files.log, "handled\r\nmore");
    PrepareCommit(f.files, {{f.files.sheetData, "new"}}, f.Trim(9));
    EXPECT_EQ(ReadBytes(f.files.sheetData), "old"); // not yet: the crash came here
    {
        // The game goes on writing, in place.
        NativeFile log = OpenOrThrow(f.files.log, OpenMode::Append, "opened");
        WriteOrThrow(log, f.files.log, " lines the game wrote since\r\n", "test");
    }
    EXPECT_TRUE(FinishInterruptedRun(f.files));
    EXPECT_EQ(ReadBytes(f.files.sheetData), "new");
    EXPECT_EQ(ReadBytes(f.files.log), "more lines the game wrote since\r\n");
    f.ExpectNothingPending();
}

TEST(RunCommit, NeverEmptiesALogTwice) {
    CommitFixture f;
    WriteBytes(f.files.log, "handled\r\n");
    PrepareCommit(f.files, {}, f.Trim(9));
    WriteBytes(f.files.log, "already emptied, then new lines\r\n"); // someone else emptied it
    EXPECT_TRUE(FinishInterruptedRun(f.files));
    EXPECT_EQ(ReadBytes(f.files.log), "already emptied, then new lines\r\n");
}

TEST(RunCommit, LeavesALogReplacedSinceItWasReadAlone) {
    CommitFixture f;
    WriteBytes(f.files.log, "rat\r\nrat\r\n");
    PrepareCommit(f.files, {}, f.Trim(10));
    // Another log with the very same first bytes takes its place.
    WriteBytes(f.game.eq() / "other.txt", "rat\r\nrat\r\ngnoll\r\n");
    fs::rename(f.game.eq() / "other.txt", f.files.log);
    std::vector<std::string> notes;
    EXPECT_TRUE(FinishInterruptedRun(f.files, &notes));
    EXPECT_EQ(ReadBytes(f.files.log), "rat\r\nrat\r\ngnoll\r\n");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("was replaced by another file"), std::string::npos) << notes[0];
    f.ExpectNothingPending();
}

// The states a crash can leave while the log is given its rest back: the
// tail file holds the rest, the log whatever part of it was written back
// and whatever the game wrote since. Every one must come out as the rest
// once, followed by the game's new lines.
TEST(RunCommit, PutsBackTheRestOfTheLogOnceWhereverTheCrashCame) {
    const std::string rest = "[1] You caught a fish!\r\n[2] You caught a fish!\r\n[3] You caught a fish!\r\n";
    const std::string journalV1 = "\"tabrinth-journal\",\"1\"\r\n\"trim\",\"5000\",\"0123456789abcdef\"\r\n"
                                  "\"tail\",\"saved\"\r\n";
    const std::string journalV2 = "\"tabrinth-journal\",\"2\"\r\n"
                                  "\"log\",\"eqlog_48_Thornwick.txt\",\"5000\",\"0123456789abcdef\",\"\",\"\"\r\n"
                                  "\"rest\",\"eqlog_48_Thornwick.txt\",\"1\",\"72\",\"5072\",\"0123456789abcdef\"\r\n";
    const std::string newLine = "[4] You have slain a gnoll!\r\n";
    struct Case {
        const char* what;
        std::string journal;
        std::string log;
        std::string expected;
    };
    const Case cases[] = {
        {"emptied, nothing written back", journalV2, "", rest},
        {"the first line written back", journalV2, rest.substr(0, 24), rest},
        {"half a line written back", journalV2, rest.substr(0, 30), rest},
        {"all written back", journalV2, rest, rest},
        {"all written back, the game wrote on", journalV2, rest + newLine, rest + newLine},
        {"nothing written back, the game wrote", journalV2, newLine, rest + newLine},
        {"half a line written back, the game wrote", journalV2, rest.substr(0, 30) + newLine, rest + newLine},
        {"an earlier version's journal, one line written back", journalV1, rest.substr(0, 24), rest},
        {"an earlier version's journal, the game wrote", journalV1, " goes on\r\n", rest + " goes on\r\n"},
    };
    for (const Case& c : cases) {
        CommitFixture f;
        WriteBytes(f.files.journal, c.journal);
        WriteBytes(f.files.journalTail, rest);
        WriteBytes(f.files.log, c.log);
        EXPECT_TRUE(FinishInterruptedRun(f.files)) << c.what;
        EXPECT_EQ(ReadBytes(f.files.log), c.expected) << c.what;
        f.ExpectNothingPending();
        // A second crash at the same place and a second recovery change nothing.
        EXPECT_FALSE(FinishInterruptedRun(f.files)) << c.what;
    }
}

TEST(RunCommit, LinesWrittenAfterTheRestWasSavedAreKeptToo) {
    CommitFixture f;
    const std::string handled = "handled\r\n";
    WriteBytes(f.files.log, handled + "rest\r\n");
    const LogTrim trim = *f.Trim(9);
    // Stopped after the rest was saved and the journal said so, before the
    // log was emptied; the game wrote another line since.
    WriteBytes(f.files.journalTail, "rest\r\n");
    WriteBytes(f.files.journal, "\"tabrinth-journal\",\"2\"\r\n\"log\",\"eqlog_48_Thornwick.txt\",\"9\",\"" +
                                    trim.fingerprint +
                                    "\",\"\",\"\"\r\n\"rest\",\"eqlog_48_Thornwick.txt\",\"1\",\"6\",\"15\",\"" +
                                    TrimOfLogAsItIs(f.files.log, 15).fingerprint + "\"\r\n");
    {
        NativeFile log = OpenOrThrow(f.files.log, OpenMode::Append, "opened");
        WriteOrThrow(log, f.files.log, "later\r\n", "test");
    }
    EXPECT_TRUE(FinishInterruptedRun(f.files));
    EXPECT_EQ(ReadBytes(f.files.log), "rest\r\nlater\r\n");
}

TEST(RunCommit, ARestLargerThanMemoryBlocksGoesBackWhole) {
    CommitFixture f;
    std::string unfinished(3 * 1024 * 1024 + 17, 'x'); // a long line the game has not ended yet
    WriteBytes(f.files.log, "handled\r\n" + unfinished);
    CommitRun(f.files, {}, f.Trim(9));
    EXPECT_EQ(ReadBytes(f.files.log), unfinished);
}

// Two logs share the character's files (eqlog_05_Mira.txt and
// eqlog_5_Mira.txt): an emptying promised for one is never dropped or done
// on the other.
TEST(RunCommit, AnEmptyingWaitsForItsOwnLog) {
    GameFolder game;
    const fs::path twin = game.eq() / "eqlog_048_Thornwick.txt";
    const CharacterFiles files = MakeCharacterFiles(game.eq(), game.server, game.name, twin);
    const CharacterFiles other = MakeCharacterFiles(game.eq(), game.server, game.name, game.log());
    fs::create_directories(files.dataFolder);
    WriteBytes(twin, "counted\r\n");
    WriteBytes(game.log(), "not counted\r\n");
    PrepareCommit(files, {}, TrimOfLogAsItIs(twin, 9));

    fs::rename(twin, game.eq() / "hidden");
    std::vector<std::string> notes;
    EXPECT_TRUE(FinishInterruptedRun(other, &notes));
    EXPECT_EQ(ReadBytes(game.log()), "not counted\r\n");
    EXPECT_TRUE(PendingTrimOf(other, twin));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("is missing"), std::string::npos) << notes[0];

    // The other log's own run keeps the promise in its journal.
    WriteBytes(game.log(), "counted elsewhere\r\n");
    CommitRun(other, {}, TrimOfLogAsItIs(game.log(), 19));
    EXPECT_EQ(ReadBytes(game.log()), "");
    EXPECT_TRUE(PendingTrimOf(other, twin));

    fs::rename(game.eq() / "hidden", twin);
    EXPECT_TRUE(FinishInterruptedRun(other));
    EXPECT_EQ(ReadBytes(twin), "");
    EXPECT_FALSE(fs::exists(files.journal));
}

TEST(RunCommit, RefusesHostileJournals) {
    const std::string tag = "\"tabrinth-journal\",\"2\"\r\n";
    const std::string fingerprint = "\"0123456789abcdef\"";
    const char* logs[] = {"../precious.txt",
                          "/etc/passwd",
                          "Tabrinth/eqlog_48_Thornwick.txt",
                          "eqlog_48_Someone.txt",
                          "Other/eqlog_48_Thornwick.txt",
                          "eqlog_49_Thornwick.txt",
                          "precious.txt"};
    for (const char* log : logs) {
        CommitFixture f;
        WriteBytes(f.game.eq() / "precious.txt", "keep\r\n");
        WriteBytes(f.files.journal, tag + "\"log\"," + Quoted(log) + ",\"6\"," + fingerprint + ",\"\",\"\"\r\n");
        EXPECT_THROW(FinishInterruptedRun(f.files), Error) << log;
        EXPECT_EQ(ReadBytes(f.game.eq() / "precious.txt"), "keep\r\n") << log;
    }
    const std::string others[] = {
        tag + "\"replace\",\"../precious.txt\"\r\n",
        tag + "\"replace\",\"Skills_48_Thornwick.cfg\"\r\n",
        tag + "\"log\",\"eqlog_48_Thornwick.txt\",\"-6\"," + fingerprint + ",\"\",\"\"\r\n",
        tag + "\"rest\",\"eqlog_48_Thornwick.txt\",\"1\",\"x\",\"1\"," + fingerprint + "\r\n",
        tag + "\"rest\",\"eqlog_48_Thornwick.txt\",\"3\",\"1\",\"1\"," + fingerprint + "\r\n",
        tag + "\"delete\",\"eqlog_48_Thornwick.txt\"\r\n",
        // An earlier version's journal with a count no file can have.
        "\"tabrinth-journal\",\"1\"\r\n\"trim\",\"-6\"," + fingerprint + "\r\n",
        "\"tabrinth-journal\",\"1\"\r\n\"trim\",\"1e300\"," + fingerprint + "\r\n",
        "\"not a journal\"\r\n",
    };
    for (const std::string& journal : others) {
        CommitFixture f;
        WriteBytes(f.game.eq() / "precious.txt", "keep");
        WriteBytes(f.game.eq() / "precious.txt.tmp", "overwrite");
        WriteBytes(f.files.journal, journal);
        EXPECT_THROW(FinishInterruptedRun(f.files), Error) << journal;
        EXPECT_EQ(ReadBytes(f.game.eq() / "precious.txt"), "keep");
    }
}

// A journal kept for an emptying that waits holds nothing else: what a later
// run leaves before its own commit (a half-written temporary, records not
// yet committed) is never taken for part of the earlier run.
TEST(RunCommit, AKeptJournalHoldsOnlyTheEmptyingThatWaits) {
    CommitFixture f;
    WriteBytes(f.files.log, "counted\r\n");
    WriteBytes(f.files.history, "committed\r\n");
    WriteBytes(f.files.historyPending, "run 1\r\n");
    PrepareCommit(f.files, {{f.files.kills, "\"Rat\",\"1\",\"1\"\r\n"}}, f.Trim(9), HistoryAppend{11});
    fs::rename(f.files.log, f.game.eq() / "away");
    FinishInterruptedRun(f.files);
    EXPECT_EQ(ReadBytes(f.files.history), "committed\r\nrun 1\r\n");
    EXPECT_TRUE(PendingTrimOf(f.files, f.files.log));

    // A later run is killed after writing its temporaries, before its journal.
    WriteBytes(TemporaryFor(f.files.kills), "\"Ra");
    WriteBytes(f.files.historyPending, "run 2, never committed\r\n");
    FinishInterruptedRun(f.files);
    EXPECT_EQ(ReadBytes(f.files.kills), "\"Rat\",\"1\",\"1\"\r\n");
    EXPECT_EQ(ReadBytes(f.files.history), "committed\r\nrun 1\r\n");

    fs::rename(f.game.eq() / "away", f.files.log);
    FinishInterruptedRun(f.files);
    EXPECT_EQ(ReadBytes(f.files.log), "");
    EXPECT_FALSE(fs::exists(f.files.journal));
}

// The run counts as committed from the moment its journal is in place:
// whatever fails after that (flushing the folder) must not undo it.
TEST(RunCommit, TellsTheRunItIsCommittedOnceTheJournalIsInPlace) {
    CommitFixture f;
    WriteBytes(f.files.log, "counted\r\n");
    bool told = false;
    PrepareCommit(f.files, {{f.files.sheetData, "new"}}, f.Trim(9), std::nullopt, [&] {
        told = true;
        EXPECT_NE(ReadBytes(f.files.journal).find("Skills_48_Thornwick.dat"), std::string::npos);
    });
    EXPECT_TRUE(told);
}

// The rest file of an emptying under way is gone. While the log was not
// emptied yet, the rest is still in it; once it was, the log is left as it
// stands and the player told, instead of every run failing.
TEST(RunCommit, ARestFileGoneIsTakenAgainFromTheLog) {
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "log emptied already" : "log not emptied yet");
        CommitFixture f;
        const std::string log = "counted\r\nrest\r\n";
        WriteBytes(f.files.log, log);
        std::string fingerprint;
        {
            NativeFile file = OpenOrThrow(f.files.log, OpenMode::Read, "opened");
            fingerprint = FingerprintOfFile(file, f.files.log, log.size());
        }
        WriteBytes(f.files.journal, "\"tabrinth-journal\",\"2\"\r\n\"rest\",\"eqlog_48_Thornwick.txt\",\"1\",\"6\",\"" +
                                        std::to_string(log.size()) + "\"," + Quoted(fingerprint) + "\r\n");
        if (emptied)
            WriteBytes(f.files.log, "re");
        std::vector<std::string> notes;
        EXPECT_TRUE(FinishInterruptedRun(f.files, &notes));
        EXPECT_EQ(ReadBytes(f.files.log), emptied ? "re" : "rest\r\n");
        EXPECT_EQ(notes.size(), emptied ? 1u : 0u);
        f.ExpectNothingPending();
    }
}

TEST(RunCommit, AFailedPreparationLeavesNoTemporaryFiles) {
    CommitFixture f;
    fs::create_directories(TemporaryFor(f.files.kills)); // the second temporary file cannot be made
    WriteBytes(f.files.sheetData, "old");
    EXPECT_THROW(CommitRun(f.files, {{f.files.sheetData, "new"}, {f.files.kills, "x"}}, std::nullopt), Error);
    EXPECT_EQ(ReadBytes(f.files.sheetData), "old");
    EXPECT_FALSE(fs::exists(TemporaryFor(f.files.sheetData)));
    EXPECT_FALSE(fs::exists(f.files.journal));
}

} // namespace
} // namespace tabrinth
