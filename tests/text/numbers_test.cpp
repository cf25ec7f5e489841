/*
 * Checks the number helpers against fixed expected text: each value is rendered in several forms
 * at Single or Double precision, ValOf reads the number at the start of a text, and the rounding
 * helpers round halves to even and refuse values too wide for their field. Each test is a table of
 * inputs and expected outputs run through one loop, and SCOPED_TRACE or a streamed message names
 * the input that failed.
 */
#include "text/numbers.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tabrinth {
namespace {

// One row of the renderings table; PlainText is checked against the trim column, so it has none of
// its own.
struct Rendering {
    double value;
    Precision precision;
    const char* print;
    const char* str;
    const char* trim;
    const char* two;
};

TEST(NumberRenderings, FollowTheFixedForms) {
    // From the rows: print keeps a sign place (blank or minus) and adds a trailing blank, str
    // keeps only the sign place, trim has neither, and two rounds to a whole number of at least
    // two digits (28.7 gives "29", 1/3 gives "00"); Single keeps seven significant digits, so
    // 12345678 becomes 1.234568E+07, while Double prints it whole.
    const Rendering cases[] = {
        {5, Precision::Double, " 5 ", " 5", "5", "05"},
        {-5, Precision::Double, "-5 ", "-5", "-5", "-05"},
        {0, Precision::Double, " 0 ", " 0", "0", "00"},
        {45.3, Precision::Double, " 45.3 ", " 45.3", "45.3", "45"},
        {28.7, Precision::Single, " 28.7 ", " 28.7", "28.7", "29"},
        {12345678, Precision::Single, " 1.234568E+07 ", " 1.234568E+07", "1.234568E+07", "12345678"},
        {10000000, Precision::Single, " 1E+07 ", " 1E+07", "1E+07", "10000000"},
        {12345678, Precision::Double, " 12345678 ", " 12345678", "12345678", "12345678"},
        {1e15, Precision::Double, " 1E+15 ", " 1E+15", "1E+15", "1000000000000000"},
        {123456789012345, Precision::Double, " 123456789012345 ", " 123456789012345", "123456789012345",
         "123456789012345"},
        {2076064, Precision::Double, " 2076064 ", " 2076064", "2076064", "2076064"},
        {1.0 / 3, Precision::Single, " 0.3333333 ", " 0.3333333", "0.3333333", "00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PrintNumber(c.value, c.precision), c.print);
        EXPECT_EQ(StrText(c.value, c.precision), c.str);
        EXPECT_EQ(TrimText(c.value, c.precision), c.trim);
        EXPECT_EQ(PlainText(c.value, c.precision), c.trim);
        EXPECT_EQ(TwoDigits(c.value), c.two);
    }
}

// Only all-digit text is padded ("7" to "07"); text with any other character, or none, comes back
// unchanged.
TEST(NumberRenderings, TwoDigitsOfTextConvertsOnlyNumbers) {
    EXPECT_EQ(TwoDigits(std::string_view("7")), "07");
    EXPECT_EQ(TwoDigits(std::string_view("12")), "12");
    EXPECT_EQ(TwoDigits(std::string_view("Unknown")), "Unknown");
    EXPECT_EQ(TwoDigits(std::string_view("")), "");
    EXPECT_EQ(TwoDigits(std::string_view("5abc")), "5abc");
}

// Blanks, tabs and LF inside the number are skipped (" 1 2\t3\n4" reads 1234) but CR stops it; an
// exponent with no digits is dropped ("5E+" reads 5); no digits at all reads 0.
TEST(ValOf, ReadsTheNumberAtTheStart) {
    const std::pair<const char*, double> cases[] = {
        {"25)", 25},
        {"48_Name.txt", 48},
        {"20!", 20},
        {"1.234568E+07", 12345680},
        {"Unknown", 0},
        {"", 0},
        {" 1 2\t3\n4", 1234},
        {"-7.5x", -7.5},
        {"+3", 3},
        {"5E", 5},
        {"5E+", 5},
        {"2e3", 2000},
        {".5", 0.5},
        {"-", 0},
        {"\r5", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(ValOf(text), expected) << '"' << text << '"';
}

// Whole numbers are read and written by a shorter way; these sit on either
// side of where it stops.
TEST(ValOf, WholeNumbersOfEveryLengthAndWhatEndsThem) {
    // Twenty nines come out as -1e20, within EXPECT_DOUBLE_EQ's tolerance; a dot or exponent must
    // still be taken ("12.5)", "7E2").
    const std::pair<const char*, double> cases[] = {
        {"123456789012345", 123456789012345},
        {"1234567890123456", 1234567890123456},
        {"-99999999999999999999", -1e20},
        {"0007!", 7},
        {"-12 3", -123},
        {"7\t5", 75},
        {"12.5)", 12.5},
        {"7E2", 700},
        {"7e", 7},
        {"31)", 31},
        {"  -4,", -4},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(ValOf(text), expected) << '"' << text << '"';
}

// Single allows seven digits, so 9999999 prints whole while 16777217 has eight and turns to E
// form, rounded to 1.677722E+07; 2.0000001 rounds to "2"; negative zero loses its sign.
TEST(NumberRenderings, WholeNumbersUpToThePrecisionPrintAsTheyStand) {
    EXPECT_EQ(TrimText(9999999, Precision::Single), "9999999");
    EXPECT_EQ(TrimText(-9999999, Precision::Single), "-9999999");
    EXPECT_EQ(TrimText(999999999999999), "999999999999999");
    EXPECT_EQ(TrimText(-999999999999999), "-999999999999999");
    EXPECT_EQ(TrimText(-1e15), "-1E+15");
    EXPECT_EQ(TrimText(2.0000001, Precision::Single), "2");
    EXPECT_EQ(TrimText(16777217, Precision::Single), "1.677722E+07");
    EXPECT_EQ(PlainText(-0.0), "0");
}

// Only exact halves go to the even neighbour (0.5 to 0, 3.5 to 4); other values round to the
// nearest.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4},
                                               {2.4, 2}, {2.6, 3}, {0.5, 0}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

// The range is checked after rounding and is inclusive at both ends; ToInt32 takes 40000, which a
// sixteen-bit field refuses.
TEST(Rounding, SixteenBitFieldsRefuseValuesOutOfRange) {
    EXPECT_EQ(ToInt16(32767), 32767);
    EXPECT_EQ(ToInt16(-32768), -32768);
    EXPECT_THROW(ToInt16(32767.5), std::out_of_range); // rounds to 32768
    EXPECT_THROW(ToInt16(-32769), std::out_of_range);
    EXPECT_EQ(ToInt32(40000), 40000);
}

} // namespace
} // namespace tabrinth
