// The per-user settings folder: one level named for the program, and the
// files an earlier version kept a level deeper carried over without loss.
#include "frontend/program_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tabrinth {
namespace {
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
namespace fs = std::filesystem;

TEST(SettingsFolder, EarlierFilesMoveUpAndTheCurrentOnesWin) {
    TempDir dir;
    const fs::path current = dir.path() / "tabrinth";
    const fs::path earlier = current / "tabrinth";
    WriteBytes(earlier / "tabrinth.cfg", "\"C:\\EQ\"\r\n0\r\n0\r\n");
    WriteBytes(earlier / "server.dat", "\"48\",\"Tarren Vale\"\r\n");
    WriteBytes(earlier / "tabrinth-window.ini", "[window]\n");
    // A file the current folder already has is its own: the earlier one stays.
    WriteBytes(current / "server.dat", "\"12\",\"Other\"\r\n");

    CarrySettingsOver(earlier, current);

    EXPECT_EQ(ReadBytes(current / "tabrinth.cfg"), "\"C:\\EQ\"\r\n0\r\n0\r\n");
    EXPECT_EQ(ReadBytes(current / "tabrinth-window.ini"), "[window]\n");
    EXPECT_EQ(ReadBytes(current / "server.dat"), "\"12\",\"Other\"\r\n");
    EXPECT_EQ(ReadBytes(earlier / "server.dat"), "\"48\",\"Tarren Vale\"\r\n");
    EXPECT_FALSE(fs::exists(earlier / "tabrinth.cfg"));

    // Once everything has moved, the earlier folder goes; carrying over
    // again, or from a folder that is not there, changes nothing.
    fs::remove(earlier / "server.dat");
    CarrySettingsOver(earlier, current);
    EXPECT_FALSE(fs::exists(earlier));
    CarrySettingsOver(earlier, current);
    EXPECT_EQ(ReadBytes(current / "tabrinth.cfg"), "\"C:\\EQ\"\r\n0\r\n0\r\n");
}

TEST(SettingsFolder, IsOneFolderNamedForTheProgram) {
#ifndef _WIN32
    TempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    WriteBytes(dir.path() / "tabrinth" / "tabrinth" / "tabrinth.cfg", "\"/games/eq\"\r\n");
#endif
    const fs::path folder = UserSettingsFolder();
    EXPECT_EQ(folder.filename(), "tabrinth");
    EXPECT_NE(folder.parent_path().filename(), "tabrinth") << folder;
    EXPECT_TRUE(fs::is_directory(folder));
#ifndef _WIN32
    EXPECT_EQ(folder, dir.path() / "tabrinth");
    EXPECT_EQ(ReadBytes(folder / "tabrinth.cfg"), "\"/games/eq\"\r\n");
    EXPECT_FALSE(fs::exists(folder / "tabrinth"));
    ::unsetenv("XDG_CONFIG_HOME");
#endif
}

} // namespace
} // namespace tabrinth
