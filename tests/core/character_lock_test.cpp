#include "core/character_lock.h"
#include "test_support.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <thread>

namespace tabrinth {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::CrLf;
using testing::GameFolder;
using testing::LogLine;
using testing::ReadBytes;
using testing::WriteBytes;

CharacterFiles FilesOf(const GameFolder& game) { return MakeCharacterFiles(game.eq(), game.server, game.name); }

// A snapshot of every file under a folder, to show that nothing changed.
std::map<fs::path, std::string> Snapshot(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path()] = ReadBytes(entry.path());
    return files;
}

TEST(CharacterLock, ASecondHolderWaitsThenIsRefusedWithASentence) {
    GameFolder game;
    const CharacterFiles files = FilesOf(game);
    {
        const CharacterLock first(files);
        const auto start = std::chrono::steady_clock::now();
        try {
            const CharacterLock second(files, 300ms);
            FAIL() << "two holders at once";
        } catch (const CharacterBusy& e) {
            EXPECT_EQ(e.message(), "another run is using this character");
        }
        EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
        // Another character is not held by it.
        const CharacterLock other(MakeCharacterFiles(game.eq(), game.server, "Mira"), 0ms);
    }
    // Let go at the end of its holder; the file stays for the next one.
    EXPECT_TRUE(fs::is_regular_file(files.lock));
    const CharacterLock again(files, 0ms);
}

TEST(CharacterLock, AWaitingHolderGetsItWhenTheFirstLetsGo) {
    GameFolder game;
    const CharacterFiles files = FilesOf(game);
    auto first = std::make_unique<CharacterLock>(files);
    std::thread release([&] {
        std::this_thread::sleep_for(200ms);
        first.reset();
    });
    EXPECT_NO_THROW(CharacterLock second(files, 10s));
    release.join();
}

// A run on a held character changes nothing, its recovery included.
TEST(CharacterLock, ARunOnAHeldCharacterIsRefusedAndChangesNothing) {
    GameFolder game;
    const std::string log = CrLf({LogLine("24 20:00:00", "You have slain a large rat!")});
    WriteBytes(game.log(), log);
    game.Run({.ClearLog = true, .Kills = true});
    WriteBytes(game.log(), log);
    // A journal an interrupted run left: completing it would change files.
    WriteBytes(game.data(".jnl"), "\"tabrinth-journal\",\"2\"\r\n\"replace\",\"Skills_48_Thornwick.kll\"\r\n");
    WriteBytes(game.data(".kll.tmp"), "\"Gnoll\",\"9\",\"9\"\r\n");
    const auto before = Snapshot(game.eq());

    const CharacterLock other(FilesOf(game));
    EXPECT_THROW(game.Run({.ClearLog = true, .Kills = true}), CharacterBusy);
    EXPECT_THROW(DeleteCharacterFiles(FilesOf(game)), CharacterBusy);
    EXPECT_EQ(Snapshot(game.eq()), before);
}

TEST(CharacterLock, DeletingACharacterRemovesItsLockFileWhileHoldingIt) {
    GameFolder game;
    WriteBytes(game.log(), CrLf({LogLine("24 20:00:00", "You have slain a large rat!")}));
    game.Run();
    ASSERT_TRUE(fs::exists(game.data(".lck")));
    EXPECT_TRUE(DeleteCharacterFiles(FilesOf(game)).empty());
    EXPECT_FALSE(fs::exists(game.data(".dat")));
    EXPECT_FALSE(fs::exists(game.data(".lck")));
    // The next holder makes a new one, and it locks.
    const CharacterLock next(FilesOf(game), 0ms);
    EXPECT_TRUE(fs::exists(game.data(".lck")));
    EXPECT_THROW(CharacterLock(FilesOf(game), 0ms), CharacterBusy);
}

TEST(CharacterLock, HoldersThatRemoveTheLockFileStillHoldItOneAtATime) {
    // Each holder removes the lock file before it lets go, as a deletion
    // does; whoever waited on the removed file must take the new one, never
    // hold the removed one beside another holder.
    GameFolder game;
    const CharacterFiles files = FilesOf(game);
    std::atomic<int> inside = 0;
    std::atomic<bool> overlap = false;
    auto holder = [&] {
        for (int i = 0; i < 40; ++i) {
            const CharacterLock lock(files, 10s);
            if (++inside != 1)
                overlap = true;
            std::this_thread::sleep_for(1ms);
            --inside;
            fs::remove(files.lock);
        }
    };
    std::thread a(holder), b(holder), c(holder);
    a.join();
    b.join();
    c.join();
    EXPECT_FALSE(overlap);
}

} // namespace
} // namespace tabrinth
