/*
 * Turns a character's experience rows, level time rows and death recaps into a ProgressSummary,
 * then renders that summary as labelled facts, terminal text and JSON. SummarizeProgress has to
 * run first: ProgressFacts, ProgressText and ProgressJson only read the summary it fills.
 * ProgressText and ProgressJson both use EstimateBasisText, so both say the same thing about the
 * estimate. Shares are carried as thousandths of a percent and turned into percent by Percent only
 * where they are shown. The death and chart functions work straight from CharacterData or
 * DeathRecaps, and LastDeaths picks the tail of the recaps for the summary, the text and the JSON
 * alike.
 */
#include "frontend/progress_summary.h"

#include "frontend/character_export.h"
#include "text/numbers.h"
#include "text/stamps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tabrinth {
namespace {

using nlohmann::ordered_json;

// The time played on a level: every row of the level time file for it (a
// hand edit may have split one).
double SecondsOn(const TimeRows& rows, int level) {
    double seconds = 0;
    for (const TimeRow& row : rows)
        if (ValOf(row.name) == level)
            seconds += ValOf(row.seconds);
    return seconds;
}

// Thousandths of a percent to percent: 38500 becomes 38.5.
double Percent(std::int64_t thousandths) { return static_cast<double>(thousandths) / 1000.0; }

constexpr std::int64_t kWholeLevel = 100000; // thousandths of a percent

// "1.5%" for a rate or a share, to a tenth.
std::string PercentText(double percent) {
    std::ostringstream text;
    // Fixed notation with one decimal, so 38.04 prints "38.0%" and 100 prints "100.0%" rather than
    // in scientific form.
    text.setf(std::ios::fixed);
    text.precision(1);
    text << percent << '%';
    return text.str();
}

// "2 h 05 min", "12 min", "45 s".
std::string DurationText(double seconds) {
    // Rounds to the nearest second and treats a negative time as zero. 7500 s gives 125 minutes,
    // shown as "2 h 05 min", and 59.6 s rounds to 60 and shows as "1 min". Minutes are cut down,
    // not rounded, so 119 s is still "1 min".
    const auto whole = static_cast<long long>(std::llround(std::max(seconds, 0.0)));
    if (whole < 60)
        return std::to_string(whole) + " s";
    const long long minutes = whole / 60;
    if (minutes < 60)
        return std::to_string(minutes) + " min";
    const long long m = minutes % 60;
    // Minutes below ten get a leading zero, so 3660 s reads "1 h 01 min".
    return std::to_string(minutes / 60) + " h " + (m < 10 ? "0" : "") + std::to_string(m) + " min";
}

// An absent value becomes JSON null rather than being left out, so the key stays in the output.
ordered_json Optional(const std::optional<double>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

// Pointers into recaps.deaths, oldest first, valid only while recaps is unchanged. A last of 0, or
// one at least the number of deaths, keeps them all; with 8 deaths and last 5 it starts at index
// 3.
std::vector<const DeathRecap*> LastDeaths(const DeathRecaps& recaps, std::size_t last) {
    std::vector<const DeathRecap*> deaths;
    const std::size_t from = last == 0 || last >= recaps.deaths.size() ? 0 : recaps.deaths.size() - last;
    for (std::size_t i = from; i < recaps.deaths.size(); ++i)
        deaths.push_back(&recaps.deaths[i]);
    return deaths;
}

// A recap line without the date the death's heading already gives: the time
// of day and the message.
std::string RecapLineText(std::string_view line) {
    // A line stamped as "[Sat Apr 24 20:25:18 2002] message" has its closing bracket at 25,
    // because the stamp fills positions 1 to 24. Its time of day is the 8 characters from 12, and
    // the message starts after "] ". Any other line is kept whole.
    if (line.starts_with('[')) {
        const std::size_t close = line.find("] ");
        if (close == 25)
            return std::string(line.substr(12, 8)) + "  " + std::string(line.substr(close + 2));
    }
    return std::string(line);
}

} // namespace

// Builds the whole summary in one pass: the row for the current level, the estimate, the table of
// the last levels and the newest deaths. The result holds copies, not pointers into data.
ProgressSummary SummarizeProgress(const CharacterData& data) {
    ProgressSummary summary;
    summary.level = data.Level;
    // What waits for a line that shows the level was all read on one level,
    // the one the character is on as far as anything tells.
    if (const ExperienceRow* row = data.Experience.Find(data.Level))
        summary.onLevel = *row;
    else if (const ExperienceRow* waiting = data.Experience.Find(kLevelNotKnown))
        summary.onLevel = *waiting;
    // The row found may be the one kept under kLevelNotKnown, so its level is overwritten with the
    // character's.
    summary.onLevel.level = data.Level;
    summary.secondsOnLevel = SecondsOn(data.LevelTimeTable, data.Level);
    // Ability points add up over every row, the not-yet-known level's row included. A single row
    // with any figured gain marks the character as one whose game writes shares.
    for (const ExperienceRow& row : data.Experience.levels) {
        summary.abilityPoints = CappedSum(summary.abilityPoints, row.abilityPoints);
        summary.figuresWritten = summary.figuresWritten || row.figured > 0;
    }
    const ExperienceRow& on = summary.onLevel;
    // Shares are used only when some gain on the level had one written. At 100% or more the level
    // counts as gained before: its share is held at 100% and no share to go is set.
    if (on.figured > 0) {
        summary.gainedBefore = on.thousandths >= kWholeLevel;
        summary.shareGained = std::min(on.thousandths, kWholeLevel);
        if (!summary.gainedBefore)
            summary.shareToGo = kWholeLevel - on.thousandths;
    }
    // Percent per hour played: 38000 thousandths over 7200 s gives 38.0 / 2 = 19.0% an hour. Time
    // on the level must be above zero for the division.
    if (on.figured > 0 && summary.secondsOnLevel > 0)
        summary.percentPerHour = Percent(on.thousandths) / (summary.secondsOnLevel / 3600);

    if (summary.figuresWritten) {
        // A game that writes shares is estimated from them alone: the time
        // earlier levels took says little once the pace changed.
        if (on.figured >= kEstimateGains && summary.secondsOnLevel >= kEstimateSeconds && on.thousandths > 0 &&
            !summary.gainedBefore) {
            summary.basis = EstimateBasis::Figures;
            // Example: 62% to go at 19% an hour gives 62 / 19 × 3600 ≈ 11747 s, shown as "3 h 15
            // min". A game that writes shares but misses a threshold gets no estimate at all; the
            // level times are not tried.
            summary.secondsToNextLevel = Percent(*summary.shareToGo) / *summary.percentPerHour * 3600;
        }
    } else {
        double total = 0;
        // Walks down from the level below the current one and takes in at most kEstimateLevels
        // levels.
        for (int level = data.Level - 1; level >= 1 && summary.levelsAveraged < kEstimateLevels; --level) {
            const double seconds = SecondsOn(data.LevelTimeTable, level);
            if (seconds <= 0)
                break; // the levels before the log began, or a gap: nothing to average
            total += seconds;
            ++summary.levelsAveraged;
        }
        if (summary.levelsAveraged > 0) {
            summary.basis = EstimateBasis::LevelTimes;
            // Example: levels 11, 10 and 9 took 3000, 3600 and 4200 s, an average of 3600. With
            // 1200 s already played on level 12, 2400 s remain. Time already past the average
            // gives 0 rather than a negative estimate.
            summary.secondsToNextLevel = std::max(total / summary.levelsAveraged - summary.secondsOnLevel, 0.0);
        }
    }
    // Pointers into data.Experience.levels, sorted by level so that the tail holds the highest
    // levels.
    std::vector<const ExperienceRow*> rows;
    for (const ExperienceRow& row : data.Experience.levels)
        if (row.level != kLevelNotKnown) // what waits for a line that shows the level is no level's yet
            rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->level < b->level; });
    // Keeps only the last kSummaryLevels rows, for example levels 8 to 12 out of 1 to 12. A row
    // with no written share gets no percentage; shares above 100% are held at 100%.
    for (std::size_t i = rows.size() > kSummaryLevels ? rows.size() - kSummaryLevels : 0; i < rows.size(); ++i)
        summary.levels.push_back({rows[i]->level, rows[i]->Gains(),
                                  rows[i]->figured > 0 ? std::optional(std::min(rows[i]->thousandths, kWholeLevel))
                                                       : std::nullopt,
                                  SecondsOn(data.LevelTimeTable, rows[i]->level)});
    // LastDeaths gives the tail oldest first; walking it backwards lists the newest death first.
    // Only each recap's line count is kept, not its lines.
    const auto deaths = LastDeaths(data.Recaps, kSummaryDeaths);
    for (auto it = deaths.rbegin(); it != deaths.rend(); ++it)
        summary.recentDeaths.push_back({(*it)->time, (*it)->killer, (*it)->level, (*it)->lines.size()});
    return summary;
}

// Figures and LevelTimes each describe their source. With no estimate the reason depends on
// gainedBefore, which is why that case breaks out of the switch instead of returning.
std::string EstimateBasisText(const ProgressSummary& summary) {
    switch (summary.basis) {
    case EstimateBasis::Figures:
        return "based on the " + std::to_string(summary.onLevel.figured) +
               " experience shares the game wrote on this level over " + DurationText(summary.secondsOnLevel) +
               " played on it, at the same pace";
    case EstimateBasis::LevelTimes:
        return "the game writes no experience shares: based on the average play time of the last " +
               (summary.levelsAveraged == 1 ? std::string("level")
                                            : std::to_string(summary.levelsAveraged) + " levels");
    case EstimateBasis::NotEnoughData:
        break;
    }
    if (summary.gainedBefore)
        return "none until the next level: this level was gained once already, and what was gained on it since the "
               "level lost is not known";
    return "not enough data yet";
}

// Gives the facts in a fixed order. Rate and To go appear only when set; the other facts are
// always present. The gained fact reads, for example, "12.5% (6 gains: 4 solo, 2 group, 0 raid)".
// ProgressText matches the label "Level" to format it, so renaming that label changes the text
// output.
std::vector<ProgressFact> ProgressFacts(const ProgressSummary& s) {
    const ExperienceRow& on = s.onLevel;
    std::vector<ProgressFact> facts;
    facts.push_back({"Level", LevelText(s.level)});
    // Nothing gained yet (a level just gained, or nothing counted so far)
    // says so, whether or not the game writes shares.
    facts.push_back(
        {"Gained on this level",
         on.Gains() == 0
             ? std::string("no experience on this level yet")
             : (s.shareGained ? PercentText(Percent(*s.shareGained)) : std::string("not written by the game")) + " (" +
                   std::to_string(on.Gains()) + (on.Gains() == 1 ? " gain" : " gains") + ": " +
                   std::to_string(on.solo) + " solo, " + std::to_string(on.group) + " group, " +
                   std::to_string(on.raid) + " raid)" +
                   (s.gainedBefore ? "; the level was gained once already, and these figures count its "
                                     "gains before the level lost as well"
                                   : "")});
    facts.push_back({"Played on this level", DurationText(s.secondsOnLevel)});
    if (s.percentPerHour)
        facts.push_back({"Rate", PercentText(*s.percentPerHour) + " an hour played"});
    if (s.shareToGo)
        facts.push_back({"To go", PercentText(Percent(*s.shareToGo))});
    // With an estimate, its basis follows in parentheses; without one, the basis text alone says
    // why.
    facts.push_back({"Next level", s.secondsToNextLevel ? "in about " + DurationText(*s.secondsToNextLevel) +
                                                              " of play (" + EstimateBasisText(s) + ")"
                                                        : EstimateBasisText(s)});
    // The level's own among its figures, and the career's beside it.
    facts.push_back({"Ability points gained",
                     std::to_string(on.abilityPoints) + " on this level, " + std::to_string(s.abilityPoints) + " in all"});
    return facts;
}

LevelRowCells LevelCells(const LevelSummary& level) {
    return {std::to_string(level.level), std::to_string(level.gains),
            level.shareGained ? PercentText(Percent(*level.shareGained)) : std::string("-"),
            DurationText(level.seconds)};
}

std::string ProgressText(const ProgressSummary& s) {
    std::ostringstream out;
    for (const ProgressFact& fact : ProgressFacts(s))
        out << (fact.label == "Level" ? "Level " : fact.label + ": ") << fact.value << '\n';
    if (!s.levels.empty()) {
        out << "Gains and time per level:\n";
        for (const LevelSummary& level : s.levels) {
            const LevelRowCells cells = LevelCells(level);
            // Unlike LevelCells' "-", a level with no written share leaves the share out of the
            // line: "  9: 4 gains, 1 h 02 min played".
            out << "  " << cells.level << ": " << cells.gains << (level.gains == 1 ? " gain" : " gains");
            if (level.shareGained)
                out << ", " << cells.gained;
            out << ", " << cells.played << " played\n";
        }
    }
    if (s.recentDeaths.empty()) {
        out << "Recent deaths: none\n";
    } else {
        out << "Recent deaths:\n";
        for (const DeathSummary& death : s.recentDeaths)
            out << "  " << IsoTime(death.time) << "  " << death.killer << " (" << DeathLevelText(death.level) << ")\n";
    }
    return out.str();
}

std::string ProgressJson(const ProgressSummary& s) {
    const ExperienceRow& on = s.onLevel;
    ordered_json deaths = ordered_json::array();
    for (const DeathSummary& death : s.recentDeaths)
        deaths.push_back({{"time", Latin1ToUtf8(IsoTime(death.time))},
                          {"killer", Latin1ToUtf8(death.killer)},
                          {"level", death.level},
                          {"recapLines", death.lines}});
    ordered_json levels = ordered_json::array();
    for (const LevelSummary& level : s.levels)
        levels.push_back(
            {{"level", level.level},
             {"gains", level.gains},
             {"percentGained", Optional(level.shareGained ? std::optional(Percent(*level.shareGained)) : std::nullopt)},
             {"seconds", level.seconds}});
    // ordered_json keeps keys in the order written here. Values stay as raw numbers, unknown ones
    // are null, and the level is null while it is kLevelNotKnown.
    const ordered_json doc = {
        {"level", s.level == kLevelNotKnown ? ordered_json(nullptr) : ordered_json(s.level)},
        {"gains", {{"solo", on.solo}, {"group", on.group}, {"raid", on.raid}, {"withShare", on.figured}}},
        {"percentGained", Optional(s.shareGained ? std::optional(Percent(*s.shareGained)) : std::nullopt)},
        {"secondsOnLevel", s.secondsOnLevel},
        {"percentPerHour", Optional(s.percentPerHour)},
        {"percentToGo", Optional(s.shareToGo ? std::optional(Percent(*s.shareToGo)) : std::nullopt)},
        {"secondsToNextLevel", Optional(s.secondsToNextLevel)},
        {"estimateBasis", s.basis == EstimateBasis::Figures      ? "figures"
                          : s.basis == EstimateBasis::LevelTimes ? "levelTimes"
                                                                 : "notEnoughData"},
        {"estimateText", EstimateBasisText(s)},
        {"abilityPoints", s.abilityPoints},
        {"abilityPointsOnLevel", on.abilityPoints},
        {"levels", levels},
        {"recentDeaths", deaths},
    };
    // Two-space indentation and a closing newline.
    return doc.dump(2) + "\n";
}

std::string LevelText(int level) { return level == kLevelNotKnown ? "unknown" : std::to_string(level); }

// Any level not above zero reads as unknown, which includes the 0 of a death before the level was
// shown.
std::string DeathLevelText(int level) { return level > 0 ? "level " + std::to_string(level) : "level unknown"; }

std::string DeathRecapText(const DeathRecap& recap) {
    std::string text = IsoTime(recap.time) + "  " + recap.killer + " (" + DeathLevelText(recap.level) + ")\n";
    for (const std::string& line : recap.lines)
        text += "  " + RecapLineText(line) + '\n';
    return text;
}

std::string DeathsText(const DeathRecaps& recaps, std::size_t last) {
    const auto deaths = LastDeaths(recaps, last);
    if (deaths.empty())
        return "No deaths recorded.\n";
    std::string text;
    for (const DeathRecap* death : deaths)
        text += (text.empty() ? "" : "\n") + DeathRecapText(*death);
    return text;
}

const DeathRecap* RecapOfFeedLine(const DeathRecaps& recaps, std::string_view feedLine) {
    static constexpr std::string_view kDied = "  Died: ";
    // The line must be an 8-character time of day, then "  Died: ", then the killer. Anything
    // shorter or different gives nullptr.
    if (feedLine.size() < 8 + kDied.size() || feedLine.substr(8, kDied.size()) != kDied)
        return nullptr;
    const std::string_view timeOfDay = feedLine.substr(0, 8);
    const std::string_view killer = feedLine.substr(8 + kDied.size());
    // Searches from the newest recap back, so when two deaths share a killer and a time of day on
    // different days, the newer one is returned. The stamp must be at least 19 characters long so
    // its time at position 11 can be cut out.
    for (auto it = recaps.deaths.rbegin(); it != recaps.deaths.rend(); ++it)
        if (it->killer == killer && it->time.size() >= 19 && std::string_view(it->time).substr(11, 8) == timeOfDay)
            return &*it;
    return nullptr;
}

std::string DeathsJson(const DeathRecaps& recaps, std::size_t last) {
    ordered_json list = ordered_json::array();
    // Unlike DeathsText, recap lines go out whole, stamps included, converted to UTF-8.
    for (const DeathRecap* death : LastDeaths(recaps, last)) {
        ordered_json lines = ordered_json::array();
        for (const std::string& line : death->lines)
            lines.push_back(Latin1ToUtf8(line));
        list.push_back({{"time", Latin1ToUtf8(IsoTime(death->time))},
                        {"killer", Latin1ToUtf8(death->killer)},
                        {"level", death->level},
                        {"lines", lines}});
    }
    return list.dump(2) + "\n";
}

std::vector<LevelRate> ExperienceRateByLevel(const CharacterData& data) {
    // The map sorts by level and keeps one entry per level: a later row for the same level
    // replaces an earlier one. A level lacking written shares or play time gets no bar.
    std::map<int, LevelRate> rates;
    for (const ExperienceRow& row : data.Experience.levels) {
        const double seconds = SecondsOn(data.LevelTimeTable, row.level);
        if (row.figured > 0 && seconds > 0)
            rates[row.level] = {row.level, Percent(row.thousandths) / (seconds / 3600)};
    }
    std::vector<LevelRate> bars;
    for (const auto& [level, rate] : rates)
        bars.push_back(rate);
    return bars;
}

std::vector<LevelShareSeries> ShareOverTime(const CharacterData& data) {
    std::vector<LevelShareSeries> series;
    // Series come in the order their level first appears among the points, not sorted by level.
    // Each series keeps its points in the order given.
    for (const ExperiencePoint& point : data.Experience.points) {
        // A level lost and regained goes on in the series it started.
        auto it = std::find_if(series.begin(), series.end(), [&](const auto& s) { return s.level == point.level; });
        if (it == series.end()) {
            series.push_back({point.level, {}});
            it = series.end() - 1;
        }
        it->points.push_back({point.time, Percent(point.thousandths)});
    }
    return series;
}

} // namespace tabrinth
