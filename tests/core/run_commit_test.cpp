#include "core/character_files.h"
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
};

TEST(RunCommit, ReplacesOutputsAndEmptiesTheHandledPartOfTheLog) {
    CommitFixture f;
    WriteBytes(f.files.sheetData, "old");
    WriteBytes(f.files.log, "handled 1\r\nhandled 2\r\nunfinished");
    CommitRun(f.files, {{f.files.sheetData, "new"}, {f.files.kills, "\"Rat\",\"1\",\"1\"\r\n"}}, 22);
    EXPECT_EQ(ReadBytes(f.files.sheetData), "new");
    EXPECT_EQ(ReadBytes(f.files.kills), "\"Rat\",\"1\",\"1\"\r\n");
    EXPECT_EQ(ReadBytes(f.files.log), "unfinished");
    for (const auto& leftover : {f.files.journal, f.files.journalTail, TemporaryFor(f.files.sheetData)})
        EXPECT_FALSE(fs::exists(leftover)) << leftover;
    // Nothing is pending any more: finishing again changes nothing.
    EXPECT_FALSE(FinishInterruptedRun(f.files));
    EXPECT_EQ(ReadBytes(f.files.log), "unfinished");
}

TEST(RunCommit, ACommittedRunTakesEffectAfterACrash) {
    CommitFixture f;
    WriteBytes(f.files.sheetData, "old");
    WriteBytes(f.files.log, "handled\r\nmore");
    PrepareCommit(f.files, {{f.files.sheetData, "new"}}, 9);
    EXPECT_EQ(ReadBytes(f.files.sheetData), "old"); // not yet: the crash came here
    WriteBytes(f.files.log, "handled\r\nmore lines the game wrote since\r\n");
    EXPECT_TRUE(FinishInterruptedRun(f.files));
    EXPECT_EQ(ReadBytes(f.files.sheetData), "new");
    EXPECT_EQ(ReadBytes(f.files.log), "more lines the game wrote since\r\n");
    EXPECT_FALSE(fs::exists(f.files.journal));
}

TEST(RunCommit, PutsBackTheRestOfALogEmptiedWhenTheCrashCame) {
    CommitFixture f;
    // The journal of a run stopped right after the log was emptied: the
    // rest it kept is in the tail file, and the game has written on since.
    WriteBytes(f.files.journal, "\"tabrinth-journal\",\"1\"\r\n\"trim\",\"9\",\"0000000000000000\"\r\n"
                                "\"tail\",\"saved\"\r\n");
    WriteBytes(f.files.journalTail, "unfinished line");
    WriteBytes(f.files.log, " goes on\r\nnew line\r\n");
    EXPECT_TRUE(FinishInterruptedRun(f.files));
    EXPECT_EQ(ReadBytes(f.files.log), "unfinished line goes on\r\nnew line\r\n");
    EXPECT_FALSE(fs::exists(f.files.journalTail));
    EXPECT_FALSE(fs::exists(f.files.journal));
}

TEST(RunCommit, NeverEmptiesALogTwice) {
    CommitFixture f;
    WriteBytes(f.files.log, "handled\r\n");
    PrepareCommit(f.files, {}, 9);
    WriteBytes(f.files.log, "already emptied, then new lines\r\n"); // someone else emptied it
    EXPECT_TRUE(FinishInterruptedRun(f.files));
    EXPECT_EQ(ReadBytes(f.files.log), "already emptied, then new lines\r\n");
}

TEST(RunCommit, RefusesAJournalNamingForeignFiles) {
    CommitFixture f;
    WriteBytes(f.game.eq() / "precious.txt", "keep");
    WriteBytes(f.game.eq() / "precious.txt.tmp", "overwrite");
    WriteBytes(f.files.journal, "\"tabrinth-journal\",\"1\"\r\n\"replace\",\"../precious.txt\"\r\n");
    EXPECT_THROW(FinishInterruptedRun(f.files), Error);
    EXPECT_EQ(ReadBytes(f.game.eq() / "precious.txt"), "keep");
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
