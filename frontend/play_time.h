#pragma once

#include "core/character_data.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tabrinth {

// Seconds of a game time stamp ("Wed Apr 24 20:14:03 2002") on one calendar,
// read as the game wrote it, whatever zone it was in; none for another text.
std::optional<long long> StampSeconds(std::string_view stamp);

// Hours played by any moment of a character's career, for charts drawn over
// the time played rather than the calendar, where the days between evenings
// would take most of the axis. Play is what the sessions say it is (see
// SessionLog: an evening ends at a login or a silence of over an hour), so
// the charts and the sessions never disagree.
class PlayedHours {
public:
    // sittings: the start and end of each, in seconds (StampSeconds), in any order.
    explicit PlayedHours(std::vector<std::pair<long long, long long>> sittings);
    // The sessions of the character's files.
    static PlayedHours Of(const CharacterData& data);

    // 0 before the first session; the whole time played after the last; in a
    // session, the time played up to it; between sessions, the time played
    // by the end of the one before.
    double At(long long seconds) const;
    std::optional<double> At(std::string_view stamp) const;

private:
    std::vector<std::pair<long long, long long>> sittings_; // in order
    std::vector<long long> before_; // seconds played before each sitting
};

} // namespace tabrinth
