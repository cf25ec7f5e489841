#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabrinth {

// Stored cells and report lines render numbers in one of a few fixed forms.
// Single precision keeps 7 significant digits, double precision 15.
enum class Precision { Single, Double };

std::string StrText(double value, Precision precision = Precision::Double);     // " 5", "-5", " 45.3"
std::string PrintNumber(double value, Precision precision = Precision::Double); // " 5 ", "-5 "
std::string TrimText(double value, Precision precision = Precision::Double);    // "5", "-5"
std::string PlainText(double value, Precision precision = Precision::Double);   // "5", "-5"
std::string TwoDigits(double value);                                            // "05", "-05", "45"
std::string TwoDigits(std::string_view text); // numeric text as above, other text unchanged

// The numeric value at the start of a text; blanks, tabs and line feeds are
// ignored anywhere in it. A text without a leading number gives 0.
double ValOf(std::string_view text);

// True when the whole text, blanks aside, is one number.
bool IsNumeric(std::string_view text);

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
double RoundHalfEven(double value);

// Rounds half to even into a 16-bit or 32-bit field; throws std::out_of_range
// when the value does not fit, so callers can name the file and line.
std::int16_t ToInt16(double value);
std::int32_t ToInt32(double value);

} // namespace tabrinth
