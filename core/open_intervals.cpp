/*
 * Closes a Keep Log run's zone and level intervals while recording, for each time table, the one
 * row the closing changed or appended, so that a later run can undo exactly that and resume the
 * intervals. CloseKeepingIntervals copies the interval fields and both tables, runs the closing
 * steps and compares the tables; ReopenIntervals checks that both tables still hold what the
 * closing left before undoing anything.
 */
#include "core/open_intervals.h"

#include "core/line_handlers.h"

#include <algorithm>

namespace tabrinth {
namespace {

bool SameRow(const TimeRow& a, const TimeRow& b) { return a.name == b.name && a.seconds == b.seconds; }

// A closing changes one row of a table or appends one.
TableClosing Difference(const TimeRows& before, const TimeRows& after) {
    TableClosing closing;
    // One row more counts as an append at index before.size(), whatever else differs; otherwise
    // the first differing row is taken as changed, and with no difference the closing stays as
    // constructed.
    if (after.size() == before.size() + 1) {
        closing.how = TableClosing::How::Appended;
        closing.row = before.size();
        closing.after = after.back();
        return closing;
    }
    for (std::size_t row = 0; row < before.size() && row < after.size(); ++row) {
        if (!SameRow(before[row], after[row])) {
            closing.how = TableClosing::How::Changed;
            closing.row = row;
            closing.before = before[row];
            closing.after = after[row];
            break;
        }
    }
    return closing;
}

bool CanTakeBack(const TimeRows& table, const TableClosing& closing) {
    switch (closing.how) {
    case TableClosing::How::None:
        return true;
    case TableClosing::How::Changed:
        // Undone only while the row still equals what the closing wrote: a row changed to 25
        // seconds and since raised to 40 is refused.
        return closing.row < table.size() && SameRow(table[closing.row], closing.after);
    case TableClosing::How::Appended:
        return !table.empty() && closing.row + 1 == table.size() && SameRow(table.back(), closing.after);
    }
    return false;
}

void TakeBack(TimeRows& table, const TableClosing& closing) {
    if (closing.how == TableClosing::How::Changed)
        table[closing.row] = closing.before;
    else if (closing.how == TableClosing::How::Appended)
        table.pop_back();
}

} // namespace

OpenIntervals CloseKeepingIntervals(RunState& state) {
    OpenIntervals open{state.TimedZone,        state.ZoneStart,    state.LevelStart, state.FirstStamp,
                       state.LastStamp,        state.CarriedLevelTime, state.CarryPending, {}, {},
                       state.Level,            state.LevelUnknown};
    const TimeRows zones = state.ZoneTimeTable;
    const TimeRows levels = state.LevelTimeTable;
    CloseZoneAtEnd(state);
    CloseLevelAtEnd(state);
    open.zoneClosing = Difference(zones, state.ZoneTimeTable);
    open.levelClosing = Difference(levels, state.LevelTimeTable);
    return open;
}

bool ReopenIntervals(const OpenIntervals& open, RunState& state) {
    // Both tables are checked before either is touched, so a refusal leaves the state as it was.
    if (!CanTakeBack(state.ZoneTimeTable, open.zoneClosing) || !CanTakeBack(state.LevelTimeTable, open.levelClosing))
        return false;
    TakeBack(state.ZoneTimeTable, open.zoneClosing);
    TakeBack(state.LevelTimeTable, open.levelClosing);
    state.TimedZone = open.TimedZone;
    state.ZoneStart = open.ZoneStart;
    // The zone is open again, so it has no end.
    state.ZoneEnd.clear();
    state.LevelStart = open.LevelStart;
    state.FirstStamp = open.FirstStamp;
    state.LastStamp = open.LastStamp;
    state.CarriedLevelTime = open.CarriedLevelTime;
    state.CarryPending = open.CarryPending;
    // The level is restored only when the copy held one.
    if (open.Level) {
        state.Level = *open.Level;
        state.LevelUnknown = open.LevelUnknown;
    }
    return true;
}

} // namespace tabrinth
