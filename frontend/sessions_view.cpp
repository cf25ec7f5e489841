/*
 * Formats sessions for the Progress tab, the terminal and JSON, after LastSessions picks the
 * newest ones. Stamps in the game's 24-character form, such as "Sat Apr 24 20:00:00 2002", are cut
 * by position into day, hour and minute, and year. Any other text passes through unchanged.
 */
#include "frontend/sessions_view.h"

#include "frontend/character_export.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace tabrinth {
namespace {

using nlohmann::ordered_json;

// "Sat Apr 24" and "20:00" of "Sat Apr 24 20:00:00 2002"; the text as it
// stands when it is no stamp.
std::string DayOf(const std::string& time) { return time.size() == 24 ? time.substr(0, 10) : time; }
// Two stamps are the same day only when the day and the year both match; the year starts at
// position 20. When either text is not a stamp, only DayOf's results are compared.
bool SameDay(const std::string& a, const std::string& b) {
    return DayOf(a) == DayOf(b) && (a.size() != 24 || b.size() != 24 || a.substr(20) == b.substr(20));
}
// Hours and minutes, such as "20:00", from position 11.
std::string MinuteOf(const std::string& time) { return time.size() == 24 ? time.substr(11, 5) : time; }

std::string ZonesText(const Session& session) {
    std::string text;
    for (const std::string& zone : session.zones)
        text += (text.empty() ? "" : ", ") + zone;
    // A session with no zones shows "-".
    return text.empty() ? "-" : text;
}

} // namespace

std::vector<Session> LastSessions(const std::vector<Session>& sessions, std::size_t last) {
    // Returns a copy of the tail. A last of 0, or one at least the count, gives all sessions; 12
    // sessions with last 5 gives the 8th to the 12th.
    const std::size_t from = last == 0 || last >= sessions.size() ? 0 : sessions.size() - last;
    return {sessions.begin() + static_cast<std::ptrdiff_t>(from), sessions.end()};
}

std::string SessionSpanText(const Session& session) {
    std::string text = DayOf(session.start) + " " + MinuteOf(session.start) + " - ";
    // A session over midnight shows the end's day too: "Sat Apr 24 23:30 - Sun Apr 25 00:40".
    if (!SameDay(session.start, session.end))
        text += DayOf(session.end) + " ";
    text += MinuteOf(session.end);
    // No length in parentheses when Seconds() has none.
    if (const auto seconds = session.Seconds())
        text += " (" + SessionLengthText(*seconds) + ")";
    return text;
}

std::string SessionShareText(const Session& session) {
    return session.figured > 0 ? "+" + ShareText(session.thousandths) + "%" : "-";
}

std::string SessionLevelsText(const Session& session) {
    std::string text;
    if (session.levelsGained > 0)
        text = "+" + std::to_string(session.levelsGained);
    if (session.levelsLost > 0)
        text += (text.empty() ? "-" : " -") + std::to_string(session.levelsLost);
    return text.empty() ? "-" : text;
}

std::string SessionsText(const std::vector<Session>& sessions, std::size_t last) {
    std::ostringstream out;
    const std::vector<Session> shown = LastSessions(sessions, last);
    if (shown.empty())
        out << "No sessions counted yet (they are counted by runs with Clear Log or Keep Log).\n";
    for (const Session& session : shown) {
        const auto seconds = session.Seconds();
        out << IsoTime(session.start) << " to " << IsoTime(session.end) << "  "
            << (seconds ? SessionLengthText(*seconds) : std::string("length unknown"))
            << (session.camped ? ", camped" : "") << "\n";
        out << "  Zones:      " << ZonesText(session) << "\n";
        out << "  Levels:     " << session.levelsGained << " gained, " << session.levelsLost << " lost\n";
        // The share part appears only when some gain had a share written, as in "+38.000% of a
        // level, 6 gains".
        out << "  Experience: " << (session.figured > 0 ? SessionShareText(session) + " of a level, " : std::string())
            << session.gains << (session.gains == 1 ? " gain\n" : " gains\n");
        out << "  Skill-ups:  " << session.skillUps << "\n";
        out << "  Kills:      " << session.kills << "\n";
        out << "  Deaths:     " << session.deaths << "\n";
    }
    return out.str();
}

std::string SessionsJson(const std::vector<Session>& sessions, std::size_t last) {
    ordered_json list = ordered_json::array();
    for (const Session& session : LastSessions(sessions, last)) {
        ordered_json zones = ordered_json::array();
        for (const std::string& zone : session.zones)
            zones.push_back(Latin1ToUtf8(zone));
        const auto seconds = session.Seconds();
        // The length is null when unknown. The share is null when no gain had one written, and
        // otherwise is thousandths / 1000, so 38000 gives 38.0.
        list.push_back({
            {"start", Latin1ToUtf8(IsoTime(session.start))},
            {"end", Latin1ToUtf8(IsoTime(session.end))},
            {"seconds", seconds ? ordered_json(*seconds) : ordered_json(nullptr)},
            {"zones", zones},
            {"levelsGained", session.levelsGained},
            {"levelsLost", session.levelsLost},
            {"percentGained",
             session.figured > 0 ? ordered_json(static_cast<double>(session.thousandths) / 1000.0) : ordered_json(nullptr)},
            {"gains", session.gains},
            {"gainsWithShare", session.figured},
            {"skillUps", session.skillUps},
            {"kills", session.kills},
            {"deaths", session.deaths},
            {"camped", session.camped},
        });
    }
    // The list is wrapped in an object under "sessions" rather than given as a bare array.
    const ordered_json doc = {{"sessions", list}};
    return doc.dump(2) + "\n";
}

} // namespace tabrinth
