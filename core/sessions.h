#pragma once

#include <cstdint>
#include <cstring>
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
    // Told when the player abandons a camp whose summary was told: that
    // summary came too early, the evening goes on.
    std::function<void(const Session&, std::string_view time)> abandoned;

    // A counting run asks of each stamped line, before any handler and
    // before the run keeps its stamp, whether the hour turned since the line
    // that began the hour (its whole time: month, day, hour and year). Every
    // line of a log is asked, so only then is the line's whole time read and
    // the silence before it worked out; the session's end is made from the
    // last stamp when it is needed. A line without the usual bracketed time
    // is always asked about.
    bool SameHour(std::string_view line) const {
        // "[Wed Apr 24 20:00:00 2002]": "Apr 24 2" in a word, the hour's last
        // digit alone and " 2002" in a word, so that no compiler makes a
        // call of the comparison.
        constexpr std::size_t kClose = 25, kMonth = 5, kHourDigit = 13, kYear = 21;
        if (line.size() <= kClose || line[kClose] != ']' || !hourKnown_)
            return false;
        std::uint64_t month = 0;
        std::uint32_t year = 0;
        std::memcpy(&month, line.data() + kMonth, sizeof month);
        std::memcpy(&year, line.data() + kYear, sizeof year);
        return month == hourMonth_ && year == hourYear_ && line[kHourDigit] == hour_[kHourDigit - 1];
    }
    // login: the line is a login, which Login ends and opens sessions for.
    void HourTurned(std::string_view line, std::string_view last, bool login);
    // A login; last as above.
    void Login(std::string_view line, std::string_view last);
    // The player camps; last: the stamp of the camp's line.
    void Camp(std::string_view line, std::string_view last);
    // The player abandons the camp ("You abandon your preparations to
    // camp."): the session is not camped, and its summary is told again at
    // the next camp or when it ends.
    void CampAbandoned(std::string_view line);
    // After the last line: the open session ends at the last stamped line.
    void Finish(std::string_view last) { Settle(last); }
    void Zone(std::string_view zone);
    void LevelsGained(std::int64_t count);
    void LevelsLost(std::int64_t count);
    void Experience(std::optional<std::int64_t> thousandths);
    void SkillUp();
    void Kill();
    void Death();

private:
    // The open session's end becomes the time of the last stamped line.
    void Settle(std::string_view last);
    void Open(std::string_view time);
    void Close(std::string_view time);
    Session* Current() { return sessions.empty() ? nullptr : &sessions.back(); }

    // The hour begins at a line; every stamped line since shares its whole
    // time but for minutes and seconds.
    void BeginHour(std::string_view time);

    std::string hour_; // the whole time of the line that began the hour, "Wed Apr 24 20:00:00 2002"
    bool hourKnown_ = false;
    std::uint64_t hourMonth_ = 0; // its bytes "Apr 24 2", as SameHour reads them
    std::uint32_t hourYear_ = 0;  // its year
};

// "+38.0% of a level (12 gains), 1 level gained, 3 skill-ups, 25 kills, 1 death, 1 h 10 min": a session at a
// glance, as the feed says it.
std::string SessionSummaryText(const Session& session);
// "1 h 10 min", "45 min", "less than a minute": to the nearest minute.
std::string SessionLengthText(std::int64_t seconds);

// The sessions file, Skills_SS_Name.ses: a header record, then per session
// a "session" record and its "zone" records. Throws Error naming the file
// and the line when a record cannot be read.
std::vector<Session> ParseSessionsFile(std::string_view bytes, const std::filesystem::path& file);
std::string SessionsFileBytes(const std::vector<Session>& sessions);

} // namespace tabrinth
