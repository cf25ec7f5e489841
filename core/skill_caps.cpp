/*
 * Turns a comma-separated cap file into one row of per-level caps for each class and skill, and
 * judges a character's skills against those rows. Parse reads the bytes line by line, and the
 * first line starting with "class" fixes the layout. That layout is either a cap per level for
 * levels 1 to N, or the older one-rule-per-row form expanded over 65 levels. Each row's class is
 * checked against ClassOfWord, and duplicates are found through Find, the same lookup CapAt and
 * ClassMaximum use later. SkillStandings then joins a skill table with these caps, applies the
 * game's 200 limit on trade skills and marks each skill.
 */
#include "core/skill_caps.h"

#include "core/character_class.h"
#include "text/error.h"
#include "text/files.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tabrinth {
namespace {

// No quoting is handled: "a,,b" gives three fields with an empty middle one, a trailing comma adds
// an empty last field, and an empty line gives one empty field.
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

// Only plain non-negative decimals pass. "-3" parses but is refused by the sign test, "12x" is
// refused because the parse stops short of the end, and "+5" is refused because from_chars for int
// takes no plus sign.
std::optional<int> Whole(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// The older layout's rule: min(per_level(L), to_50 through level 50,
// maximum), 0 below the level learned.
std::vector<int> OldLayoutCaps(const SkillCapRow& rule, int learned, bool perLevel, int a, int b,
                               std::optional<int> toFifty) {
    // Worked example with learned 5, per_level 5*L+5, to_50 200 and maximum 210: level 4 gives 0,
    // level 10 gives 55, level 45 gives 230 cut to 200, and level 51 gives 260 cut to 210. Without
    // per_level the cap is the maximum from the learned level on, still held to to_50 through
    // level 50.
    std::vector<int> caps;
    for (int level = 1; level <= kOldLayoutLevels; ++level) {
        int cap = 0;
        if (level >= learned) {
            cap = perLevel ? a * level + b : rule.maximum;
            if (toFifty && level <= 50)
                cap = std::min(cap, *toFifty);
            cap = std::min(cap, rule.maximum);
        }
        caps.push_back(cap);
    }
    return caps;
}

SkillCapRow OldLayoutRow(const std::vector<std::string_view>& fields, const std::filesystem::path& file,
                         long lineNumber) {
    if (fields.size() != 6)
        throw Error(file, lineNumber, "a row needs 6 fields: class,skill,learned,per_level,to_50,maximum");
    SkillCapRow row;
    std::optional<int> learned = Whole(fields[2]);
    std::optional<int> maximum = Whole(fields[5]);
    // Learned must be at least 1, so level 1 can be the first level with a cap.
    if (!learned || *learned < 1 || !maximum)
        throw Error(file, lineNumber, "learned and maximum are whole numbers, learned 1 or more");
    row.maximum = *maximum;
    bool perLevel = false;
    int a = 0;
    int b = 0;
    if (!fields[3].empty()) {
        // "5*L+5" splits at the star into A 5 and rest "+5", giving B 5. "5*L" leaves rest empty,
        // so B is 0. "5*L-5" or text without "*L" leaves A or B unset and throws.
        const std::size_t star = fields[3].find("*L");
        std::optional<int> wholeA = star == std::string_view::npos ? std::nullopt : Whole(fields[3].substr(0, star));
        const std::string_view rest = star == std::string_view::npos ? "" : fields[3].substr(star + 2);
        std::optional<int> wholeB = rest.empty() ? std::optional<int>(0) : std::nullopt;
        if (rest.starts_with('+'))
            wholeB = Whole(rest.substr(1));
        if (!wholeA || !wholeB)
            throw Error(file, lineNumber, "per_level is written A*L+B or A*L, e.g. 5*L+5");
        perLevel = true;
        a = *wholeA;
        b = *wholeB;
    }
    std::optional<int> toFifty;
    if (!fields[4].empty()) {
        toFifty = Whole(fields[4]);
        if (!toFifty)
            throw Error(file, lineNumber, "to_50 is a whole number or empty");
        // This check needs row.maximum, which is why the maximum is read before to_50.
        if (*toFifty > row.maximum)
            throw Error(file, lineNumber, "to_50 is above the class maximum");
    }
    row.caps = OldLayoutCaps(row, *learned, perLevel, a, b, toFifty);
    return row;
}

SkillCapRow PerLevelRow(const std::vector<std::string_view>& fields, std::size_t levels,
                        const std::filesystem::path& file, long lineNumber) {
    // Every level named in the header needs a field, so a row that is short by even one cap is
    // refused rather than padded.
    if (fields.size() != levels + 2)
        throw Error(file, lineNumber,
                    "a row needs " + std::to_string(levels + 2) + " fields: class, skill and the caps of levels 1 to " +
                        std::to_string(levels));
    SkillCapRow row;
    for (std::size_t i = 2; i < fields.size(); ++i) {
        // An empty field counts as 0, meaning the class cannot raise the skill yet at that level.
        // The maximum starts at 0 and rises to the highest cap seen.
        std::optional<int> cap = fields[i].empty() ? std::optional<int>(0) : Whole(fields[i]);
        if (!cap)
            throw Error(file, lineNumber,
                        "the cap of level " + std::to_string(i - 1) + " is a whole number or empty");
        row.caps.push_back(*cap);
        row.maximum = std::max(row.maximum, *cap);
    }
    return row;
}

// "class,skill,1,2,...,N": the levels, in order from 1; 0 for any other line.
std::size_t PerLevelHeader(const std::vector<std::string_view>& fields) {
    // "class,skill,1,2,3" gives 3. "class,skill,1,3" gives 0 because the fourth field must be 2.
    // The older header, whose third field is "learned", also gives 0.
    if (fields.size() < 3 || fields[0] != "class" || fields[1] != "skill")
        return 0;
    for (std::size_t i = 2; i < fields.size(); ++i)
        if (Whole(fields[i]) != static_cast<int>(i - 1))
            return 0;
    return fields.size() - 2;
}

constexpr std::array<std::string_view, 12> kTradeSkills = {
    "Alchemy", "Baking",        "Blacksmithing", "Brewing",  "Fishing",   "Fletching",
    "Jewelry Making", "Make Poison", "Pottery", "Research", "Tailoring", "Tinkering"};

} // namespace

// Level 0, the not-yet-known level, and any level past the row's last cap both give nothing. With
// 65 caps, level 65 reads caps[64] and level 66 gives none.
std::optional<int> CapAtLevel(const SkillCapRow& row, int level) {
    if (level < 1 || static_cast<std::size_t>(level) > row.caps.size())
        return std::nullopt;
    return row.caps[static_cast<std::size_t>(level) - 1];
}

bool IsTradeSkill(std::string_view skill) {
    return std::find(kTradeSkills.begin(), kTradeSkills.end(), skill) != kTradeSkills.end();
}

SkillCaps SkillCaps::Parse(std::string_view bytes, const std::filesystem::path& file) {
    SkillCaps caps;
    long lineNumber = 0;
    bool headerSeen = false;
    std::size_t levels = 0; // a cap per level when the header names the levels
    std::size_t pos = 0;
    // Every line, blank and comment lines included, raises lineNumber, so errors point at the real
    // file line. After the last line pos passes the end and the loop stops.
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
        // Only the first "class" line is a header. Rows before it are read with levels still 0,
        // that is, in the older layout.
        if (!headerSeen && !fields.empty() && fields[0] == "class") {
            headerSeen = true;
            levels = PerLevelHeader(fields);
            if (levels == 0 && fields.size() != 6)
                throw Error(file, lineNumber,
                            "the header is class,skill followed by the levels 1,2,3,... or the older "
                            "class,skill,learned,per_level,to_50,maximum");
            continue;
        }
        // The row's fields are checked before its class, so a malformed row reports its layout
        // fault first.
        SkillCapRow row = levels > 0 ? PerLevelRow(fields, levels, file, lineNumber)
                                     : OldLayoutRow(fields, file, lineNumber);
        row.line = lineNumber;
        // The word must come back from ClassOfWord unchanged, so another spelling that ClassOfWord
        // maps to a class is still refused.
        std::optional<std::string_view> known = ClassOfWord(fields[0]);
        if (!known || *known != fields[0])
            throw Error(file, lineNumber, "\"" + std::string(fields[0]) + "\" is not a class as /who writes it");
        row.className = fields[0];
        if (fields[1].empty())
            throw Error(file, lineNumber, "the skill is missing");
        row.skill = fields[1];
        // Find scans rows_ linearly, so a file of n rows costs on the order of n squared
        // comparisons to load.
        if (caps.Find(row.className, row.skill))
            throw Error(file, lineNumber, row.className + " and " + row.skill + " are given twice");
        caps.rows_.push_back(std::move(row));
    }
    return caps;
}

SkillCaps SkillCaps::Load(const std::filesystem::path& file) { return Parse(ReadWholeFile(file), file); }

const SkillCapRow* SkillCaps::Find(std::string_view className, std::string_view skill) const {
    // Later clients call Piercing "1H Piercing".
    if (skill == "1H Piercing")
        skill = "Piercing";
    for (const SkillCapRow& row : rows_)
        if (row.className == className && row.skill == skill)
            return &row;
    return nullptr;
}

std::optional<int> SkillCaps::CapAt(std::string_view className, std::string_view skill, int level) const {
    const SkillCapRow* row = Find(className, skill);
    return row ? CapAtLevel(*row, level) : std::nullopt;
}

std::optional<int> SkillCaps::ClassMaximum(std::string_view className, std::string_view skill) const {
    const SkillCapRow* row = Find(className, skill);
    return row ? std::optional<int>(row->maximum) : std::nullopt;
}

// For "classic" the name is "skill-caps-classic.csv".
std::string SkillCapsFileName(std::string_view ruleset) { return "skill-caps-" + std::string(ruleset) + ".csv"; }

std::vector<SkillStanding> SkillStandings(const SkillTable& skills, const SkillCaps& caps,
                                          std::string_view className, int level) {
    // The trade skill the character has taken past 200, if any: the game
    // lets no other follow it there.
    std::optional<std::string> aboveTwoHundred;
    // Only the first trade skill in table order above 200 keeps its figures. For example, with
    // Baking at 210 and Brewing at 205, Baking is exempt. Brewing's cap and maximum are cut to
    // 200, so Brewing shows as maxed.
    for (const SkillRow& row : skills.rows())
        if (IsTradeSkill(row.name) && row.value > kTradeSkillCapWhenAnotherIsAbove && !aboveTwoHundred)
            aboveTwoHundred = row.name;
    std::vector<SkillStanding> standings;
    for (const SkillRow& row : skills.rows()) {
        // Rows with value 0 are headings and get no standing.
        if (row.value == 0)
            continue; // a heading the player added
        SkillStanding standing;
        standing.name = row.name;
        standing.value = row.value;
        standing.tradeSkill = IsTradeSkill(row.name);
        if (!className.empty()) {
            standing.cap = caps.CapAt(className, row.name, level);
            // A level past the table's (today's game) has no classic figure at all.
            if (standing.cap)
                standing.classMaximum = caps.ClassMaximum(className, row.name);
            if (standing.tradeSkill && aboveTwoHundred && *aboveTwoHundred != row.name) {
                auto limit = [](std::optional<int>& figure) {
                    if (figure)
                        figure = std::min(*figure, kTradeSkillCapWhenAnotherIsAbove);
                };
                limit(standing.cap);
                limit(standing.classMaximum);
            }
        }
        // Maxed is tested before Capped and Capped before Behind, so each skill gets one mark.
        // Behind needs a gap of at least kBehindMargin: with a cap of 100, a value of 80 is behind
        // and 81 is not.
        if (standing.classMaximum && standing.value >= *standing.classMaximum)
            standing.mark = SkillStanding::Mark::Maxed;
        else if (standing.cap && standing.value >= *standing.cap)
            standing.mark = SkillStanding::Mark::Capped;
        else if (standing.cap && !standing.tradeSkill && *standing.cap - standing.value >= kBehindMargin)
            standing.mark = SkillStanding::Mark::Behind;
        standings.push_back(std::move(standing));
    }
    return standings;
}

// Mark::None falls through to the empty string.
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
