#include "text/stamps.h"

#include "text/byte_words.h"
#include "text/numbers.h"

#include <cmath>

namespace tabrinth {
namespace {

using namespace stamp_words;

constexpr std::size_t kFirstMessageColumn = 21;
constexpr std::size_t kLastMessageColumn = 29;

std::string_view Cut(std::string_view text, std::size_t first, std::size_t count) {
    if (first >= text.size())
        return {};
    return text.substr(first, count);
}

static_assert(StampPatternAt(WordOf("24 00:41"), kFirstHalf) && StampPatternAt(WordOf("00:41:04"), kSecondHalf));
static_assert(!StampPatternAt(WordOf(" 4 00:41"), kFirstHalf) && !StampPatternAt(WordOf("0A:41:04"), kSecondHalf));
static_assert(!StampPatternAt(WordOf("2/ 00:41"), kFirstHalf) && !StampPatternAt(WordOf("00:41:0:"), kSecondHalf));

struct StampParts {
    double day, hour, minute, second;
};

StampParts Split(std::string_view stamp) {
    // A stamp as Stamp cuts it (nearly every one passed here) is read digit
    // by digit; ValOf gives the same for it and reads anything else.
    if (stamp.size() == kStampLength && StampPatternAt(LoadWord(stamp.data()), kFirstHalf) &&
        StampPatternAt(LoadWord(stamp.data() + 3), kSecondHalf)) {
        auto two = [&](std::size_t at) { return double((stamp[at] - '0') * 10 + (stamp[at + 1] - '0')); };
        return {two(0), two(3), two(6), two(9)};
    }
    return {ValOf(Cut(stamp, 0, 2)), ValOf(Cut(stamp, 3, 2)), ValOf(Cut(stamp, 6, 2)), ValOf(Cut(stamp, 9, 2))};
}

} // namespace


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
    std::string text = negative ? "-" : "";
    text.append(digits, 0, split).append(":").append(digits, split, 2).append(":").append(digits, split + 2);
    return text;
}

} // namespace tabrinth
