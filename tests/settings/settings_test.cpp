#include "settings/catalogue.h"
#include "settings/character_options.h"
#include "settings/program_settings.h"
#include "settings/server_names.h"
#include "test_support.h"
#include "text/error.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

struct Row {
    std::string name, number, server;
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Row& r) {
        return out << r.name << '|' << r.number << '|' << r.server;
    }
};

std::vector<Row> Rows(const CharacterCatalogue& catalogue) {
    std::vector<Row> rows;
    for (const auto& row : catalogue.rows())
        rows.push_back({row.CharName, row.ServerNumber, row.ServerName});
    return rows;
}

TEST(ListCharacters, SplitsLogNamesIntoCharacterAndServer) {
    TempDir game, program;
    for (const char* name : {"eqlog_48_Thornwick.txt", "eqlog_5_Mira.txt", "eqlog_112_Ash_Fall.txt",
                             "eqlog_prelogin.txt", "eqlog.txt", "EQLOG_PRELOGIN.TXT", "eqlog_48_Thornwick.bak",
                             "notes.txt", "Ashb.txt"})
        WriteBytes(game / name, "");
    WriteBytes(program / "server.dat", "\"48\",\"Tarren Vale\"\r\n");
    const auto catalogue = ListCharacters(game.path(), program.path());
    // Letter case folded for the order: "eqlog.txt" before "eqlog_...", EQLOG_PRELOGIN among them.
    const std::vector<Row> expected = {
        {"eqlog", "00", "Unknown Server (00)"},
        {"Ash_Fall", "112", "Unknown Server (112)"},
        {"Thornwick", "48", "Tarren Vale"},
        {"Mira", "05", "Unknown Server (05)"},
        {"EQLOG_PRELOGIN", "00", "Unknown Server (00)"},
    };
    EXPECT_EQ(Rows(catalogue), expected);
    // Each row remembers its own log, so eqlog_5_Mira.txt is found though its number reads 05.
    EXPECT_EQ(catalogue.Row(3).LogPath, game / "eqlog_5_Mira.txt");
}

TEST(ListCharacters, SameNameOnTwoServersGivesTwoRows) {
    TempDir game, program;
    WriteBytes(game / "eqlog_48_Thornwick.txt", "");
    WriteBytes(game / "eqlog_12_Thornwick.txt", "");
    const auto rows = Rows(ListCharacters(game.path(), program.path()));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, "12");
    EXPECT_EQ(rows[1].number, "48");
}

TEST(ListCharacters, MissingFolderIsAClearError) {
    TempDir program;
    EXPECT_THROW(ListCharacters(program / "gone", program.path()), Error);
    EXPECT_TRUE(ListCharacters(program.path(), program.path()).rows().empty());
}

TEST(FileNameLess, FoldsLettersThenComparesBytes) {
    EXPECT_TRUE(FileNameLess("eqlog.txt", "eqlog_112_Ash_Fall.txt"));
    EXPECT_TRUE(FileNameLess("Ash_Fall", "Ashb"));
    EXPECT_TRUE(FileNameLess("ABC", "abc"));
    EXPECT_FALSE(FileNameLess("abc", "ABC"));
    EXPECT_TRUE(FileNameLess("abc", "ABD"));
}

TEST(ResolveServerName, ReadsFieldsOneAtATime) {
    const struct {
        const char* name;
        const char* file;
        const char* expected;
    } cases[] = {
        {"empty file", "", "Unknown Server (48)"},
        {"one record", "\"48\",\"Tarren Vale\"\r\n", "Tarren Vale"},
        {"first matching pair wins", "\"12\",\"Elm\"\r\n\"48\",\"First\"\r\n\"48\",\"Second\"\r\n", "First"},
        {"only the number", "\"48\"\r\n", "Unknown Server (48)"},
        {"unquoted with blanks", " 48 , Tarren Vale \r\n", "Tarren Vale"},
        {"048 is not 48", "\"048\",\"Elm\"\r\n", "Unknown Server (48)"},
        {"a name equal to the number matches too", "\"12\",\"48\",\"Odd\"\r\n", "Odd"},
    };
    for (const auto& c : cases) {
        TempDir program;
        WriteBytes(program / "server.dat", c.file);
        EXPECT_EQ(ResolveServerName(program.path(), "48"), c.expected) << c.name;
    }
}

TEST(ResolveServerName, CreatesAMissingFileEmpty) {
    TempDir program;
    EXPECT_EQ(ResolveServerName(program.path(), "48"), "Unknown Server (48)");
    EXPECT_EQ(ReadBytes(program / "server.dat"), "");
    AppendServerName(program.path(), "48", "Tarren Vale");
    EXPECT_EQ(ResolveServerName(program.path(), "48"), "Tarren Vale");
    EXPECT_THROW(AppendServerName(program.path(), "12", "Bad \"name\""), Error);
    EXPECT_EQ(ReadBytes(program / "server.dat"), "\"48\",\"Tarren Vale\"\r\n");
}

TEST(Settings, StoresTheGameFolderInTheFirstRecord) {
    TempDir program;
    EXPECT_EQ(LoadStoredDirectory(program.path()), std::nullopt);
    EXPECT_EQ(ReadBytes(program / "tabrinth.cfg"), "");
    WriteSettings(program.path(), "/games/eq", 1, 0);
    EXPECT_EQ(ReadBytes(program / "tabrinth.cfg"), "\"/games/eq\"\r\n1\r\n0\r\n");
    EXPECT_EQ(LoadStoredDirectory(program.path()), std::filesystem::path("/games/eq"));
    WriteSettings(program.path(), "/games/eq");
    EXPECT_EQ(ReadBytes(program / "tabrinth.cfg"), "\"/games/eq\"\r\n");
}

TEST(CharacterOptions, ReadsSixStatesInBoxOrder) {
    TempDir data;
    const auto file = data / "Skills_48_Thornwick.cfg";
    EXPECT_EQ(ReadCharacterOptions(file), (OptionStates{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(std::filesystem::exists(file));
    WriteBytes(file, "1\r\n");
    EXPECT_EQ(ReadCharacterOptions(file), (OptionStates{1, 0, 0, 0, 0, 0}));
    WriteBytes(file, "1\r\n2\r\n7\r\nabc\r\n1.5\r\n2.5\r\n");
    EXPECT_EQ(ReadCharacterOptions(file), (OptionStates{1, 2, 0, 0, 2, 2}));
    EXPECT_EQ(ToRunOptions({1, 2, 0, 0, 2, 2}), (RunOptions{true, true, false, false, true, true}));
    WriteCharacterOptions(file, {1, 0, 0, 1, 0, 0});
    EXPECT_EQ(ReadBytes(file), "1\r\n0\r\n0\r\n1\r\n0\r\n0\r\n");
}

} // namespace
} // namespace tabrinth
