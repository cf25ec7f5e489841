#pragma once

#include "text/byte_words.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TABRINTH_SSE2 1
#endif

// The search is asked once a line: a call for each would cost the saving and
// restoring of registers around it, which the compiler does not always see.
#if defined(__GNUC__)
#define TABRINTH_SCAN_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define TABRINTH_SCAN_INLINE __forceinline
#else
#define TABRINTH_SCAN_INLINE inline
#endif

namespace tabrinth {

// Finds the carriage returns, line feeds and NUL bytes of a piece of text in
// order, 64 bytes at a time: one pass over the piece in place of a search
// from every line's start. Only the piece's own bytes are read: its last
// block, when shorter, is copied out first.
class LineEndOrNulScan {
public:
    LineEndOrNulScan(const char* begin, const char* end)
        : begin_(begin), end_(end), block_(begin), mask_(BlockMask(begin)) {}

    // The first CR, LF or NUL at or after p, or end when there is none. p never
    // moves backwards from one call to the next (it may stay).
    TABRINTH_SCAN_INLINE const char* NextFrom(const char* p) {
        if (p - block_ >= 64) {
            block_ = begin_ + ((p - begin_) & ~std::ptrdiff_t{63});
            mask_ = BlockMask(block_);
        }
        // A p before the block (asked again from the same place) has
        // nothing to find up to the block.
        std::uint64_t mask = p > block_ ? mask_ & (~std::uint64_t{0} << (p - block_)) : mask_;
        for (;;) {
            while (mask == 0) {
                block_ += 64;
                if (block_ >= end_)
                    return end_;
                mask = mask_ = BlockMask(block_);
            }
            const char* found = block_ + std::countr_zero(mask);
            if (found >= end_)
                return end_;
            if (IsLineEndOrNul(*found))
                return found;
            mask &= mask - 1; // one of the other low bytes the mask may hold
        }
    }

private:
    // NUL, LF and CR are bytes 0, 10 and 13: bits of one word.
    static constexpr unsigned kSpecialBits = 1u << '\0' | 1u << '\n' | 1u << '\r';
    // For a byte of 13 or less, as the mask finds them.
    static bool IsLineEndOrNul(char c) { return (kSpecialBits >> static_cast<unsigned char>(c)) & 1u; }

    std::uint64_t BlockMask(const char* block) const {
        if (end_ - block >= 64) [[likely]]
            return MaskAt(block);
        char last[64] = {}; // its NULs lie past the end, where nothing is found
        std::memcpy(last, block, static_cast<std::size_t>(end_ - block));
        return MaskAt(last);
    }

    // Bit i is set when byte i of the block is a CR, an LF or a NUL. With
    // SSE2 it is set for every byte up to CR (one comparison in place of
    // three), and NextFrom passes over the others, which a log hardly holds.
    static std::uint64_t MaskAt(const char* block) {
#ifdef TABRINTH_SSE2
        // The four quarters written out: a loop of four (which the compiler
        // keeps at -O2) costs half as much again for every block.
        const __m128i cr = _mm_set1_epi8('\r');
        const auto quarter = [&](int i) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
            const __m128i found = _mm_cmpeq_epi8(_mm_min_epu8(bytes, cr), bytes);
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(found)));
        };
        return quarter(0) | quarter(1) << 16 | quarter(2) << 32 | quarter(3) << 48;
#else
        std::uint64_t mask = 0;
        for (int i = 0; i < 8; ++i) {
            const std::uint64_t word = LoadWord(block + 8 * i);
            // The top bit of each found byte, gathered into the low eight bits.
            const std::uint64_t tops = (BytesEqual(word, '\r') | BytesEqual(word, '\n') | ZeroBytes(word)) >> 7;
            mask |= ((tops * 0x0102040810204080) >> 56) << (8 * i);
        }
        return mask;
#endif
    }

    const char* begin_;
    const char* end_;
    const char* block_;  // where the block of mask_ starts
    std::uint64_t mask_; // the found bytes of that block
};

} // namespace tabrinth
