#pragma once

namespace tabrinth {

// Marks a moment just before the program changes a file on disk. The crash
// test sets TABRINTH_CRASH_AT=n to end the process abruptly, as a power cut or
// a kill would, at the n-th such moment; otherwise this does nothing.
void FaultPoint(const char* what);

} // namespace tabrinth
