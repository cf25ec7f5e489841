/*
 * Tracks evenings of play from the game's time stamps and keeps them in a sessions file.
 * GameSeconds turns a full stamp into seconds, so that HourTurned can start a new Session when the
 * gap since the last one's end passes kSessionSilence, and Login always starts one. BeginHour
 * remembers the newest full stamp, and Settle uses it to rebuild the current session's end from
 * the short stamp of the last line read. The counting calls add to the session Current() returns.
 * The told and abandoned callbacks report a session when it is camped, un-camped or closed.
 * ParseSessionsFile and SessionsFileBytes read and write the same record layout, field for field.
 */
#include "core/sessions.h"

#include "core/progress_data.h"
#include "core/run_state.h"
#include "text/stamps.h"
#include "text/error.h"
#include "text/records.h"

#include <algorithm>
#include <cstring>

namespace tabrinth {
namespace {

constexpr std::string_view kTag = "tabrinth-sessions";

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // The year is counted from March, so that a leap day falls at the end of it. For 1970-01-01,
    // year becomes 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 +
    // 135080 - 719468 gives 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// "1 level gained", "3 skill-ups"
std::string Counted(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::optional<std::int64_t> GameSeconds(std::string_view time) {
    static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // Only the exact 24-character layout "Www Mmm dd hh:mm:ss yyyy" passes; any other length or
    // separator gives no time.
    if (time.size() != 24 || time[3] != ' ' || time[7] != ' ' || time[10] != ' ' || time[13] != ':' ||
        time[16] != ':' || time[19] != ' ')
        return std::nullopt;
    const std::size_t month = kMonths.find(time.substr(4, 3));
    // The remainder check keeps a match that straddles two month names from counting as a month.
    if (month == std::string_view::npos || month % 3 != 0)
        return std::nullopt;
    bool ok = true;
    auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            // Whichever field is read, a blank in its first place counts as 0. An invalid digit
            // only clears ok and still adds to value, so value is only trusted after the check
            // below.
            const char c = time[i] == ' ' && i == from ? '0' : time[i]; // the day may be " 4"
            ok = ok && c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
        }
        return value;
    };
    const int day = number(8, 2), hours = number(11, 2), minutes = number(14, 2), seconds = number(17, 2);
    const int year = number(20, 4);
    // The day is not checked against the month's length, and a seconds value of 60 is allowed.
    if (!ok || day < 1 || day > 31 || hours > 23 || minutes > 59 || seconds > 60)
        return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month / 3 + 1), static_cast<unsigned>(day));
    return days * 86400 + hours * 3600 + minutes * 60 + seconds;
}

std::optional<std::int64_t> Session::Seconds() const {
    const auto from = GameSeconds(start), to = GameSeconds(end);
    if (!from || !to)
        return std::nullopt;
    // An end before the start gives 0 rather than a negative length.
    return std::max<std::int64_t>(*to - *from, 0); // a clock set back in the middle
}

void SessionLog::Open(std::string_view time) {
    Session session;
    session.start = time;
    session.end = time;
    sessions.push_back(std::move(session));
    // Only the newest kSessionsKept sessions are kept, and the oldest go first.
    if (sessions.size() > kSessionsKept)
        sessions.erase(sessions.begin(), sessions.begin() + static_cast<std::ptrdiff_t>(sessions.size() - kSessionsKept));
}

// Its summary was told at the camp already.
void SessionLog::Close(std::string_view time) {
    // Callers only close when sessions is not empty. A session that was camped was already
    // reported by Camp, so it is not reported twice.
    if (told && !sessions.back().camped)
        told(sessions.back(), time);
}

namespace {

// The game's time of a line, "Wed Apr 24 20:00:00 2002": the usual one
// without a search for its bracket. A quote in it makes it none, as
// GameTime says.
std::string_view TimeOfLine(std::string_view line) {
    // When the bracket stands where a 24-character stamp would end it, the stamp is taken
    // directly. Otherwise GameTime searches for the bracket.
    const std::string_view time =
        line.size() > 25 && line[0] == '[' && line[25] == ']' ? line.substr(1, 24) : RunState::GameTime(line);
    return time.find('"') == std::string_view::npos ? time : std::string_view();
}

} // namespace

void SessionLog::BeginHour(std::string_view time) {
    // Any stamp that is not 24 characters leaves no known hour, so Settle falls back to the stored
    // end.
    hourKnown_ = time.size() == 24;
    if (!hourKnown_)
        return;
    hour_ = time;
    // The fields are copied from hour_, the stored copy of the stamp, so they stay valid after the
    // caller's line is gone.
    std::memcpy(&hourMonth_, hour_.data() + 4, sizeof hourMonth_);
    std::memcpy(&hourYear_, hour_.data() + 20, sizeof hourYear_);
}

void SessionLog::Settle(std::string_view last) {
    // last is the 11 characters "dd hh:mm:ss" of a stamp. Any other length leaves the end as it
    // is.
    if (sessions.empty() || last.size() != 11)
        return;
    std::string& end = sessions.back().end;
    // The last stamp belongs to the hour begun last; a run that has not seen
    // an hour begin takes month and year from the end the files kept, which
    // the run before it left at that very stamp.
    const auto ofHour = [&](const std::string& time) { return time.size() == 24 && time.compare(8, 5, last, 0, 5) == 0; };
    // A stamp belongs to the hour when its day and hour ("24 20") match those of last.
    const std::string& hour = hourKnown_ && ofHour(hour_) ? hour_ : end;
    if (!ofHour(hour))
        return;
    // Example: the hour "Wed Apr 24 20:00:00 2002" and last "24 20:14:03" build "Wed Apr " + "24
    // 20:14:03" + " 2002". Without a matching hour, the end is left unchanged.
    std::string time = hour.substr(0, 8);
    time += last;
    time.append(hour, 19, 5);
    end = std::move(time);
}

void SessionLog::HourTurned(std::string_view line, std::string_view last, bool login) {
    // A login settles the session it ends and begins the hour itself.
    if (login)
        return;
    // The ending session is settled to the last line of the old hour before the new hour replaces
    // hour_.
    Settle(last);
    const std::string_view time = TimeOfLine(line);
    BeginHour(time);
    if (time.empty())
        return;
    if (sessions.empty()) {
        Open(time);
        return;
    }
    const auto then = GameSeconds(sessions.back().end), now = GameSeconds(time);
    // A stamp that cannot be parsed never splits a session, and neither does a gap of exactly
    // kSessionSilence.
    if (then && now && *now - *then > kSessionSilence) {
        Close(time);
        Open(time);
    }
}

void SessionLog::Login(std::string_view line, std::string_view last) {
    const std::string_view time = TimeOfLine(line);
    // A login line without a usable stamp neither opens nor closes a session.
    if (!Stamp(line) || time.empty())
        return;
    if (!sessions.empty()) {
        Settle(last);
        // The session that ends takes the login's time in the told callback, and the new one
        // starts at that same time.
        Close(time);
    }
    BeginHour(time);
    Open(time);
}

void SessionLog::Camp(std::string_view line, std::string_view last) {
    Session* session = Current();
    if (!session)
        return;
    Settle(last);
    // Marking the session as camped makes Close skip it later, since it is reported here.
    session->camped = true;
    if (told)
        told(*session, TimeOfLine(line));
}

void SessionLog::CampAbandoned(std::string_view line) {
    Session* session = Current();
    if (!session || !session->camped)
        return;
    session->camped = false;
    if (abandoned)
        abandoned(*session, TimeOfLine(line));
}

void SessionLog::Zone(std::string_view zone) {
    // Each zone is listed once, in the order it was first entered.
    if (Session* session = Current(); session && std::find(session->zones.begin(), session->zones.end(), zone) ==
                                                      session->zones.end())
        session->zones.emplace_back(zone);
}

void SessionLog::LevelsGained(std::int64_t count) {
    if (Session* session = Current())
        session->levelsGained = CappedSum(session->levelsGained, count);
}

void SessionLog::LevelsLost(std::int64_t count) {
    if (Session* session = Current())
        session->levelsLost = CappedSum(session->levelsLost, count);
}

void SessionLog::Experience(std::optional<std::int64_t> thousandths) {
    Session* session = Current();
    if (!session)
        return;
    // Each gain counts, but only gains with a share (figured) add to thousandths, so the percent
    // covers only those.
    session->gains = CappedSum(session->gains, 1);
    if (thousandths) {
        session->figured = CappedSum(session->figured, 1);
        session->thousandths = CappedSum(session->thousandths, *thousandths);
    }
}

void SessionLog::SkillUp() {
    if (Session* session = Current())
        session->skillUps = CappedSum(session->skillUps, 1);
}

void SessionLog::Kill() {
    if (Session* session = Current())
        session->kills = CappedSum(session->kills, 1);
}

void SessionLog::Death() {
    if (Session* session = Current())
        session->deaths = CappedSum(session->deaths, 1);
}

std::string SessionLengthText(std::int64_t seconds) {
    // To the nearest minute: the feed, the Sessions box and the command line
    // all say a session's length this one way.
    const std::int64_t minutes = (std::max<std::int64_t>(seconds, 0) + 30) / 60;
    if (minutes == 0)
        return "less than a minute";
    if (minutes < 60)
        return std::to_string(minutes) + " min";
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

std::string SessionSummaryText(const Session& session) {
    std::vector<std::string> parts;
    if (session.figured > 0) {
        // To a tenth of a percent, rounded: the feed is for a glance.
        const std::int64_t tenths = (std::max<std::int64_t>(session.thousandths, 0) + 50) / 100;
        parts.push_back("+" + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "% of a level");
    } else if (session.gains > 0) {
        parts.push_back(Counted(session.gains, "experience gain", "experience gains"));
    }
    if (session.levelsGained > 0)
        parts.push_back(Counted(session.levelsGained, "level gained", "levels gained"));
    if (session.levelsLost > 0)
        parts.push_back(Counted(session.levelsLost, "level lost", "levels lost"));
    // Skill-ups and deaths are always named, even at 0. The other counts appear only when they are
    // above 0.
    parts.push_back(Counted(session.skillUps, "skill-up", "skill-ups"));
    if (session.kills > 0)
        parts.push_back(Counted(session.kills, "kill", "kills"));
    parts.push_back(Counted(session.deaths, "death", "deaths"));
    // The length is left out when either stamp cannot be parsed.
    if (const auto seconds = session.Seconds())
        parts.push_back(SessionLengthText(*seconds));
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::vector<Session> ParseSessionsFile(std::string_view bytes, const std::filesystem::path& file) {
    std::vector<Session> sessions;
    FieldReader reader(bytes, file);
    auto number = [&]() -> std::int64_t {
        const std::uintmax_t value = reader.WholeNumber();
        // Any number larger than kLargestCount is refused, so it cannot overflow the int64 fields.
        if (value > static_cast<std::uintmax_t>(kLargestCount))
            throw Error(file, reader.line(), "holds a number too large to be a count");
        return static_cast<std::int64_t>(value);
    };
    ReadTaggedRecords(reader, kTag, "a sessions file", [&](const std::string& kind, long line) {
        if (kind == "session") {
            Session session;
            session.start = reader.Text();
            session.end = reader.Text();
            // This field order must match the one SessionsFileBytes writes.
            for (std::int64_t* value : {&session.levelsGained, &session.levelsLost, &session.gains, &session.figured,
                                        &session.thousandths, &session.skillUps, &session.kills, &session.deaths})
                *value = number();
            const std::string camped = reader.Text();
            if (camped != "camped" && !camped.empty())
                throw Error(file, reader.line(), "\"" + camped + "\" is neither \"camped\" nor empty");
            session.camped = !camped.empty();
            sessions.push_back(std::move(session));
        } else if (kind == "zone") {
            // A zone record belongs to the session record before it, so it cannot come first.
            if (sessions.empty())
                throw Error(file, line, "holds a zone before any session");
            sessions.back().zones.push_back(reader.Text());
        } else {
            // A record kind this reader does not know is handed back to ReadTaggedRecords as not
            // handled.
            return false;
        }
        return true;
    });
    return sessions;
}

std::string SessionsFileBytes(const std::vector<Session>& sessions) {
    // With no sessions there are no bytes at all, not even the tag.
    if (sessions.empty())
        return {};
    RecordWriter records = TaggedRecords(kTag);
    for (const Session& session : sessions) {
        records.Text("session").Text(session.start).Text(session.end);
        for (std::int64_t value : {session.levelsGained, session.levelsLost, session.gains, session.figured,
                                   session.thousandths, session.skillUps, session.kills, session.deaths})
            records.Text(std::to_string(value));
        // The camped flag is written as "camped" or as an empty field, the only two values the
        // reader accepts.
        records.Text(session.camped ? "camped" : "").EndRecord();
        for (const std::string& zone : session.zones)
            records.Text("zone").Text(zone).EndRecord();
    }
    return records.bytes();
}

} // namespace tabrinth
