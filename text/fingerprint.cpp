/*
 * Folds each byte into a 64-bit FNV-1a state and prints it as sixteen zero-padded hex digits.
 */
#include "text/fingerprint.h"

#include <cstdio>

namespace tabrinth {

void Fingerprint::Mix(std::string_view bytes) {
    for (unsigned char c : bytes) {
        hash_ ^= c;
        hash_ *= 1099511628211ull;
    }
}

std::string Fingerprint::Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
}

} // namespace tabrinth
