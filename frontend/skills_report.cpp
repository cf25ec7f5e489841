/*
 * Settles a character's class and level, loads a ruleset's skill caps, and joins them with the
 * skills into a SkillsReport, rendered as a terminal table or as JSON. KnownClass combines the
 * kept class file, the log and a player's choice, and writes the file only for a choice.
 * StoredSkillsReport builds a report from what is kept alone. CapNotes follows a run's events in
 * order, tracking the level so it can note the skill-up that reaches a cap.
 */
#include "frontend/skills_report.h"

#include "core/character_lock.h"
#include "text/error.h"
#include "frontend/character_export.h"
#include "frontend/program_folder.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace tabrinth {
namespace {

using nlohmann::ordered_json;

std::string Figure(const std::optional<int>& value) { return value ? std::to_string(*value) : "-"; }

ordered_json JsonFigure(const std::optional<int>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

} // namespace

// The sheet level can trail what the log showed: sheet 12 with a class seen at 14 gives 14.
// Without a class, the sheet level stands.
int CapLevel(int sheetLevel, const std::optional<CharacterClass>& cls) {
    return cls ? std::max(sheetLevel, cls->levelShown) : sheetLevel;
}

std::optional<CharacterClass> KnownClass(const CharacterFiles& files, const std::string& name,
                                         const std::optional<std::string>& chosen, std::string* whoWins,
                                         ReadLog readLog) {
    const std::optional<CharacterClass> stored = ReadClassFile(files.characterClass);
    std::optional<CharacterClass> known = stored;
    // Every run keeps the class up to date, so the log need not be read
    // again for it each time.
    const bool read = readLog == ReadLog::Always || (readLog == ReadLog::WhenNoneKept && !stored);
    std::error_code ec;
    // A missing log, or an error while checking for it, leaves the kept class as it is instead of
    // throwing.
    if (read && std::filesystem::exists(files.log, ec))
        known = ScanLogForClass(files.log, name, stored);
    // Merges the player's choice over a class as a Set class, keeping its levelShown (0 when there
    // is no class). whoWins gets the merged class name when it differs from the choice, and
    // otherwise an empty string; MergeClass decides which class stands.
    auto withChosen = [&](std::optional<CharacterClass> cls) {
        if (chosen) {
            cls = MergeClass(cls, {*chosen, cls ? cls->levelShown : 0, ClassSource::Set});
            if (whoWins)
                *whoWins = cls->className != *chosen ? cls->className : std::string();
        }
        return cls;
    };
    known = withChosen(known);
    // Reading the class keeps nothing: the next run keeps what the log
    // shows. Only a class the player chose is kept at once.
    if (chosen && known && known != stored) {
        // Held across the re-read and the write below.
        const CharacterLock lock(files);
        // A run that kept a class while the log was read here read the log
        // later than we did: its class stands, and only the choice is added.
        if (const std::optional<CharacterClass> now = ReadClassFile(files.characterClass); now != stored) {
            known = withChosen(now);
            // When the choice changes nothing of the newer class, nothing is written.
            if (known == now)
                return known;
        }
        // Also reached when the file did not change meanwhile; known is then the merge made above.
        WriteClassFile(files.characterClass, *known);
    }
    return known;
}

SkillCapAt CapsOfClass(SkillCaps caps, const std::optional<CharacterClass>& cls) {
    if (!cls)
        return {};
    // The callable owns a moved copy of the caps and of the class name, so it outlives both
    // arguments. A missing class gives an empty SkillCapAt.
    return [caps = std::move(caps), className = cls->className](std::string_view skill, int level) {
        return caps.CapAt(className, skill, level);
    };
}

SkillCaps LoadSkillCaps(const std::string& ruleset) {
    const std::filesystem::path folder = DataFilesFolder();
    if (folder.empty())
        throw Error("the data folder that comes with the program (skill caps) is missing; reinstall Tabrinth");
    const std::filesystem::path file = folder / SkillCapsFileName(ruleset);
    std::error_code ec;
    // No public source gives today's caps: without a file of them, none.
    if (ruleset == kTodayRuleset && !std::filesystem::exists(file, ec))
        return {};
    return SkillCaps::Load(file);
}

SkillsReport MakeSkillsReport(const std::string& name, const CharacterData& data,
                              const std::optional<CharacterClass>& cls, const std::string& ruleset,
                              const SkillCaps& caps) {
    SkillsReport report;
    report.name = name;
    report.cls = cls;
    // The level can be raised above the sheet's by CapLevel, and caps are looked up at that level.
    // An unknown class passes an empty name.
    report.level = CapLevel(data.Level, cls);
    report.ruleset = ruleset;
    report.skills = SkillStandings(data.skills, caps, cls ? cls->className : "", report.level);
    return report;
}

// Reads only what is kept, with no log scan and no write. An unreadable class file leaves no
// class, and failing caps leave empty caps, so a report is still made.
SkillsReport StoredSkillsReport(const CharacterFiles& files, const std::string& name, const CharacterData& data,
                                const std::string& ruleset) {
    std::optional<CharacterClass> cls;
    SkillCaps caps;
    try {
        cls = ReadClassFile(files.characterClass);
    } catch (const Error&) {
    }
    try {
        caps = LoadSkillCaps(ruleset);
    } catch (const Error&) {
    }
    return MakeSkillsReport(name, data, cls, ruleset, caps);
}

CapNotes::CapNotes(SkillCaps caps, std::string className, int level)
    : caps_(std::move(caps)), className_(std::move(className)), level_(level) {}

// Events must come in run order: a level event sets the level at which later skill-ups are capped.
std::optional<std::string> CapNotes::Note(const RunEvent& event) {
    switch (event.kind) {
    case RunEvent::Kind::LevelGained:
    case RunEvent::Kind::LevelLost:
    case RunEvent::Kind::LevelShown:
        level_ = static_cast<int>(event.to);
        return std::nullopt;
    case RunEvent::Kind::SkillUp: {
        if (className_.empty())
            return std::nullopt;
        const std::optional<int> cap = caps_.CapAt(className_, event.name, level_);
        // Only the skill-up that reaches it: one note, not one per point
        // the log may show above a cap from an earlier level.
        if (!cap || *cap <= 0 || event.to < *cap || event.from >= *cap)
            return std::nullopt;
        return std::string(event.name) + " " + std::to_string(event.to) + ": capped for level " +
               std::to_string(level_);
    }
    default:
        return std::nullopt;
    }
}

std::string SkillsText(const SkillsReport& report) {
    std::ostringstream out;
    out << report.name << ": ";
    if (report.level == kLevelNotKnown)
        out << (report.cls ? report.cls->className : std::string("class unknown")) << ", level unknown ("
            << kLevelNotShownText << ")\n";
    else if (report.cls)
        out << report.cls->className << ", level " << report.level << " (class "
            << (report.cls->source == ClassSource::Who   ? "from /who"
                : report.cls->source == ClassSource::Set ? "set by the player"
                                                         : "inferred from a skill")
            << "; " << (report.ruleset == kTodayRuleset ? "no caps are known for today's game" : report.ruleset + " caps")
            << ")\n";
    else
        out << "class unknown, level " << report.level << " (give it with --class; no caps shown)\n";
    // The name column is at least as wide as "Skill" and as the longest skill name.
    std::size_t width = 5;
    for (const SkillStanding& skill : report.skills)
        width = std::max(width, skill.name.size());
    auto pad = [](std::string text, std::size_t size) {
        // Right-aligns the figures in columns of 5 and 7.
        return text.size() < size ? std::string(size - text.size(), ' ') + text : text;
    };
    auto table = [&](std::string_view heading, bool tradeSkills) {
        // heading.size() never exceeds width: width is at least 5 for "Skill", and is raised to 11
        // whenever the "Trade skill" table is printed.
        out << heading << std::string(width - heading.size(), ' ') << "  Value    Cap  Maximum\n";
        for (const SkillStanding& skill : report.skills) {
            if (skill.tradeSkill != tradeSkills)
                continue;
            out << skill.name << std::string(width - skill.name.size(), ' ') << "  "
                << pad(std::to_string(skill.value), 5) << "  " << pad(Figure(skill.cap), 5) << "  "
                << pad(Figure(skill.classMaximum), 7);
            if (skill.mark != SkillStanding::Mark::None)
                out << "  " << MarkWord(skill.mark);
            out << '\n';
        }
    };
    const bool anyTrade = std::any_of(report.skills.begin(), report.skills.end(),
                                      [](const SkillStanding& skill) { return skill.tradeSkill; });
    // Widened before either table prints, so both tables line up.
    width = std::max(width, anyTrade ? std::string_view("Trade skill").size() : 0);
    table("Skill", false);
    // Practised by choice, not raised by the level: apart, and never behind.
    if (anyTrade) {
        out << '\n';
        table("Trade skill", true);
    }
    return out.str();
}

std::string SkillsJson(const SkillsReport& report) {
    ordered_json skills = ordered_json::array();
    ordered_json tradeSkills = ordered_json::array();
    for (const SkillStanding& skill : report.skills) {
        ordered_json entry = {{"name", Latin1ToUtf8(skill.name)},
                              {"value", skill.value},
                              {"cap", JsonFigure(skill.cap)},
                              {"classMaximum", JsonFigure(skill.classMaximum)}};
        // mark is left out, not set to null, when the skill has none.
        if (skill.mark != SkillStanding::Mark::None)
            entry["mark"] = std::string(MarkWord(skill.mark));
        (skill.tradeSkill ? tradeSkills : skills).push_back(std::move(entry));
    }
    // An unknown class, class source or level becomes null.
    ordered_json doc = {{"name", Latin1ToUtf8(report.name)},
                        {"class", report.cls ? ordered_json(report.cls->className) : ordered_json(nullptr)},
                        {"classSource", report.cls ? ordered_json(std::string(SourceWord(report.cls->source)))
                                                   : ordered_json(nullptr)},
                        {"level", report.level == kLevelNotKnown ? ordered_json(nullptr) : ordered_json(report.level)},
                        {"ruleset", report.ruleset},
                        {"skills", std::move(skills)},
                        {"tradeSkills", std::move(tradeSkills)}};
    return doc.dump(2) + "\n";
}

} // namespace tabrinth
