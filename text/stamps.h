#pragma once

#include "text/byte_words.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabrinth {

namespace stamp_words {

inline constexpr std::size_t kStampStart = 9; // column 10
inline constexpr std::size_t kStampLength = 11;

// Where a stamp word holds digits ('9') and what the other bytes must be.
struct WordPattern {
    std::uint64_t digits; // 0xFF in each byte that must be a digit
    std::uint64_t others; // the required bytes elsewhere, 0 in the digits
};

constexpr WordPattern PatternOf(std::string_view pattern) {
    WordPattern result{0, 0};
    for (unsigned i = 0; i < 8; ++i) {
        const std::uint64_t byte = static_cast<unsigned char>(pattern[i]);
        if (pattern[i] == '9')
            result.digits |= std::uint64_t{0xFF} << (8 * i);
        else
            result.others |= byte << (8 * i);
    }
    return result;
}

inline constexpr WordPattern kFirstHalf = PatternOf("99 99:99");
inline constexpr WordPattern kSecondHalf = PatternOf("99:99:99");

// A byte is a digit when its top half is 3 and adding 6 keeps it so (no
// carry can leave a byte that passed the first test).
constexpr bool StampPatternAt(std::uint64_t word, WordPattern pattern) {
    constexpr std::uint64_t kTops = 0xF0F0F0F0F0F0F0F0;
    const std::uint64_t digits = word & pattern.digits;
    const std::uint64_t threes = (kEveryByte * 0x30) & pattern.digits;
    const std::uint64_t sixes = (kEveryByte * 0x06) & pattern.digits;
    return (word & ~pattern.digits) == pattern.others && (digits & kTops) == threes &&
           ((digits + sixes) & kTops) == threes;
}
} // namespace stamp_words

// A log line starts with "[Wed Apr 24 00:41:04 2002] ": its stamp is columns
// 10 to 20, "24 00:41:04", when those hold two digits, a blank and a time.
// Every line of a log is asked, so it is inline: "99 99:99:99" is tested as
// two overlapping words of eight bytes, bytes 1-8, then bytes 4-11.
inline std::optional<std::string_view> Stamp(std::string_view line) {
    using namespace stamp_words;
    if (line.size() < kStampStart + kStampLength)
        return std::nullopt;
    const char* s = line.data() + kStampStart;
    if (!StampPatternAt(LoadWord(s), kFirstHalf) || !StampPatternAt(LoadWord(s + 3), kSecondHalf))
        return std::nullopt;
    return std::string_view(s, kStampLength);
}

// Columns 10 to 20 as they stand, without testing the stamp pattern (shorter
// when the line is).
std::string_view StampColumns(std::string_view line);

// The 1-based column where phrase first occurs in line, when that column is
// 21 to 29 (right after the stamp); 0 otherwise. A phrase whose first
// occurrence lies elsewhere does not count, even when a later one would.
std::size_t MessageAt(std::string_view line, std::string_view phrase);

// Seconds from one stamp text to another. A smaller day in `to` means the
// month turned, which is counted as one day from day 0.
double SecondsBetween(std::string_view from, std::string_view to);

// Whole seconds as "H:MM:SS": 3725 gives "1:02:05".
std::string FormatDuration(std::string_view seconds);

} // namespace tabrinth
