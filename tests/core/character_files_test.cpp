#include "core/character_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {
namespace fs = std::filesystem;
using testing::GameFolder;
using testing::WriteBytes;

constexpr const char* kNine[] = {".dat", ".txt", ".bak", ".kll", ".dth", ".fct", ".cfg", ".lvl", ".zon"};

TEST(DeleteCharacterFiles, DeletesWhatIsThereAndNeverTheLog) {
    GameFolder game;
    WriteBytes(game.log(), "log\r\n");
    WriteBytes(game.eq() / "eqlog_48_Thornwick.bak", "backup\r\n");
    // Only some of the nine, and another character's file beside them.
    for (const char* extension : {".dat", ".kll", ".cfg", ".zon", ".jnl", ".jnt", ".dat.tmp"})
        WriteBytes(game.data(extension), "x");
    WriteBytes(game.eq() / "Tabrinth" / "Skills_48_Mira.dat", "x");

    const auto kept = DeleteCharacterFiles(MakeCharacterFiles(game.eq(), "48", "Thornwick"));

    EXPECT_TRUE(kept.empty());
    for (const char* extension : kNine)
        EXPECT_FALSE(fs::exists(game.data(extension))) << extension;
    // An interrupted run's journal goes with the data it was for.
    for (const char* extension : {".jnl", ".jnt", ".dat.tmp"})
        EXPECT_FALSE(fs::exists(game.data(extension))) << extension;
    EXPECT_TRUE(fs::exists(game.log()));
    EXPECT_TRUE(fs::exists(game.eq() / "eqlog_48_Thornwick.bak"));
    EXPECT_TRUE(fs::exists(game.eq() / "Tabrinth" / "Skills_48_Mira.dat"));
    EXPECT_TRUE(fs::is_directory(game.eq() / "Tabrinth"));
}

TEST(DeleteCharacterFiles, NamesWhatCannotBeDeletedAndGoesOn) {
    GameFolder game;
    for (const char* extension : kNine)
        WriteBytes(game.data(extension), "x");
    // A sheet report that is a folder with something in it cannot be removed.
    fs::remove(game.data(".txt"));
    WriteBytes(game.data(".txt") / "inside", "x");

    const auto kept = DeleteCharacterFiles(MakeCharacterFiles(game.eq(), "48", "Thornwick"));

    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], game.data(".txt"));
    for (const char* extension : kNine) {
        if (std::string(extension) != ".txt") {
            EXPECT_FALSE(fs::exists(game.data(extension))) << extension;
        }
    }
}

} // namespace
} // namespace tabrinth
