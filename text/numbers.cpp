#include "text/numbers.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tabrinth {
namespace {

// Digits with "-" for negatives and no blanks: whole values without a point,
// fractions with as many digits as they need, exponent form from 1E+07
// (single) or 1E+15 (double) on.
std::string Digits(double value, Precision precision) {
    if (value == 0 || std::isnan(value))
        return "0";
    int significant = 15;
    double wholeLimit = 1e15;
    if (precision == Precision::Single) {
        value = static_cast<float>(value);
        significant = 7;
        wholeLimit = 1e7;
    }
    char buffer[64];
    // A whole number with no more digits than the precision keeps prints as
    // it stands, with neither rounding nor exponent: the counters and
    // seconds a run keeps rewriting take this way.
    if (std::fabs(value) < wholeLimit && value == std::trunc(value)) {
        auto whole = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        return std::string(buffer, whole.ptr);
    }
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significant);
    std::string text(buffer, result.ptr);
    auto e = text.find('e');
    if (e != std::string::npos)
        text[e] = 'E';
    return text;
}

} // namespace

std::string PlainText(double value, Precision precision) { return Digits(value, precision); }

std::string TrimText(double value, Precision precision) { return Digits(value, precision); }

std::string StrText(double value, Precision precision) {
    std::string digits = Digits(value, precision);
    return digits.front() == '-' ? digits : " " + digits;
}

std::string PrintNumber(double value, Precision precision) { return StrText(value, precision) + " "; }

std::string TwoDigits(double value) {
    double whole = RoundHalfEven(value);
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(whole), std::chars_format::fixed, 0);
    std::string digits(buffer, result.ptr);
    if (digits.size() < 2)
        digits.insert(0, 1, '0');
    return whole < 0 ? "-" + digits : digits;
}

std::string TwoDigits(std::string_view text) {
    if (!IsNumeric(text))
        return std::string(text);
    return TwoDigits(ValOf(text));
}

namespace {

bool Ignored(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Scans a number from position i of text (ignored characters skipped) into
// out, leaving i after the last character that belonged to it.
void ScanNumber(std::string_view text, std::size_t& i, std::string& out) {
    auto peek = [&]() -> char {
        while (i < text.size() && Ignored(text[i]))
            ++i;
        return i < text.size() ? text[i] : '\0';
    };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    char c = peek();
    if (c == '+' || c == '-') {
        out += c;
        ++i;
    }
    bool anyDigit = false;
    while (isDigit(c = peek())) {
        out += c;
        ++i;
        anyDigit = true;
    }
    if (peek() == '.') {
        out += '.';
        ++i;
        while (isDigit(c = peek())) {
            out += c;
            ++i;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return;
    c = peek();
    if (c == 'E' || c == 'e') {
        // The exponent only counts when digits follow it.
        std::size_t save = i;
        std::string exponent = "e";
        ++i;
        c = peek();
        if (c == '+' || c == '-') {
            exponent += c;
            ++i;
        }
        bool expDigit = false;
        while (isDigit(c = peek())) {
            exponent += c;
            ++i;
            expDigit = true;
        }
        if (expDigit)
            out += exponent;
        else
            i = save;
    }
}

double Parse(const std::string& number) {
    if (number.empty())
        return 0;
    const char* first = number.data();
    if (*first == '+')
        ++first;
    double value = 0;
    auto result = std::from_chars(first, number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        bool negative = *first == '-';
        return number.find("e-") != std::string::npos ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    if (result.ec != std::errc())
        return 0;
    return value;
}

// Digits alone (after a sign and any blanks), up to a character that cannot
// continue a number: the texts a run reads most, read without a copy. Gives
// false when the text needs the full rules.
bool PlainWholeNumber(std::string_view text, double& value) {
    std::size_t i = 0;
    while (i < text.size() && Ignored(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const std::size_t first = i;
    long long whole = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first < 15)
        whole = whole * 10 + (text[i++] - '0');
    if (i == first)
        return false;
    if (i < text.size()) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || Ignored(c) || c == '.' || c == 'E' || c == 'e')
            return false;
    }
    value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    return true;
}

} // namespace

double ValOf(std::string_view text) {
    double value;
    if (PlainWholeNumber(text, value))
        return value;
    std::string number;
    std::size_t i = 0;
    ScanNumber(text, i, number);
    return Parse(number);
}

bool IsNumeric(std::string_view text) {
    std::string number;
    std::size_t i = 0;
    ScanNumber(text, i, number);
    if (number.empty() || number.find_first_of("0123456789") == std::string::npos)
        return false;
    while (i < text.size() && (Ignored(text[i]) || text[i] == '\r'))
        ++i;
    return i == text.size();
}

double RoundHalfEven(double value) {
    double floorValue = std::floor(value);
    double diff = value - floorValue;
    if (diff > 0.5)
        return floorValue + 1;
    if (diff < 0.5)
        return floorValue;
    return std::fmod(floorValue, 2.0) == 0 ? floorValue : floorValue + 1;
}

std::int16_t ToInt16(double value) {
    double rounded = RoundHalfEven(value);
    if (!(rounded >= -32768 && rounded <= 32767))
        throw std::out_of_range("the value " + PlainText(value) + " is outside the range -32768 to 32767");
    return static_cast<std::int16_t>(rounded);
}

std::int32_t ToInt32(double value) {
    double rounded = RoundHalfEven(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw std::out_of_range("the value " + PlainText(value) + " is outside the range of a 32-bit count");
    return static_cast<std::int32_t>(rounded);
}

} // namespace tabrinth
