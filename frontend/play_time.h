#pragma once

#include "core/character_data.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tabrinth {

// Two moments the files show the character busy further apart than this
// belong to two sittings: the time between them counts as not played.
inline constexpr long long kAwaySeconds = 30 * 60;

// Seconds of a game time stamp ("Wed Apr 24 20:14:03 2002") on one calendar,
// read as the game wrote it, whatever zone it was in; none for another text.
std::optional<long long> StampSeconds(std::string_view stamp);

// Hours played by any moment of a character's career, for charts drawn over
// the time played rather than the calendar, where the days between evenings
// would take most of the axis. The history keeps no logins, so play is read
// from the moments the files hold (skill-ups, levels, zones, deaths, a point a
// minute of experience): the time between two of them counts as played unless
// it is longer than kAwaySeconds.
class PlayedHours {
public:
    // moments: seconds (StampSeconds), in any order.
    explicit PlayedHours(std::vector<long long> moments);
    // The moments of the history and of the experience points.
    static PlayedHours Of(const CharacterData& data);

    // 0 before the first moment; the whole time played after the last; in a
    // sitting, the time played up to it; between sittings, the time played
    // by the end of the one before.
    double At(long long seconds) const;
    std::optional<double> At(std::string_view stamp) const;

private:
    std::vector<long long> moments_; // in order, each once
    std::vector<long long> played_;  // seconds played by each moment
};

} // namespace tabrinth
