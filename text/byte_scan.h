#pragma once

#include "text/byte_words.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TABRINTH_SSE2 1
#endif

namespace tabrinth {

// Finds the carriage returns and NUL bytes of a piece of text in order, 64
// bytes at a time: one pass over the piece in place of a search from every
// line's start. The piece must be followed by 63 bytes that may be read
// (whatever they hold).
class CrOrNulScan {
public:
    static constexpr std::size_t kPadding = 63;

    CrOrNulScan(const char* begin, const char* end) : begin_(begin), end_(end), block_(begin), mask_(MaskAt(begin)) {}

    // The first CR or NUL at or after p, or end when there is none. p never
    // moves backwards from one call to the next.
    const char* NextFrom(const char* p) {
        if (p - block_ >= 64) {
            block_ = begin_ + ((p - begin_) & ~std::ptrdiff_t{63});
            mask_ = MaskAt(block_);
        }
        std::uint64_t mask = mask_ & (~std::uint64_t{0} << (p - block_));
        while (mask == 0) {
            block_ += 64;
            if (block_ >= end_)
                return end_;
            mask = mask_ = MaskAt(block_);
        }
        const char* found = block_ + std::countr_zero(mask);
        return found < end_ ? found : end_;
    }

private:
    // Bit i is set when byte i of the block is a CR or a NUL.
    static std::uint64_t MaskAt(const char* block) {
#ifdef TABRINTH_SSE2
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i nul = _mm_setzero_si128();
        std::uint64_t mask = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
            const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, nul));
            mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(found))) << (16 * i);
        }
        return mask;
#else
        std::uint64_t mask = 0;
        for (int i = 0; i < 8; ++i) {
            const std::uint64_t word = LoadWord(block + 8 * i);
            // The top bit of each found byte, gathered into the low eight bits.
            const std::uint64_t tops = (BytesEqual(word, '\r') | ZeroBytes(word)) >> 7;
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
