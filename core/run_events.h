#pragma once

#include "core/run_state.h"

#include <array>
#include <cstdint>
#include <string>

namespace tabrinth {

// One line of a feed of events: the time of day from the game's stamp, two
// blanks, then the event ("20:14:03  Baking 122 -> 123").
std::string EventText(const RunEvent& event);

// More events than this in the first run of a follow are an old log read
// for the first time: they are told as one summary, not one by one.
inline constexpr std::size_t kBacklogLimit = 50;

// Counts events by kind, for a summary of a backlog.
class EventTally {
public:
    void Add(const RunEvent& event);
    std::size_t Count() const;
    // "Counted 12,345 earlier lines: 40 skill-ups, 3 levels, ..."
    std::string Summary(std::uintmax_t lines) const;

private:
    std::array<std::size_t, 8> counts_{};
};

} // namespace tabrinth
