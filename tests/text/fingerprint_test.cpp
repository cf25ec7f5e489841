#include "text/fingerprint.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {

// The data folder keeps these values: they are FNV-1a's published ones, and
// bytes mixed in pieces give what they give at once.
TEST(Fingerprint, GivesFnv1aOfTheBytesHoweverTheyAreCut) {
    const struct {
        std::string_view bytes;
        const char* hex;
    } cases[] = {
        {"", "cbf29ce484222325"},
        {"a", "af63dc4c8601ec8c"},
        {"foobar", "85944171f73967e8"},
        {std::string_view("\xff\x00", 2), "0a99a607b6f60bea"},
    };
    for (const auto& c : cases) {
        Fingerprint whole;
        whole.Mix(c.bytes);
        EXPECT_EQ(whole.Hex(), c.hex) << c.bytes;
        Fingerprint pieces;
        for (char byte : c.bytes)
            pieces.Mix(std::string_view(&byte, 1));
        EXPECT_EQ(pieces.Value(), whole.Value());
    }
}

} // namespace
} // namespace tabrinth
