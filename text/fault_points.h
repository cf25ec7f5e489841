#pragma once

namespace tabrinth {

// Marks a moment just before the program changes a file on disk. The crash
// test sets TABRINTH_CRASH_AT=n to end the process abruptly, as a power cut or
// a kill would, at the n-th such moment; otherwise this does nothing.
void FaultPoint(const char* what);

// The moment halfway through a write of two bytes or more, counted as one
// more point: true when the crash test stops the process there. The caller
// then writes the first half and calls StopHere.
bool FaultPointHalfway(const char* what);
[[noreturn]] void StopHere(const char* what);

} // namespace tabrinth
