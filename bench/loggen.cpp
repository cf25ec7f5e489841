// tabrinth-loggen: writes a game log of a given size for the benchmarks.
//
//   tabrinth-loggen --size 1G [--seed N] [--kind realistic|stress|stress-control|fights] FILE
//
// See bench/log_generator.h for what the log holds.

#include "bench/log_generator.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tabrinth::bench;

namespace {

// Reads a decimal number with strtod, so fractions and exponents are accepted, and then an
// optional unit. K, KiB or k means 1024; M/MiB and G/GiB are powers of 1024. Any other text after
// the number is rejected. For example, "1.5M" gives 1.5 × 1048576 = 1572864 bytes.
bool ParseSize(const char* text, std::uint64_t& size) {
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text || value < 0)
        return false;
    std::string unit(end);
    double factor = 1;
    if (unit == "K" || unit == "KiB" || unit == "k")
        factor = 1024;
    else if (unit == "M" || unit == "MiB")
        factor = 1024.0 * 1024;
    else if (unit == "G" || unit == "GiB")
        factor = 1024.0 * 1024 * 1024;
    else if (!unit.empty())
        return false;
    // The cast truncates, so "0.0001" becomes 0, which main then rejects as a size.
    size = static_cast<std::uint64_t>(value * factor);
    return true;
}

int Usage() {
    std::fputs(
        "usage: tabrinth-loggen --size BYTES[K|M|G] [--seed N] [--kind realistic|stress|stress-control|fights] FILE\n",
        stderr);
    // Usage errors exit with status 2, while failures to open or write the file exit with 1.
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t size = 0;
    std::uint64_t seed = kDefaultSeed;
    LogKind kind = LogKind::Realistic;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            if (!ParseSize(argv[++i], size))
                return Usage();
        } else if (arg == "--seed" && i + 1 < argc) {
            // No check is made here: text that is not a number becomes seed 0.
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--kind" && i + 1 < argc) {
            std::string_view k = argv[++i];
            if (k == "realistic")
                kind = LogKind::Realistic;
            else if (k == "stress")
                kind = LogKind::Stress;
            else if (k == "stress-control")
                kind = LogKind::StressControl;
            else if (k == "fights")
                kind = LogKind::Fights;
            else
                return Usage();
        } else if (!path && !arg.starts_with("--")) {
            // Only the first argument without dashes becomes the path; a second one falls through
            // to Usage.
            path = argv[i];
        } else {
            return Usage();
        }
    }
    if (!path || size == 0)
        return Usage();
    // Binary mode writes the generator's CR LF endings unchanged; text mode could alter them on
    // Windows.
    std::FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::perror(path);
        return 1;
    }
    GenerateLog(
        [&](std::string_view bytes) {
            // The sink has no way to return an error to GenerateLog, so a short write ends the
            // program at once and leaves a partial file.
            if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
                std::perror(path);
                std::exit(1);
            }
        },
        seed, kind, size);
    // fclose flushes the buffered tail, so a write error can surface only here.
    if (std::fclose(out) != 0) {
        std::perror(path);
        return 1;
    }
    return 0;
}
