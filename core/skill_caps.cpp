#include "core/skill_caps.h"

#include "core/character_class.h"
#include "text/error.h"
#include "text/files.h"

#include <algorithm>
#include <charconv>

namespace tabrinth {
namespace {

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

std::optional<int> Whole(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// "5*L+5" or "4*L".
bool ParsePerLevel(std::string_view text, SkillCapRow& row) {
    const std::size_t star = text.find("*L");
    if (star == std::string_view::npos)
        return false;
    std::optional<int> a = Whole(text.substr(0, star));
    std::string_view rest = text.substr(star + 2);
    std::optional<int> b = rest.empty() ? std::optional<int>(0) : std::nullopt;
    if (rest.starts_with('+'))
        b = Whole(rest.substr(1));
    if (!a || !b)
        return false;
    row.perLevel = true;
    row.perLevelA = *a;
    row.perLevelB = *b;
    return true;
}

} // namespace

int CapAtLevel(const SkillCapRow& row, int level) {
    if (level < row.learned)
        return 0;
    int cap = row.perLevel ? row.perLevelA * level + row.perLevelB : row.maximum;
    if (row.toFifty && level <= 50)
        cap = std::min(cap, *row.toFifty);
    return std::min(cap, row.maximum);
}

SkillCaps SkillCaps::Parse(std::string_view bytes, const std::filesystem::path& file) {
    SkillCaps caps;
    long lineNumber = 0;
    bool headerSeen = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.starts_with('#'))
            continue;
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields.size() != 6)
            throw Error(file, lineNumber, "a row needs 6 fields: class,skill,learned,per_level,to_50,maximum");
        if (!headerSeen && fields[0] == "class") {
            headerSeen = true;
            continue;
        }
        SkillCapRow row;
        row.line = lineNumber;
        std::optional<std::string_view> known = ClassOfWord(fields[0]);
        if (!known || *known != fields[0])
            throw Error(file, lineNumber, "\"" + std::string(fields[0]) + "\" is not a class as /who writes it");
        row.className = fields[0];
        if (fields[1].empty())
            throw Error(file, lineNumber, "the skill is missing");
        row.skill = fields[1];
        std::optional<int> learned = Whole(fields[2]);
        std::optional<int> maximum = Whole(fields[5]);
        if (!learned || *learned < 1 || !maximum)
            throw Error(file, lineNumber, "learned and maximum are whole numbers, learned 1 or more");
        row.learned = *learned;
        row.maximum = *maximum;
        if (!fields[3].empty() && !ParsePerLevel(fields[3], row))
            throw Error(file, lineNumber, "per_level is written A*L+B or A*L, e.g. 5*L+5");
        if (!fields[4].empty()) {
            row.toFifty = Whole(fields[4]);
            if (!row.toFifty)
                throw Error(file, lineNumber, "to_50 is a whole number or empty");
            if (*row.toFifty > row.maximum)
                throw Error(file, lineNumber, "to_50 is above the class maximum");
        }
        if (caps.Find(row.className, row.skill))
            throw Error(file, lineNumber, row.className + " and " + row.skill + " are given twice");
        caps.rows_.push_back(std::move(row));
    }
    return caps;
}

SkillCaps SkillCaps::Load(const std::filesystem::path& file) { return Parse(ReadWholeFile(file), file); }

const SkillCapRow* SkillCaps::Find(std::string_view className, std::string_view skill) const {
    for (const SkillCapRow& row : rows_)
        if (row.className == className && row.skill == skill)
            return &row;
    return nullptr;
}

std::optional<int> SkillCaps::CapAt(std::string_view className, std::string_view skill, int level) const {
    const SkillCapRow* row = Find(className, skill);
    return row ? std::optional<int>(CapAtLevel(*row, level)) : std::nullopt;
}

std::optional<int> SkillCaps::ClassMaximum(std::string_view className, std::string_view skill) const {
    const SkillCapRow* row = Find(className, skill);
    return row ? std::optional<int>(row->maximum) : std::nullopt;
}

std::string SkillCapsFileName(std::string_view ruleset) { return "skill-caps-" + std::string(ruleset) + ".csv"; }

std::vector<SkillStanding> SkillStandings(const SkillTable& skills, const SkillCaps& caps,
                                          std::string_view className, int level) {
    std::vector<SkillStanding> standings;
    for (const SkillRow& row : skills.rows()) {
        if (row.value == 0)
            continue; // a heading the player added
        SkillStanding standing;
        standing.name = row.name;
        standing.value = row.value;
        if (!className.empty()) {
            standing.cap = caps.CapAt(className, row.name, level);
            standing.classMaximum = caps.ClassMaximum(className, row.name);
        }
        if (standing.classMaximum && standing.value >= *standing.classMaximum)
            standing.mark = SkillStanding::Mark::Maxed;
        else if (standing.cap && standing.value >= *standing.cap)
            standing.mark = SkillStanding::Mark::Capped;
        else if (standing.cap && *standing.cap - standing.value >= kBehindMargin)
            standing.mark = SkillStanding::Mark::Behind;
        standings.push_back(std::move(standing));
    }
    return standings;
}

std::string_view MarkWord(SkillStanding::Mark mark) {
    switch (mark) {
    case SkillStanding::Mark::Behind:
        return "behind";
    case SkillStanding::Mark::Capped:
        return "capped";
    case SkillStanding::Mark::Maxed:
        return "maxed";
    case SkillStanding::Mark::None:
        break;
    }
    return "";
}

} // namespace tabrinth
