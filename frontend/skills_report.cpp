#include "frontend/skills_report.h"

#include "frontend/character_export.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tabrinth {
namespace {

using nlohmann::ordered_json;

std::string Figure(const std::optional<int>& value) { return value ? std::to_string(*value) : "-"; }

ordered_json JsonFigure(const std::optional<int>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

} // namespace

int CapLevel(int sheetLevel, const std::optional<CharacterClass>& cls) {
    return cls ? std::max(sheetLevel, cls->levelShown) : sheetLevel;
}

std::string SkillsText(const SkillsReport& report) {
    std::ostringstream out;
    out << report.name << ": ";
    if (report.cls)
        out << report.cls->className << ", level " << report.level << " (class "
            << (report.cls->source == ClassSource::Who   ? "from /who"
                : report.cls->source == ClassSource::Set ? "set by the player"
                                                         : "inferred from a skill")
            << "; " << report.ruleset << " caps)\n";
    else
        out << "class unknown, level " << report.level << " (give it with --class; no caps shown)\n";
    std::size_t width = 5;
    for (const SkillStanding& skill : report.skills)
        width = std::max(width, skill.name.size());
    auto pad = [](std::string text, std::size_t size) {
        return text.size() < size ? std::string(size - text.size(), ' ') + text : text;
    };
    out << "Skill" << std::string(width - 5, ' ') << "  Value    Cap  Maximum\n";
    for (const SkillStanding& skill : report.skills) {
        out << skill.name << std::string(width - skill.name.size(), ' ') << "  " << pad(std::to_string(skill.value), 5)
            << "  " << pad(Figure(skill.cap), 5) << "  " << pad(Figure(skill.classMaximum), 7);
        if (skill.mark != SkillStanding::Mark::None)
            out << "  " << MarkWord(skill.mark);
        out << '\n';
    }
    return out.str();
}

std::string SkillsJson(const SkillsReport& report) {
    ordered_json skills = ordered_json::array();
    for (const SkillStanding& skill : report.skills) {
        ordered_json entry = {{"name", Latin1ToUtf8(skill.name)},
                              {"value", skill.value},
                              {"cap", JsonFigure(skill.cap)},
                              {"classMaximum", JsonFigure(skill.classMaximum)}};
        if (skill.mark != SkillStanding::Mark::None)
            entry["mark"] = std::string(MarkWord(skill.mark));
        skills.push_back(std::move(entry));
    }
    ordered_json doc = {{"name", Latin1ToUtf8(report.name)},
                        {"class", report.cls ? ordered_json(report.cls->className) : ordered_json(nullptr)},
                        {"classSource", report.cls ? ordered_json(std::string(SourceWord(report.cls->source)))
                                                   : ordered_json(nullptr)},
                        {"level", report.level},
                        {"ruleset", report.ruleset},
                        {"skills", std::move(skills)}};
    return doc.dump(2) + "\n";
}

} // namespace tabrinth
