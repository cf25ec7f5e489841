#include "text/stamps.h"

#include "text/numbers.h"

#include <cmath>

namespace tabrinth {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t kStampStart = 9; // column 10
constexpr std::size_t kStampLength = 11;
constexpr std::size_t kFirstMessageColumn = 21;
constexpr std::size_t kLastMessageColumn = 29;

std::string_view Cut(std::string_view text, std::size_t first, std::size_t count) {
    if (first >= text.size())
        return {};
    return text.substr(first, count);
}

struct StampParts {
    double day, hour, minute, second;
};

StampParts Split(std::string_view stamp) {
    return {ValOf(Cut(stamp, 0, 2)), ValOf(Cut(stamp, 3, 2)), ValOf(Cut(stamp, 6, 2)), ValOf(Cut(stamp, 9, 2))};
}

} // namespace

std::optional<std::string_view> Stamp(std::string_view line) {
    if (line.size() < kStampStart + kStampLength)
        return std::nullopt;
    std::string_view s = line.substr(kStampStart, kStampLength);
    static constexpr char kPattern[] = "99 99:99:99";
    for (std::size_t i = 0; i < kStampLength; ++i) {
        if (kPattern[i] == '9' ? !IsDigit(s[i]) : s[i] != kPattern[i])
            return std::nullopt;
    }
    return s;
}

std::string_view StampColumns(std::string_view line) { return Cut(line, kStampStart, kStampLength); }

std::size_t MessageAt(std::string_view line, std::string_view phrase) {
    // Only an occurrence starting by column 29 can count, so look no further:
    // chat lines are long and most lines hold no phrase at all.
    std::string_view window = line.substr(0, std::min(line.size(), kLastMessageColumn - 1 + phrase.size()));
    std::size_t found = window.find(phrase);
    if (found == std::string_view::npos)
        return 0;
    std::size_t column = found + 1;
    return column >= kFirstMessageColumn ? column : 0;
}

double SecondsBetween(std::string_view from, std::string_view to) {
    StampParts a = Split(from);
    StampParts b = Split(to);
    if (a.day > b.day)
        a.day = 0;
    b.hour += (b.day - a.day) * 24;
    return (b.second + b.minute * 60 + b.hour * 3600) - (a.second + a.minute * 60 + a.hour * 3600);
}

std::string FormatDuration(std::string_view seconds) {
    double v = ValOf(seconds);
    bool negative = v < 0;
    v = std::fabs(v);
    double hours = std::trunc(RoundHalfEven(v) / 3600);
    double rest = v - hours * 3600;
    double minutes = std::trunc(RoundHalfEven(rest) / 60);
    double secs = rest - minutes * 60;
    std::string digits = PlainText(hours) + TwoDigits(minutes) + TwoDigits(secs);
    // Read back as a number: leading zeros go, then lay out H:MM:SS.
    std::size_t firstNonZero = digits.find_first_not_of('0');
    digits = firstNonZero == std::string::npos ? "" : digits.substr(firstNonZero);
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    std::size_t split = digits.size() - 4;
    return (negative ? "-" : "") + digits.substr(0, split) + ":" + digits.substr(split, 2) + ":" + digits.substr(split + 2);
}

} // namespace tabrinth
