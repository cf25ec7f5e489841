#pragma once

#include "core/log_place.h"
#include "core/run_state.h"

namespace tabrinth {

// Closes the zone and level intervals at the end of a Keep Log run, as every
// counting run does, and returns them as they were before, with what the
// closing changed in the time tables.
OpenIntervals CloseKeepingIntervals(RunState& state);

// Takes back what the last run's closing did to the time tables and reopens
// its intervals, so that this run goes on as if that run had never stopped.
// Returns false, and leaves the state as it was, when the tables no longer
// hold what that closing left in them.
bool ReopenIntervals(const OpenIntervals& open, RunState& state);

} // namespace tabrinth
