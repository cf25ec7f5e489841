/*
 * Checks the data file format both ways: RecordWriter builds comma-separated records that end in
 * CR LF, FieldReader reads such bytes back as one stream of fields whatever the line breaks and
 * reports errors with the file name and line, and ReportWriter lays text out in columns. Readers
 * are built over a byte string and a file name, and each field read moves them on, so the error
 * tests first read the fields before the bad one.
 */
#include "text/error.h"
#include "text/records.h"
#include "text/report_line.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace tabrinth {
namespace {

// Reads every field as text until AtEnd; empty input gives an empty list without a single read.
std::vector<std::string> AllFields(std::string_view bytes) {
    FieldReader reader(bytes, "test.dat");
    std::vector<std::string> fields;
    while (!reader.AtEnd())
        fields.push_back(reader.Text());
    return fields;
}

// Text is quoted even when it holds digits ("118"); only Number writes a bare value, and EndRecord
// adds CR LF with no trailing comma.
TEST(RecordWriter, WritesQuotedTextBareNumbersAndCrLf) {
    RecordWriter records;
    records.Number(19).Text("Highpass Hold").EndRecord();
    records.Text("Orc Centurion").Text("118").Text("6").EndRecord();
    records.Text("1H Slashing").Number(-1).EndRecord();
    EXPECT_EQ(records.bytes(), "19,\"Highpass Hold\"\r\n\"Orc Centurion\",\"118\",\"6\"\r\n\"1H Slashing\",-1\r\n");
}

// The format has no escape for a quote, so a text holding one would end early when read back; the
// writer throws Error instead.
TEST(RecordWriter, RefusesATextItCouldNotReadBack) {
    RecordWriter records;
    EXPECT_THROW(records.Text("say \"hi\""), Error);
}

// Line ends never close a record: empty and blank-only lines are skipped, but a comma before a
// line end still yields an empty field ("5,\r\n" gives "5", "").
TEST(FieldReader, ReadsFieldsAsOneStream) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> fields;
    } cases[] = {
        {"comma inside quotes", "\"a, b\",1\r\n", {"a, b", "1"}},
        {"quoted field over lines", "\"line one\r\nline two\",0\r\n", {"line one\r\nline two", "0"}},
        {"blanks around a number", "\"-- Combat Skills --\", 0 \r\n", {"-- Combat Skills --", "0"}},
        {"text after the closing quote is skipped", "\"a\"junk,\"b\"\r\n", {"a", "b"}},
        {"fields across line ends", "1,\"Zone\"\r\n\"\",0\r\n", {"1", "Zone", "", "0"}},
        {"empty lines between records", "1,\"Zone\"\r\n\r\n\"\",0\r\n\r\n  \r\n", {"1", "Zone", "", "0"}},
        {"empty field at a line end", "5,\r\n6\r\n", {"5", "", "6"}},
        {"no final line end", "\"a\",7", {"a", "7"}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AllFields(c.bytes), c.fields) << c.name;
}

TEST(FieldReader, ReadingPastTheEndNamesTheFileAndLine) {
    const std::string bytes = "19,\"Zone\"\r\n";
    FieldReader reader(bytes, "Skills_48_Thornwick.dat");
    reader.Text();
    reader.Text();
    try {
        reader.Text();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.file(), "Skills_48_Thornwick.dat");
        EXPECT_EQ(e.line(), 2);
    }
}

TEST(FieldReader, AQuoteInsideAnUnquotedFieldIsAnError) {
    const std::string bytes = "1,\"Zone\"\r\n\"\",0\r\nOff\"ense,5\r\n";
    FieldReader reader(bytes, "x.dat");
    for (int i = 0; i < 4; ++i)
        reader.Text();
    try {
        reader.Text();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.line(), 3);
    }
}

TEST(FieldReader, SixteenBitFieldsOutOfRangeFailWithTheirLine) {
    const std::string bytes = "1,\"Zone\"\r\n\"\",0\r\n\"Fishing\",40000\r\n";
    FieldReader reader(bytes, "x.dat");
    for (int i = 0; i < 5; ++i)
        reader.Text();
    try {
        reader.Int16();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.line(), 3);
    }
}

// PadTo(n) adds blanks so the next item starts in column n: "   Offense" is 10 wide, so PadTo(12)
// adds one blank; columns are counted from the last line end, so "lines" (5 wide) gets two blanks
// before column 8.
TEST(ReportWriter, ComposesItemsAndPadsToColumns) {
    std::ostringstream out;
    ReportWriter report(out);
    report.Text("   ").Text("Offense").PadTo(12).Text(":").Number(100).EndLine();
    report.Text("   ").Text("Offense").PadTo(11).Text(":").EndLine(); // already in column 11: nothing added
    report.Text("abcdefghijkl").PadTo(5).Text("x").EndLine();         // past column 5: goes on on a new line
    report.Text("a").Blanks(3).Dashes(2).EndLine();
    report.EmptyLine();
    report.Text("two\r\nlines").PadTo(8).Text("|").EndLine();
    EXPECT_EQ(out.str(),
              "   Offense : 100 \r\n   Offense:\r\nabcdefghijkl\r\n    x\r\na   --\r\n\r\ntwo\r\nlines  |\r\n");
}

} // namespace
} // namespace tabrinth
