#include "settings/catalogue.h"
#include "settings/character_names.h"
#include "settings/character_options.h"
#include "settings/program_settings.h"
#include "settings/server_names.h"
#include "test_support.h"
#include "text/error.h"
#include "text/file_names.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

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
    for (const char* name :
         {"eqlog_48_Thornwick.txt", "eqlog_5_Mira.txt", "eqlog_112_Ash_Fall.txt", "eqlog_prelogin.txt", "eqlog.txt",
          "EQLOG_PRELOGIN.TXT", "eqlog_48_Thornwick.bak", "notes.txt", "Ashb.txt"})
        WriteBytes(game / name, "");
    WriteBytes(program / "server.dat", "\"48\",\"Tarren Vale\"\r\n");
    const auto catalogue = ListCharacters(game.path(), program.path());
    // Letter case folded for the order: "eqlog.txt" before "eqlog_...", EQLOG_PRELOGIN among them.
    std::vector<Row> expected = {
        {"eqlog", "00", "Unknown Server (00)"},
        {"Ash_Fall", "112", "Unknown Server (112)"},
        {"Thornwick", "48", "Tarren Vale"},
        {"Mira", "05", "Unknown Server (05)"},
        {"EQLOG_PRELOGIN", "00", "Unknown Server (00)"},
    };
    // Where letter case does not tell names apart (Windows), the two
    // prelogin logs are one file, named as it was first written.
    if (std::distance(std::filesystem::directory_iterator(game.path()), std::filesystem::directory_iterator()) == 8)
        expected.pop_back();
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
    EXPECT_EQ(CountCharacters(program / "gone"), 0u);
    EXPECT_TRUE(ListCharacters(program.path(), program.path()).rows().empty());
}

TEST(ListCharacters, FindsTodaysLogsInTheLogsFolderAfterTheGameFolder) {
    TempDir game, program;
    for (const char* name : {"eqlog_48_Thornwick.txt", "eqlog_Kizant_xegony.txt", "eqlog_Kizant_xegony-09-20-25.txt"})
        WriteBytes(game / name, "");
    for (const char* name : {
             "eqlog_Kizant_xegony.txt",
             "eqlog_Zyra_project1999.txt",
             "eqlog_aldor_Bertox.txt",
             "eqlog_5_Mira.txt", // the old kind, wherever it is
             "EQLOG_Bree_Luclin.TXT",
             // Not a character's log: skipped here, unlike in the game folder.
             "eqlog_Kizant_xegony-09-20-25.txt",
             "eqlog_prelogin.txt",
             "eqlog_Kizant.txt",
             "eqlog_Kiz4nt_xegony.txt",
             "eqlog_Kizant_xeg_ony.txt",
             "eqlog__xegony.txt",
             "eqlog_Kizant_.txt",
             "eqlog.txt",
             "eqlogKizant_xegony.txt",
             "eqlog_Kizant_xegony.bak",
             ".eqlog_Hidden_xegony.txt",
         })
        WriteBytes(game / "Logs" / name, "");
    // Subfolders of Logs are not looked into.
    WriteBytes(game / "Logs" / "Archive" / "eqlog_Old_xegony.txt", "");
    WriteBytes(program / "server.dat", "\"48\",\"Tarren Vale\"\r\n\"project1999\",\"Project 1999\"\r\n");

    const auto catalogue = ListCharacters(game.path(), program.path());
    const std::vector<Row> expected = {
        // The game folder first, as before: a name of neither kind is cut the
        // old way there.
        {"Thornwick", "48", "Tarren Vale"},
        {"xegony-09-20-25", "00", "Unknown Server (00)"},
        {"Kizant", "xegony", "Xegony"},
        // Then the Logs folder, letters folded for the order. A mapped short
        // name gives the server name file's name; any other is shown with its
        // first letter raised, never as an unknown server.
        {"Mira", "05", "Unknown Server (05)"},
        {"aldor", "Bertox", "Bertox"},
        {"Bree", "Luclin", "Luclin"},
        {"Kizant", "xegony", "Xegony"},
        {"Zyra", "project1999", "Project 1999"},
    };
    ASSERT_EQ(Rows(catalogue), expected);
    // The count a found game folder is offered with is the list's, not the
    // number of log files (archives and the pre-login log are no characters).
    EXPECT_EQ(CountCharacters(game.path()), expected.size());
    // Each row keeps the log it came from: the same character in both
    // places gives two rows with two logs.
    EXPECT_EQ(catalogue.Row(2).LogPath, game / "eqlog_Kizant_xegony.txt");
    EXPECT_EQ(catalogue.Row(3).LogPath, game / "Logs" / "eqlog_5_Mira.txt");
    EXPECT_EQ(catalogue.Row(5).LogPath, game / "Logs" / "EQLOG_Bree_Luclin.TXT");
    EXPECT_EQ(catalogue.Row(6).LogPath, game / "Logs" / "eqlog_Kizant_xegony.txt");
    EXPECT_EQ(catalogue.Find("xegony", "Kizant"), &catalogue.Row(2));
}

TEST(ListCharacters, TheLogsFolderNameIsFoundInAnyLetterCase) {
    TempDir game, program;
    WriteBytes(game / "LOGS" / "eqlog_Kizant_xegony.txt", "");
    WriteBytes(game / "logs" / "eqlog_Zyra_xegony.txt", "");
    WriteBytes(game / "Logsx" / "eqlog_Nope_xegony.txt", "");
    WriteBytes(game / "Logs.txt", "");
    const auto catalogue = ListCharacters(game.path(), program.path());
    const std::vector<Row> expected = {{"Kizant", "xegony", "Xegony"}, {"Zyra", "xegony", "Xegony"}};
    EXPECT_EQ(Rows(catalogue), expected);
    EXPECT_EQ(catalogue.Row(0).LogPath, game / "LOGS" / "eqlog_Kizant_xegony.txt");
}

// A name that could reach another file, or that the files cannot hold, never
// becomes a character: its log is passed over and named, and the others are
// listed as usual. A name beyond ASCII is kept as the file system's bytes.
TEST(ListCharacters, PassesOverNamesThatCannotNameFiles) {
    TempDir game, program;
#ifdef _WIN32
    // Windows itself refuses quotes, colons, backslashes and control characters in names.
    const std::vector<std::string> hostile = {"eqlog_48_x..y.txt", "eqlog_48_.txt"};
#else
    const std::vector<std::string> hostile = {"eqlog_48_Bo\"b.txt",   "eqlog_48_a:b.txt",  "eqlog_48_x..y.txt",
                                              "eqlog_48_Tab\tby.txt", "eqlog_48_a\\b.txt", "eqlog_48_.txt"};
#endif
    for (const auto& name : hostile)
        WriteBytes(game.path() / PathFromText(name), "");
    WriteBytes(game.path() / PathFromText("eqlog_48_Zo\xc3\xab.txt"), "");
    WriteBytes(game.path() / PathFromText("eqlog_Zo\xc3\xab_xegony.txt"), "");
    const auto catalogue = ListCharacters(game.path(), program.path());
    const std::vector<Row> expected = {{"Zo\xc3\xab", "48", "Unknown Server (48)"}, {"Zo\xc3\xab", "xegony", "Xegony"}};
    EXPECT_EQ(Rows(catalogue), expected);
    EXPECT_EQ(catalogue.Row(0).LogPath, game.path() / PathFromText("eqlog_48_Zo\xc3\xab.txt"));
    ASSERT_EQ(catalogue.passedOver().size(), hostile.size());
    EXPECT_EQ(CountCharacters(game.path()), 2u);
    for (const auto& log : catalogue.passedOver()) {
        EXPECT_TRUE(std::find(hostile.begin(), hostile.end(), FileNameText(log.log.filename())) != hostile.end());
        EXPECT_TRUE(log.reason.starts_with("the character name cannot ")) << log.reason;
    }
}

TEST(NameProblem, RefusesWhatCouldNameAnotherFile) {
    struct Case {
        const char* name;
        bool fine;
    };
    const Case cases[] = {
        {"Thornwick", true}, {"Ash_Fall", true},       {"Zo\xc3\xab", true}, {"x.y", true},    {"48", true},
        {"", false},         {"x/../../notes", false}, {"..", false},        {"a..b", false},  {"C:x", false},
        {"a\\b", false},     {"Bo\"b", false},         {"Tab\tby", false},   {"a\x7f", false}, {"line\r\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameProblem(c.name).empty(), c.fine) << c.name;
}

TEST(StoredTextProblem, OnlyCrLfLineBreaksInACommentAndNoQuote) {
    EXPECT_EQ(StoredTextProblem("one\r\ntwo \xe9", true), "");
    EXPECT_NE(StoredTextProblem("one\r\ntwo", false), "");
    EXPECT_NE(StoredTextProblem("one\ntwo", true), "");
    EXPECT_NE(StoredTextProblem("one\rtwo", true), "");
    EXPECT_NE(StoredTextProblem("trailing\r", true), "");
    EXPECT_NE(StoredTextProblem("a\tb", true), "");
    EXPECT_NE(StoredTextProblem("say \"hi\"", true), "");
}

TEST(FileNameInLatin1, LatinLettersBecomeOneByteOthersKeepTheirBytes) {
    EXPECT_EQ(FileNameInLatin1("Thornwick"), "Thornwick");
    EXPECT_EQ(FileNameInLatin1("Zo\xc3\xab"), "Zo\xeb");
    EXPECT_EQ(FileNameInLatin1("\xc2\x80\xc3\xbf"), "\x80\xff");
    // Beyond Latin-1, broken UTF-8, or a name already in an 8-bit encoding.
    EXPECT_EQ(FileNameInLatin1("\xd0\x90nna"), "\xd0\x90nna");
    EXPECT_EQ(FileNameInLatin1("Zo\xc3"), "Zo\xc3");
    EXPECT_EQ(FileNameInLatin1("Zo\xeb"), "Zo\xeb");
    EXPECT_EQ(FileNameInLatin1("\xc3\xc3\xab"), "\xc3\xc3\xab");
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

TEST(ResolveServerName, ReadsAMissingFileWithoutMakingIt) {
    TempDir program;
    EXPECT_EQ(ResolveServerName(program.path(), "48"), "Unknown Server (48)");
    EXPECT_FALSE(std::filesystem::exists(program / "server.dat"));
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

TEST(CharacterOptions, ReadsTheStatesInBoxOrder) {
    TempDir data;
    const auto file = data / "Skills_48_Thornwick.cfg";
    EXPECT_EQ(ReadCharacterOptions(file), (OptionStates{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(std::filesystem::exists(file));
    WriteBytes(file, "1\r\n");
    EXPECT_EQ(ReadCharacterOptions(file), (OptionStates{1, 0, 0, 0, 0, 0, 0}));
    // Six records, as earlier versions wrote them: Keep Log off.
    WriteBytes(file, "1\r\n2\r\n7\r\nabc\r\n1.5\r\n2.5\r\n");
    EXPECT_EQ(ReadCharacterOptions(file), (OptionStates{1, 2, 0, 0, 2, 2, 0}));
    EXPECT_EQ(ToRunOptions({1, 2, 0, 0, 2, 2, 0}), (RunOptions{true, true, false, false, true, true, false}));
    WriteCharacterOptions(file, {0, 0, 0, 1, 0, 0, 1});
    EXPECT_EQ(ReadBytes(file), "0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n");
    EXPECT_EQ(ToRunOptions(ReadCharacterOptions(file)), (RunOptions{.Kills = true, .KeepLog = true}));
    // A hand-edited file with both: Clear Log wins.
    EXPECT_EQ(ToRunOptions({1, 0, 0, 0, 0, 0, 1}), (RunOptions{.ClearLog = true}));
}

} // namespace
} // namespace tabrinth
