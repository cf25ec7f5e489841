/*
 * Counts the crash test's fault points in one counter shared by FaultPoint and FaultPointHalfway,
 * and stops the process with status 137 at the point numbered by TABRINTH_CRASH_AT.
 */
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

bool ThisIsThePoint() {
    static const long crashAt = CrashAt();
    static std::atomic<long> passed{0};
    // With the variable unset, zero or negative, crashAt is 0 and no point ever stops or is
    // counted.
    return crashAt > 0 && ++passed == crashAt;
}

} // namespace

void StopHere(const char* what) {
    std::fprintf(stderr, "crash test: stopping %s\n", what);
    // No destructors, no flushing of buffered writes: like a kill.
    std::_Exit(137);
}

void FaultPoint(const char* what) {
    if (ThisIsThePoint()) {
        std::fprintf(stderr, "crash test: stopping before %s\n", what);
        std::_Exit(137);
    }
}

bool FaultPointHalfway(const char* what) {
    (void)what;
    return ThisIsThePoint();
}

} // namespace tabrinth
