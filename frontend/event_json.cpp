#include "frontend/event_json.h"

#include "frontend/character_export.h"
#include "text/file_names.h"

#include <QString>
#include <nlohmann/json.hpp>

namespace tabrinth {

namespace {

// Names come from the game: 8-bit text, given as Latin-1 so that any byte
// makes valid UTF-8.
std::string Utf8(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// The kind of an event's line; a level gained and a level lost share one.
const char* KindName(RunEvent::Kind kind) {
    switch (kind) {
    case RunEvent::Kind::SkillUp:
        return "skill";
    case RunEvent::Kind::LevelGained:
    case RunEvent::Kind::LevelLost:
        return "level";
    case RunEvent::Kind::LevelShown:
        return "level-shown";
    case RunEvent::Kind::ZoneEntered:
        return "zone";
    case RunEvent::Kind::Kill:
        return "kill";
    case RunEvent::Kind::Death:
        return "death";
    case RunEvent::Kind::Faction:
        return "faction";
    case RunEvent::Kind::Catch:
        return "fish";
    case RunEvent::Kind::Experience:
        return "experience";
    }
    return "";
}

// The line every kind starts with.
nlohmann::ordered_json LineStart(std::string_view time, const char* kind, const std::string& character,
                                 const std::string& server) {
    nlohmann::ordered_json line;
    // The character and the server are file-name text, not the log's.
    line["character"] = FileNameToUtf8(character);
    line["server"] = FileNameToUtf8(server);
    const std::string iso = IsoStamp(time);
    line["time"] = iso.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(iso);
    line["kind"] = kind;
    return line;
}

} // namespace

std::string IsoStamp(std::string_view stamp) {
    std::string iso = IsoTime(stamp);
    // IsoTime gives back what it cannot read as it came.
    if (iso.size() != 19 || iso[10] != ' ' || iso == stamp)
        return {};
    iso[10] = 'T';
    return iso;
}

std::string EventJson(const RunEvent& event, const std::string& character, const std::string& server) {
    nlohmann::ordered_json line = LineStart(event.time, KindName(event.kind), character, server);
    const std::string name = Utf8(event.name);
    switch (event.kind) {
    case RunEvent::Kind::SkillUp:
        line["skill"] = name;
        line["from"] = event.from;
        line["to"] = event.to;
        break;
    case RunEvent::Kind::LevelGained:
    case RunEvent::Kind::LevelLost:
        line["from"] = event.from;
        line["to"] = event.to;
        line["lost"] = event.kind == RunEvent::Kind::LevelLost;
        break;
    case RunEvent::Kind::LevelShown:
        // Its own kind: no level was gained, and whatever tells a guild of
        // levels reached must not read one here.
        line["from"] = event.from;
        line["to"] = event.to;
        break;
    case RunEvent::Kind::ZoneEntered:
        line["zone"] = name;
        break;
    case RunEvent::Kind::Kill:
        line["creature"] = name;
        break;
    case RunEvent::Kind::Death:
        line["killer"] = name;
        break;
    case RunEvent::Kind::Faction:
        line["group"] = name;
        line["step"] = event.to;
        break;
    case RunEvent::Kind::Catch:
        line["catch"] = name;
        break;
    case RunEvent::Kind::Experience:
        line["gain"] = event.from == 0 ? "solo" : event.from == 1 ? "group" : "raid";
        // The share of the level in percent where the game wrote it, kept
        // in thousandths so that 1.239 stays 1.239.
        line["share"] = event.to >= 0 ? nlohmann::ordered_json(static_cast<double>(event.to) / 1000.0)
                                      : nlohmann::ordered_json();
        break;
    }
    return line.dump();
}

std::string SessionJson(const Session& session, std::string_view time, const std::string& character,
                        const std::string& server) {
    nlohmann::ordered_json line = LineStart(time, "session", character, server);
    auto stamp = [](const std::string& text) {
        const std::string iso = IsoStamp(text);
        return iso.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(iso);
    };
    line["start"] = stamp(session.start);
    line["end"] = stamp(session.end);
    const std::optional<std::int64_t> seconds = session.Seconds();
    line["seconds"] = seconds ? nlohmann::ordered_json(*seconds) : nlohmann::ordered_json();
    nlohmann::ordered_json zones = nlohmann::ordered_json::array();
    for (const std::string& zone : session.zones)
        zones.push_back(Utf8(zone));
    line["zones"] = std::move(zones);
    line["levelsGained"] = session.levelsGained;
    line["levelsLost"] = session.levelsLost;
    line["percentGained"] = session.figured > 0
                                ? nlohmann::ordered_json(static_cast<double>(session.thousandths) / 1000.0)
                                : nlohmann::ordered_json();
    line["gains"] = session.gains;
    line["gainsWithShare"] = session.figured;
    line["skillUps"] = session.skillUps;
    line["kills"] = session.kills;
    line["deaths"] = session.deaths;
    line["camped"] = session.camped;
    return line.dump();
}

std::string CaughtUpJson(const EventTally& counted, std::uintmax_t lines, std::string_view lastTime,
                         const std::string& character, const std::string& server) {
    using Kind = RunEvent::Kind;
    nlohmann::ordered_json line = LineStart(lastTime, "caught-up", character, server);
    line["lines"] = lines;
    // Every kind, a zero included, in the order the documentation lists them.
    nlohmann::ordered_json events;
    for (const Kind kind : {Kind::SkillUp, Kind::LevelGained, Kind::LevelShown, Kind::ZoneEntered, Kind::Kill,
                            Kind::Death, Kind::Faction, Kind::Catch, Kind::Experience})
        events[KindName(kind)] = counted.Of(kind) + (kind == Kind::LevelGained ? counted.Of(Kind::LevelLost) : 0);
    line["events"] = std::move(events);
    line["levelsLost"] = counted.Of(Kind::LevelLost);
    return line.dump();
}

} // namespace tabrinth
