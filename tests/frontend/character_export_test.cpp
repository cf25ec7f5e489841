#include "frontend/character_export.h"
#include "frontend/user_text.h"
#include "text/file_names.h"

#include <gtest/gtest.h>
#include <map>

namespace tabrinth {
namespace {

// The cells of a CSV table, row by row (quoted cells unquoted).
std::vector<std::vector<std::string>> Cells(const std::string& bytes) {
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"')
                cell += bytes[++i];
            else if (c == '"')
                quoted = false;
            else
                cell += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',' || (c == '\r' && bytes[i + 1] == '\n')) {
            rows.back().push_back(cell);
            cell.clear();
            if (c == '\r') {
                ++i;
                rows.emplace_back();
            }
        } else {
            cell += c;
        }
    }
    rows.pop_back(); // after the last CR LF
    return rows;
}

// Every table with name in each of its text cells from the game or the files.
std::map<std::string, std::vector<std::vector<std::string>>> TablesNaming(const std::string& name,
                                                                          const std::string& number = "2") {
    CharacterData data;
    data.SheetZone = name;
    data.CommentText = name;
    data.skills.UpsertSkill(name, 7);
    data.KillTable.push_back({name, number, "1"});
    data.DeathTable.push_back({name, "1", number});
    data.FactionTable.push_back({name, number});
    data.ZoneTimeTable.push_back({name, number});
    data.LevelTimeTable.push_back({name, "60"});
    data.history.push_back({HistoryRecord::Kind::ZoneEntered, name, name, 0});
    data.Recaps.deaths.push_back({name, name, 1, {name}});
    std::map<std::string, std::vector<std::vector<std::string>>> tables;
    for (const auto& [stem, bytes] : ExportCsvTables({name, "48", name}, data))
        tables[stem] = Cells(bytes);
    return tables;
}

TEST(ExportCsvTables, NamesThatASpreadsheetWouldRunAreWrittenAsText) {
    const struct {
        std::string name;
        std::string cell; // as a spreadsheet reads it, unquoted
    } cases[] = {
        {"=1+1", "'=1+1"},
        {"=HYPERLINK(\"http://x.invalid\",\"Froglok\")", "'=HYPERLINK(\"http://x.invalid\",\"Froglok\")"},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"\t=1+1", "'\t=1+1"},
        {"\r=1+1", "'\r=1+1"},
        {"-", "'-"},
        {"-.", "'-."},
        {"=\xE9", "'=\xC3\xA9"}, // Latin-1 from the files, UTF-8 in the table
        // Harmless as they stand.
        {"Froglok Tad", "Froglok Tad"},
        {"a=1", "a=1"},
        {"'=1", "'=1"},
        {" =1", " =1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tables = TablesNaming(c.name);
        const std::vector<std::string> character = tables.at("character")[1];
        EXPECT_EQ(character[0], c.cell);
        EXPECT_EQ(character[2], c.cell);
        EXPECT_EQ(character[4], c.cell);
        EXPECT_EQ(character[5], c.cell);
        for (const char* stem : {"skills", "kills", "deaths", "faction", "zones", "levels"})
            EXPECT_EQ(tables.at(stem)[1][0], c.cell) << stem;
        EXPECT_EQ(tables.at("history")[1][1], c.cell);
        EXPECT_EQ(tables.at("history")[1][2], c.cell);
        for (std::size_t column : {0, 1, 3})
            EXPECT_EQ(tables.at("recaps")[1][column], c.cell) << "recaps " << column;
    }
}

TEST(ExportCsvTables, NumbersStayNumbersAndOnlyTheyDo) {
    const struct {
        std::string number;
        std::string cell;
    } cases[] = {
        {"-3", "-3"}, // a faction sum
        {"-1.5E+07", "-1.5E+07"},
        {"-.5", "-.5"},
        {"12", "12"},
        {"-3+1", "'-3+1"}, // a cell a hand edit broke is no number
        {"-1E", "'-1E"},
        {"=3", "'=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const auto tables = TablesNaming("Froglok", c.number);
        EXPECT_EQ(tables.at("kills")[1][1], c.cell);
        EXPECT_EQ(tables.at("deaths")[1][2], c.cell);
        EXPECT_EQ(tables.at("faction")[1][1], c.cell);
        EXPECT_EQ(tables.at("zones")[1][1], c.cell);
    }
}

// The share gained on a level: the game's sum where it wrote shares (0.000
// among them when they add up to nothing), an empty cell where it wrote none.
TEST(ExportCsvTables, ALevelWithoutSharesHasAnEmptyShareCell) {
    CharacterData data;
    ExperienceRow classic{10};
    classic.solo = 4;
    ExperienceRow today{11};
    today.group = 2;
    today.figured = 2;
    today.thousandths = 3500;
    ExperienceRow nothing{12};
    nothing.solo = 1;
    nothing.figured = 1;
    data.Experience.levels = {classic, today, nothing};
    std::map<std::string, std::vector<std::vector<std::string>>> tables;
    for (const auto& [stem, bytes] : ExportCsvTables({"Thornwick", "48", "Xegony"}, data))
        tables[stem] = Cells(bytes);
    const auto& rows = tables.at("experience");
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(rows[0][5], "percent gained");
    EXPECT_EQ(rows[1][5], "");
    EXPECT_EQ(rows[2][5], "3.500");
    EXPECT_EQ(rows[3][5], "0.000");
}

TEST(IsoTime, TurnsTheGameStampIntoADateSpreadsheetsRead) {
    const struct {
        const char* stamp;
        const char* iso;
    } cases[] = {
        {"Sat Nov 28 18:00:00 2026", "2026-11-28 18:00:00"},
        {"Wed Apr  4 09:05:07 2002", "2002-04-04 09:05:07"}, // a day padded with a blank
        {"Mon Jan 01 00:00:00 2001", "2001-01-01 00:00:00"},
        {"Fri Dec 31 23:59:59 1999", "1999-12-31 23:59:59"},
        // What cannot be read stays as it is.
        {"", ""},
        {"Sat Nov 28 18:00:00", "Sat Nov 28 18:00:00"},
        {"Sat Foo 28 18:00:00 2026", "Sat Foo 28 18:00:00 2026"},
        {"Sat Nov 32 18:00:00 2026", "Sat Nov 32 18:00:00 2026"},
        {"Sat Nov 28 24:00:00 2026", "Sat Nov 28 24:00:00 2026"},
        {"Sat Nov 28 18:0x:00 2026", "Sat Nov 28 18:0x:00 2026"},
        {"Sat Nov 28 18:00:00 2026 ", "Sat Nov 28 18:00:00 2026 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsoTime(c.stamp), c.iso) << c.stamp;
}

TEST(ExportCsvTables, HistoryTimesAreIsoAndAnUnknownServerIsItsNumber) {
    CharacterData data;
    data.history.push_back({HistoryRecord::Kind::ZoneEntered, "Sat Nov 28 18:00:00 2026", "Cedar Hollow", 0});
    data.history.push_back({HistoryRecord::Kind::ZoneEntered, "not a stamp", "Highpass Hold", 0});
    const struct {
        const char* serverName;
        const char* exported;
    } servers[] = {{"Unknown Server (48)", "48"}, {"Tarren Vale", "Tarren Vale"}};
    for (const auto& server : servers) {
        std::map<std::string, std::vector<std::vector<std::string>>> tables;
        for (const auto& [stem, bytes] : ExportCsvTables({"Thornwick", "48", server.serverName}, data))
            tables[stem] = Cells(bytes);
        EXPECT_EQ(tables.at("character")[1][2], server.exported);
        EXPECT_EQ(tables.at("history")[1][1], "2026-11-28 18:00:00");
        EXPECT_EQ(tables.at("history")[2][1], "not a stamp");
    }
    // JSON keeps the game's stamp and the server name as they were.
    const std::string json = ExportJson({"Thornwick", "48", "Unknown Server (48)"}, data);
    EXPECT_NE(json.find("\"time\": \"Sat Nov 28 18:00:00 2026\""), std::string::npos);
    EXPECT_NE(json.find("\"serverName\": \"Unknown Server (48)\""), std::string::npos);
}

TEST(CsvFilePaths, NameEachTableAfterTheCharacterAndServer) {
    const std::vector<std::pair<std::string, std::string>> tables = {{"skills", ""}, {"history", ""}};
    const auto files = CsvFilePaths("out", {"Thornwick", "05", "Mira Shore"}, tables);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], std::filesystem::path("out") / "Thornwick_05_skills.csv");
    EXPECT_EQ(files[1], std::filesystem::path("out") / "Thornwick_05_history.csv");
}

// A name taken from the log's file name ("eqlog_Zo\u00EB_xegony.txt") is the
// file name's text, UTF-8, not the log's 8-bit text: it is never encoded a
// second time ("Zo\u00C3\u00AB"), in the JSON, in the tables or in the names of
// their files. The game's own text beside it still goes from Latin-1.
TEST(FileNameText, NamesBeyondAsciiAreExportedOnce) {
    const std::string zoe = "Zo\xC3\xAB";
    CharacterData data;
    data.SheetZone = "Caf\xE9";
    const ExportHeader header{zoe, "xegony", "Xegony"};
    const std::string json = ExportJson(header, data);
    EXPECT_NE(json.find("\"name\": \"Zo\xC3\xAB\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"zone\": \"Caf\xC3\xA9\""), std::string::npos) << json;
    EXPECT_EQ(json.find("\xC3\x83"), std::string::npos) << json;
    std::map<std::string, std::vector<std::vector<std::string>>> tables;
    for (const auto& [stem, bytes] : ExportCsvTables(header, data))
        tables[stem] = Cells(bytes);
    EXPECT_EQ(tables.at("character")[1][0], zoe);
    EXPECT_EQ(tables.at("character")[1][4], "Caf\xC3\xA9");
    const auto files = CsvFilePaths("out", header, {{"skills", ""}});
    EXPECT_EQ(files.at(0).filename(), PathFromText(zoe + "_xegony_skills.csv"));
    // An ASCII name's files keep their names.
    EXPECT_EQ(CsvFilePaths("out", {"Thornwick", "48", ""}, {{"skills", ""}}).at(0).filename(),
              std::filesystem::path("Thornwick_48_skills.csv"));

    // A POSIX name that is not UTF-8 keeps every byte, as Latin-1.
    EXPECT_EQ(FileNameToUtf8("Zo\xEB"), "Zo\xC3\xAB");
    EXPECT_EQ(FileNameToUtf8(zoe), zoe);
}

// Columns line up by letters where names of files and the game's text meet,
// and a console gets each as what it is.
TEST(FileNameText, WidthsAndConsoleTextCountLetters) {
    const struct {
        const char* text;
        std::size_t width;
    } widths[] = {{"Thornwick", 9}, {"Zo\xC3\xAB", 3}, {"Caf\xE9", 4}, {"\xE2\x82\xAC" "5", 2}, {"\xC3", 1}, {"", 0}};
    for (const auto& c : widths)
        EXPECT_EQ(TextWidth(c.text), c.width) << c.text;
    EXPECT_EQ(MixedText("Zo\xC3\xAB in Caf\xE9\r\n"), QString::fromUtf8("Zo\xC3\xAB in Caf\xC3\xA9\r\n"));
    EXPECT_EQ(MixedText("\xC3 alone"), QString::fromUtf8("\xC3\x83 alone"));
}

} // namespace
} // namespace tabrinth
