#include "frontend/event_json.h"

#include "frontend/character_export.h"

#include <QString>
#include <nlohmann/json.hpp>

namespace tabrinth {

namespace {

// Names come from the game: 8-bit text, given as Latin-1 so that any byte
// makes valid UTF-8.
std::string Utf8(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toStdString();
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
    nlohmann::ordered_json line;
    line["character"] = Utf8(character);
    line["server"] = Utf8(server);
    const std::string time = IsoStamp(event.time);
    line["time"] = time.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(time);
    const std::string name = Utf8(event.name);
    switch (event.kind) {
    case RunEvent::Kind::SkillUp:
        line["kind"] = "skill";
        line["skill"] = name;
        line["from"] = event.from;
        line["to"] = event.to;
        break;
    case RunEvent::Kind::LevelGained:
    case RunEvent::Kind::LevelLost:
        line["kind"] = "level";
        line["from"] = event.from;
        line["to"] = event.to;
        line["lost"] = event.kind == RunEvent::Kind::LevelLost;
        break;
    case RunEvent::Kind::LevelShown:
        // Its own kind: no level was gained, and whatever tells a guild of
        // levels reached must not read one here.
        line["kind"] = "level-shown";
        line["from"] = event.from;
        line["to"] = event.to;
        break;
    case RunEvent::Kind::ZoneEntered:
        line["kind"] = "zone";
        line["zone"] = name;
        break;
    case RunEvent::Kind::Kill:
        line["kind"] = "kill";
        line["creature"] = name;
        break;
    case RunEvent::Kind::Death:
        line["kind"] = "death";
        line["killer"] = name;
        break;
    case RunEvent::Kind::Faction:
        line["kind"] = "faction";
        line["group"] = name;
        line["step"] = event.to;
        break;
    case RunEvent::Kind::Catch:
        line["kind"] = "fish";
        line["catch"] = name;
        break;
    case RunEvent::Kind::Experience:
        line["kind"] = "experience";
        line["gain"] = event.from == 0 ? "solo" : event.from == 1 ? "group" : "raid";
        // The share of the level in percent where the game wrote it, kept
        // in thousandths so that 1.239 stays 1.239.
        line["share"] = event.to >= 0 ? nlohmann::ordered_json(static_cast<double>(event.to) / 1000.0)
                                      : nlohmann::ordered_json();
        break;
    }
    return line.dump();
}

} // namespace tabrinth
