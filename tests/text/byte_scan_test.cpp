#include "text/byte_scan.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tabrinth {
namespace {

// Every CR and NUL of text[0, size), as the scan must find them, in order.
std::vector<std::size_t> EveryCrOrNul(const std::string& text, std::size_t size) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < size; ++i)
        if (text[i] == '\r' || text[i] == '\0')
            found.push_back(i);
    return found;
}

std::vector<std::size_t> Scanned(const std::string& text, std::size_t size) {
    CrOrNulScan scan(text.data(), text.data() + size);
    std::vector<std::size_t> found;
    for (const char* p = text.data();;) {
        const char* next = scan.NextFrom(p);
        if (next == text.data() + size)
            return found;
        found.push_back(static_cast<std::size_t>(next - text.data()));
        p = next + 1;
    }
}

TEST(CrOrNulScan, FindsEachCrAndNulOnAndAroundTheBlockEdges) {
    // The bytes past the end are read but never found, whatever they are.
    for (std::size_t size : {0, 1, 63, 64, 65, 127, 128, 200}) {
        for (std::size_t at = 0; at < size + 3; ++at) {
            for (char special : {'\r', '\0'}) {
                SCOPED_TRACE(std::to_string(size) + " " + std::to_string(at) + " " + std::to_string(int{special}));
                std::string text(size + 64, 'a');
                text[size + 1] = '\r';
                text[at] = special;
                EXPECT_EQ(Scanned(text, size), EveryCrOrNul(text, size));
            }
        }
    }
}

TEST(CrOrNulScan, SkipsAheadFromAnyPointLikeASearch) {
    std::mt19937 random(7);
    std::string text(1000 + 64, 'x');
    for (char& c : text)
        c = "ab\r\n\0"[random() % 5];
    CrOrNulScan scan(text.data(), text.data() + 1000);
    for (std::size_t from = 0; from < 1000; from += random() % 150) {
        std::size_t expected = from;
        while (expected < 1000 && text[expected] != '\r' && text[expected] != '\0')
            ++expected;
        EXPECT_EQ(static_cast<std::size_t>(scan.NextFrom(text.data() + from) - text.data()), expected) << from;
    }
}

} // namespace
} // namespace tabrinth
