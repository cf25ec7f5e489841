#include "settings/catalogue.h"
#include "settings/followed_characters.h"
#include "test_support.h"
#include "text/file_names.h"
#include "text/files.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
namespace fs = std::filesystem;

std::vector<std::string> Names(const CharacterCatalogue& catalogue) {
    std::vector<std::string> names;
    for (const CatalogueRow& row : catalogue.rows())
        names.push_back(row.CharName);
    return names;
}

TEST(KeepRows, AFollowedCharacterWhoseLogIsAwayStaysWhereItsLogListsIt) {
    TempDir game, program;
    for (const char* name : {"eqlog_48_Thornwick.txt", "eqlog_5_Mira.txt"})
        WriteBytes(game / name, "");
    for (const char* name : {"eqlog_Aldren_xegony.txt", "eqlog_Brannoc_xegony.txt", "eqlog_Corwin_xegony.txt"})
        WriteBytes(game / "Logs" / name, "");
    const CharacterCatalogue before = ListCharacters(game.path(), program.path());

    // The game archives Brannoc's and Mira's logs and has not begun the new ones.
    fs::rename(game / "Logs" / "eqlog_Brannoc_xegony.txt", game / "Logs" / "eqlog_Brannoc_xegony-12-13-26.txt");
    fs::remove(game / "eqlog_5_Mira.txt");
    CharacterCatalogue fresh = ListCharacters(game.path(), program.path());
    ASSERT_EQ(Names(fresh), (std::vector<std::string>{"Thornwick", "Aldren", "Corwin"}));

    const std::vector<CatalogueRow> followed{*before.Find("xegony", "Brannoc"), *before.Find("05", "Mira"),
                                             *before.Find("xegony", "Aldren")};
    KeepRows(fresh, followed, game.path());
    // Back where they were, once each, with their logs and server names.
    EXPECT_EQ(Names(fresh), Names(before));
    EXPECT_EQ(fresh.Find("xegony", "Brannoc")->LogPath, game / "Logs" / "eqlog_Brannoc_xegony.txt");
    EXPECT_EQ(fresh.Find("xegony", "Brannoc")->ServerName, "Xegony");
}

TEST(FollowedCharacters, KeptPerGameFolderAndRewrittenWhole) {
    TempDir program;
    const fs::path first = program / "EverQuest";
    const fs::path second = program / "Test Server";
    EXPECT_TRUE(LoadFollowedCharacters(program.path(), first).empty());

    StoreFollowedCharacters(program.path(), first, {{"Brannoc", "xegony"}, {"Thornwick", "48"}});
    StoreFollowedCharacters(program.path(), second, {{"Mira", "05"}});
    const std::string folder = FileNameText(first);
    EXPECT_EQ(ReadBytes(program / kFollowedFileName), "\"Tabrinth followed characters\",\"1\"\r\n"
                                                      "\"follow\",\"" +
                                                          folder +
                                                          "\",\"xegony\",\"Brannoc\"\r\n"
                                                          "\"follow\",\"" +
                                                          folder +
                                                          "\",\"48\",\"Thornwick\"\r\n"
                                                          "\"follow\",\"" +
                                                          FileNameText(second) + "\",\"05\",\"Mira\"\r\n");

    // Unticking forgets in that folder only.
    StoreFollowedCharacters(program.path(), first, {{"Thornwick", "48"}});
    EXPECT_EQ(LoadFollowedCharacters(program.path(), first), (std::set<FollowedKey>{{"Thornwick", "48"}}));
    EXPECT_EQ(LoadFollowedCharacters(program.path(), second), (std::set<FollowedKey>{{"Mira", "05"}}));
    EXPECT_FALSE(fs::exists(TemporaryFor(program / kFollowedFileName)));
}

TEST(FollowedCharacters, NewerFilesAreReadForWhatTheyShareAndOthersFollowNobody) {
    const fs::path game = "/games/EverQuest";
    struct Case {
        const char* bytes;
        std::set<FollowedKey> expected;
    };
    const Case cases[] = {
        // A newer version: a later version number, more fields, records of
        // a kind of its own.
        {"\"Tabrinth followed characters\",\"2\"\r\n"
         "\"follow\",\"/games/EverQuest\",\"xegony\",\"Brannoc\",\"since 2027\"\r\n"
         "\"muted\",\"/games/EverQuest\",\"48\",\"Thornwick\"\r\n",
         {{"Brannoc", "xegony"}}},
        // Hand edits: LF line ends, a blank line, a broken record passed over.
        {"\"Tabrinth followed characters\",\"1\"\n\n\"follow\",\"/games/EverQuest\",\"48\"\n"
         "\"follow\",\"/games/EverQuest\",\"48\",\"Thornwick\"\n",
         {{"Thornwick", "48"}}},
        // Not this file at all, or empty: nobody.
        {"\"/games/EverQuest\"\r\n", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFollowedCharacters(c.bytes, game), c.expected) << c.bytes;

    // Rewriting keeps what a newer version wrote that this one does not
    // know: its header's version, its records of other kinds, and the extra
    // fields of a character still followed. A character no longer followed
    // goes, extra fields and all.
    const std::string newer = FileNameText(game);
    const std::string still = FollowedCharactersBytes(cases[0].bytes, game, {{"Brannoc", "xegony"}, {"Mira", "05"}});
    EXPECT_EQ(still, "\"Tabrinth followed characters\",\"2\"\r\n"
                     "\"muted\",\"/games/EverQuest\",\"48\",\"Thornwick\"\r\n"
                     "\"follow\",\"/games/EverQuest\",\"xegony\",\"Brannoc\",\"since 2027\"\r\n"
                     "\"follow\",\"" + newer + "\",\"05\",\"Mira\"\r\n");
    const std::string rewritten = FollowedCharactersBytes(cases[0].bytes, game, {{"Mira", "05"}});
    EXPECT_EQ(rewritten, "\"Tabrinth followed characters\",\"2\"\r\n"
                         "\"muted\",\"/games/EverQuest\",\"48\",\"Thornwick\"\r\n"
                         "\"follow\",\"" + newer + "\",\"05\",\"Mira\"\r\n");
    EXPECT_EQ(ParseFollowedCharacters(rewritten, game), (std::set<FollowedKey>{{"Mira", "05"}}));
}

} // namespace
} // namespace tabrinth
