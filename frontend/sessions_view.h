#pragma once

#include "core/sessions.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tabrinth {

// How many of the newest sessions the Progress tab lists.
inline constexpr std::size_t kSessionsShown = 5;

// The newest `last` sessions (0: all), oldest first as they were played.
std::vector<Session> LastSessions(const std::vector<Session>& sessions, std::size_t last);

// "Sat Apr 24 20:00 - 21:10 (1 h 10 min)", the end's date too when it is another day.
std::string SessionSpanText(const Session& session);
// "+38.000%" of a level where the game wrote shares, else "-".
std::string SessionShareText(const Session& session);
// "+1" / "+1 -1" / "-" for the levels gained and lost.
std::string SessionLevelsText(const Session& session);

// For a terminal: one block a session, the newest last, its length as the
// window says it ("1 h 45 min"). And as JSON: an
// object with a "sessions" array (times ISO 8601 in the game's clock,
// lengths in seconds, the share in percent of a level or null).
std::string SessionsText(const std::vector<Session>& sessions, std::size_t last);
std::string SessionsJson(const std::vector<Session>& sessions, std::size_t last);

} // namespace tabrinth
