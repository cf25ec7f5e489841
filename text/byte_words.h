#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace tabrinth {

// Tests on eight bytes at once, for the few checks every log line goes
// through. A word holds the first byte in its lowest bits on any machine.

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;

// The eight bytes from bytes on.
constexpr std::uint64_t LoadWord(const char* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        if (!std::is_constant_evaluated()) {
            std::uint64_t word;
            std::memcpy(&word, bytes, sizeof word); // one load
            return word;
        }
    }
    std::uint64_t word = 0;
    for (unsigned i = 0; i < 8; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return word;
}

// The first eight bytes of a text of eight or more.
constexpr std::uint64_t WordOf(std::string_view text) { return LoadWord(text.data()); }

// The top bit of every zero byte of word, and no other bit (no carry passes
// from one byte to the next).
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The top bit of every byte of word that equals c.
constexpr std::uint64_t BytesEqual(std::uint64_t word, char c) {
    return ZeroBytes(word ^ (kEveryByte * static_cast<unsigned char>(c)));
}

} // namespace tabrinth
