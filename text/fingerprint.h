#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabrinth {

// FNV-1a over 64 bits: the fingerprints of logs and anchors the data folder
// keeps. It must give the same value on every platform and in every build,
// since files written by one run are read by the next.
class Fingerprint {
public:
    void Mix(std::string_view bytes);
    std::uint64_t Value() const { return hash_; }
    // Sixteen lower-case hexadecimal digits.
    std::string Hex() const;

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

} // namespace tabrinth
