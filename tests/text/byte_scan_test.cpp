#include "text/byte_scan.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tabrinth {
namespace {

bool IsSpecial(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// Every CR, LF and NUL of text[0, size), as the scan must find them, in order.
std::vector<std::size_t> EverySpecial(const std::string& text, std::size_t size) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < size; ++i)
        if (IsSpecial(text[i]))
            found.push_back(i);
    return found;
}

std::vector<std::size_t> Scanned(const std::string& text, std::size_t size) {
    LineEndOrNulScan scan(text.data(), text.data() + size);
    std::vector<std::size_t> found;
    for (const char* p = text.data();;) {
        const char* next = scan.NextFrom(p);
        if (next == text.data() + size)
            return found;
        found.push_back(static_cast<std::size_t>(next - text.data()));
        p = next + 1;
    }
}

TEST(LineEndOrNulScan, FindsEachCrLfAndNulOnAndAroundTheBlockEdges) {
    // The bytes past the end are read but never found, whatever they are.
    for (std::size_t size : {0, 1, 63, 64, 65, 127, 128, 200}) {
        for (std::size_t at = 0; at < size + 3; ++at) {
            for (char special : {'\r', '\n', '\0'}) {
                SCOPED_TRACE(std::to_string(size) + " " + std::to_string(at) + " " + std::to_string(int{special}));
                std::string text(size + 64, 'a');
                text[size + 1] = '\r';
                text[size + 2] = '\n';
                text[at] = special;
                EXPECT_EQ(Scanned(text, size), EverySpecial(text, size));
            }
        }
    }
}

TEST(LineEndOrNulScan, SkipsAheadFromAnyPointLikeASearch) {
    // Bytes next to the special ones (\t, \v, \f, \x0E, \x8A, \x8D) must not
    // be taken for them.
    std::mt19937 random(7);
    std::string text(1000 + 64, 'x');
    for (char& c : text)
        c = random() % 16 ? 'x' : "ab\r\n\0\t\v\f\x0E\x8A\x8D"[random() % 11];
    LineEndOrNulScan scan(text.data(), text.data() + 1000);
    for (std::size_t from = 0; from < 1000; from += random() % 150) {
        std::size_t expected = from;
        while (expected < 1000 && !IsSpecial(text[expected]))
            ++expected;
        // Asked twice from the same place, when what it finds may lie in a
        // later block.
        for (int again = 0; again < 2; ++again)
            EXPECT_EQ(static_cast<std::size_t>(scan.NextFrom(text.data() + from) - text.data()), expected) << from;
    }
}

} // namespace
} // namespace tabrinth
