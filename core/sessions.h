#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// A session is an evening of play: it starts at a login ("Welcome to
// EverQuest!") and ends at the last stamped line before the next login, or
// before a silence of more than kSessionSilence. While logged in the game
// writes something every few minutes (channels, combat, tells), even to a
// player away from the keyboard in a busy zone, so a meal or a phone call
// stays within the evening; an hour without a single line is a game left
// running overnight or a log switched off, and what follows it is the next
// session. Lines before any login (a log switched on in the middle of play)
// start a session of their own at their first stamp.
inline constexpr std::int64_t kSessionSilence = 3600;

// The sessions a character keeps, the oldest dropped first.
inline constexpr std::size_t kSessionsKept = 1000;

struct Session {
    std::string start; // the game's time stamp of its first line, "Wed Apr 24 20:00:00 2002"
    std::string end;   // of its last stamped line
    std::vector<std::string> zones; // each once, in the order first entered
    std::int64_t levelsGained = 0;
    std::int64_t levelsLost = 0;
    std::int64_t gains = 0;       // experience messages
    std::int64_t figured = 0;     // of them, those whose share the game wrote
    std::int64_t thousandths = 0; // the sum of those shares, thousandths of a percent of a level
    std::int64_t skillUps = 0;
    std::int64_t kills = 0;
    std::int64_t deaths = 0;
    // The player camped in it ("It will take you about 30 seconds to
    // prepare your camp."); its summary was told then.
    bool camped = false;

    // From start to end; nothing when a stamp cannot be read as a date.
    std::optional<std::int64_t> Seconds() const;
    friend bool operator==(const Session&, const Session&) = default;
};

// The game's time stamp as seconds since 1970 (the stamp's own clock, no
// time zone); nothing for a text that is no stamp.
std::optional<std::int64_t> GameSeconds(std::string_view time);

// The sessions of a counting run: the ones its files hold, the last of which
// is still going on, continued by the lines the run reads. Whether a run
// reads a log whole or in pieces, they come out the same, since a session
// ends only by what the log itself says (a login, a silence).
class SessionLog {
public:
    std::vector<Session> sessions; // the oldest first; the last one is the open one

    // Told of a session that ended, or whose player camped: the session and
    // the time of the line that said so. None when nobody listens.
    std::function<void(const Session&, std::string_view time)> told;

    // Each stamped line a counting run reads, with its game time, after a
    // login on it was seen. Asked of every stamped line, so the silence is
    // worked out only when the hour changed.
    void Line(std::string_view time);
    void Login(std::string_view time);
    void Camp(std::string_view time);
    void Zone(std::string_view zone);
    void LevelsGained(std::int64_t count);
    void LevelsLost(std::int64_t count);
    void Experience(std::optional<std::int64_t> thousandths);
    void SkillUp();
    void Kill();
    void Death();

private:
    void Open(std::string_view time);
    void Close(std::string_view time);
    Session* Current() { return sessions.empty() ? nullptr : &sessions.back(); }
};

// "+38.0% of a level (12 gains), 1 level gained, 3 skill-ups, 25 kills, 1 death, 1 h 10 min": a session at a
// glance, as the feed says it.
std::string SessionSummaryText(const Session& session);
// "1 h 10 min", "45 min", "less than a minute".
std::string SessionLengthText(std::int64_t seconds);

// The sessions file, Skills_SS_Name.ses: a header record, then per session
// a "session" record and its "zone" records. Throws Error naming the file
// and the line when a record cannot be read.
std::vector<Session> ParseSessionsFile(std::string_view bytes, const std::filesystem::path& file);
std::string SessionsFileBytes(const std::vector<Session>& sessions);

} // namespace tabrinth
