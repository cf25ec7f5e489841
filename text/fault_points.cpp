#include "text/fault_points.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace tabrinth {
namespace {

long CrashAt() {
    const char* value = std::getenv("TABRINTH_CRASH_AT");
    return value ? std::atol(value) : 0;
}

} // namespace

void FaultPoint(const char* what) {
    static const long crashAt = CrashAt();
    static std::atomic<long> passed{0};
    if (crashAt <= 0)
        return;
    if (++passed == crashAt) {
        std::fprintf(stderr, "crash test: stopping before %s\n", what);
        // No destructors, no flushing of buffered writes: like a kill.
        std::_Exit(137);
    }
}

} // namespace tabrinth
