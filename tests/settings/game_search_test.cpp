#include "settings/game_search.h"
#include "test_support.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

namespace tabrinth {
namespace {

// The search gives up when its time runs out, as it must at a first start;
// a test on a busy machine (Wine, parallel builds) gives it all the time
// it needs, so that what it finds, not how fast, is tested.
constexpr std::chrono::milliseconds kPatient{60000};

using testing::TempDir;
using testing::WriteBytes;
namespace fs = std::filesystem;

void Put(const fs::path& file) {
    fs::create_directories(file.parent_path());
    WriteBytes(file, "");
}

// Whether the two lists name the same folders, in any order and spelling
// (letter case and separators differ on Windows).
::testing::AssertionResult SameFolders(const std::vector<fs::path>& found, const std::vector<fs::path>& expected) {
    auto result = found.size() == expected.size() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    for (const fs::path& folder : expected) {
        std::error_code ec;
        if (std::none_of(found.begin(), found.end(), [&](const fs::path& f) { return fs::equivalent(f, folder, ec); }))
            result = ::testing::AssertionFailure() << "missing " << folder << "; ";
    }
    for (const fs::path& folder : found)
        result << "found " << folder << "; ";
    return result;
}

TEST(HoldsGame, KnowsTheGameByItsProgramOrItsLogs) {
    const struct {
        const char* file;
        bool game;
    } cases[] = {
        {"eqgame.exe", true},
        {"eqlog_48_Thornwick.txt", true},
        {"Logs/eqlog_48_Thornwick.txt", true},
        {"EQLOG_48_THORNWICK.TXT", true},
        {"eqlog.txt", false},
        {"eqlog_48_Thornwick.bak", false},
        {"notes.txt", false},
        {"Logs/Deep/eqlog_48_Thornwick.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir folder;
        Put(folder / c.file);
        EXPECT_EQ(HoldsGame(folder.path()), c.game);
    }
    TempDir folder;
    fs::create_directories(folder / "eqgame.exe"); // a folder of that name is no game
    EXPECT_FALSE(HoldsGame(folder.path()));
    EXPECT_FALSE(HoldsGame(folder / "missing"));
}

// A Linux home with the game in the default Wine prefix, a Lutris prefix, a
// Bottles prefix, Steam's compatibility data and Steam's own library, beside
// folders that are not the game or lie too deep to be looked at.
TEST(FindGameFolders, FindsTheGameInTheWindowsPrefixesOfAHome) {
    TempDir home;
    const fs::path data = home / ".local/share";
    const fs::path wine = home / ".wine/drive_c/users/Public/Daybreak Game Company/Installed Games/EverQuest";
    const fs::path lutris = home / "Games/everquest/drive_c/Program Files (x86)/EverQuest";
    const fs::path bottles = data / "bottles/bottles/EQ/drive_c/Program Files/EverQuest";
    const fs::path proton = data / "Steam/steamapps/compatdata/205710/pfx/drive_c/users/Public/EverQuest";
    const fs::path steam = data / "Steam/steamapps/common/EverQuest";
    Put(wine / "eqgame.exe");
    Put(lutris / "Logs/eqlog_48_Thornwick.txt");
    Put(bottles / "eqlog_05_Mira.txt");
    Put(proton / "eqgame.exe");
    Put(steam / "eqgame.exe");
    Put(home / ".wine/drive_c/Program Files/Notepad/notepad.exe");
    Put(home / ".wine/drive_c/Program Files/A/B/C/EverQuest/eqgame.exe");
    Put(home / "EverQuest/eqgame.exe"); // not in a prefix
    EXPECT_TRUE(SameFolders(FindGameFolders({.home = home.path()}, kPatient), {wine, lutris, bottles, proton, steam}));
    // A data home of its own moves Bottles and Steam with it.
    EXPECT_TRUE(
        SameFolders(FindGameFolders({.home = home.path(), .dataHome = home / "elsewhere"}, kPatient), {wine, lutris}));
    // Steam's usual link to its folder leads to the same games, found once.
    std::error_code linkError;
    fs::create_directories(home / ".steam");
    fs::create_directory_symlink(data / "Steam", home / ".steam/steam", linkError);
    EXPECT_EQ(FindGameFolders({.home = home.path()}, kPatient).size(), 5u);
}

// Windows: the usual install folders of each drive.
TEST(FindGameFolders, FindsTheGameInTheUsualFoldersOfEachDrive) {
    TempDir machine;
    const fs::path c = machine / "C";
    const fs::path d = machine / "D";
    const fs::path daybreak = c / "Users/Public/Daybreak Game Company/Installed Games/EverQuest";
    const fs::path sony = d / "Program Files (x86)/Sony/EverQuest";
    const fs::path steam = d / "Program Files (x86)/Steam/steamapps/common/EverQuest";
    const fs::path unicode = c / "Program Files" / fs::path(u8"EverQuest \u00e9t\u00e9");
    Put(daybreak / "eqgame.exe");
    Put(sony / "Logs/eqlog_48_Thornwick.txt");
    Put(steam / "eqgame.exe");
    Put(unicode / "eqgame.exe");
    Put(c / "Windows/EverQuest/eqgame.exe"); // not a usual install folder
    EXPECT_TRUE(SameFolders(FindGameFolders({.drives = {c, d}}, kPatient), {daybreak, sony, steam, unicode}));
}

TEST(FindGameFolders, NothingToFindGivesNothing) {
    TempDir home;
    EXPECT_TRUE(FindGameFolders({.home = home.path()}).empty());
    EXPECT_TRUE(FindGameFolders({.drives = {home / "missing"}, .home = home / "missing"}).empty());
    // Out of time, the search stops.
    Put(home / ".wine/drive_c/Program Files/EverQuest/eqgame.exe");
    EXPECT_TRUE(FindGameFolders({.home = home.path()}, std::chrono::milliseconds(0)).empty());
}

} // namespace
} // namespace tabrinth
