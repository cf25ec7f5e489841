/*
 * Turns a character's stored files into one shareable HTML page. BuildCharacterPage gathers a
 * CharacterPage from the loaded CharacterData and the skills report: the level only once counted,
 * the first and last moments seen, the level steps, the longest zones and biggest tallies, and the
 * newest sessions and deaths. CharacterPageHtml then writes it section by section between Head,
 * which inlines the policy and the style sheet, and Footer. CharacterPageOf chains loading, the
 * skills report, building and writing. PageIndexHtml lists many such pages with the same Head and
 * Footer. A section with nothing to show writes a muted sentence saying why, in place of an empty
 * table or chart.
 */
#include "frontend/character_page.h"

#include "core/character_class.h"
#include "frontend/character_export.h"
#include "frontend/ever_counted.h"
#include "frontend/html_text.h"
#include "frontend/overview.h"
#include "frontend/play_time.h"
#include "frontend/sessions_view.h"
#include "text/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#ifndef TABRINTH_VERSION
// Head and Footer join this macro to string literals at compile time, so it must expand to a
// string literal; when the build gives no version, the generator tag and footer simply carry none.
#define TABRINTH_VERSION ""
#endif

namespace tabrinth {
namespace {

// The wording every Unknown span starts with, so all unknown values read alike across the page and
// the index.
constexpr const char* kNotKnown = "not known yet";

// Nothing is fetched (no style sheet, font, image or frame from anywhere)
// and nothing runs: the page is safe to open wherever it was sent.
constexpr const char* kPolicy = "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; "
                                "form-action 'none'";

// All styling sits inline here, since the policy allows inline styles and nothing fetched. Colours
// are custom properties, redefined for the dark scheme and for print, and the mark and fill rules
// style the capped, maxed and behind words SkillRows uses as classes.
constexpr const char* kStyle = R"CSS(
:root{color-scheme:light dark;--bg:#f7f5f0;--card:#fff;--fg:#1f2328;--muted:#5f6670;--rule:#d8d4cc;
--accent:#2f6db5;--track:#e6e2da;--capped:#2e7d32;--behind:#b26a00;--warn:#9a3b00}
@media (prefers-color-scheme:dark){:root{--bg:#15171a;--card:#1e2125;--fg:#e8e6e3;--muted:#a3a9b1;
--rule:#363b42;--accent:#6ea8ff;--track:#2c3036;--capped:#7bc47f;--behind:#e0a54a;--warn:#ff9e6b}}
*{box-sizing:border-box}
body{margin:0;background:var(--bg);color:var(--fg);font:16px/1.5 system-ui,-apple-system,"Segoe UI",Roboto,
"Liberation Sans",sans-serif}
main{max-width:62rem;margin:0 auto;padding:1rem}
header h1{margin:.2rem 0 0;font-size:2rem;overflow-wrap:break-word}
.sub{margin:0;color:var(--muted)}
section{background:var(--card);border:1px solid var(--rule);border-radius:.6rem;padding:.8rem 1rem;margin:1rem 0;
overflow-x:auto}
h2{margin:0 0 .5rem;font-size:1.15rem}
h3{margin:.6rem 0 .2rem;font-size:1rem}
.grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(17rem,1fr));gap:0 1.5rem}
dl.facts{display:grid;grid-template-columns:max-content 1fr;gap:.2rem 1rem;margin:0}
dl.facts dt{color:var(--muted)}dl.facts dd{margin:0;overflow-wrap:break-word}
.unknown{color:var(--muted);font-style:italic}
.notice{border-color:var(--warn)}
table{border-collapse:collapse;width:100%}
th,td{text-align:left;padding:.15rem .4rem;vertical-align:top;overflow-wrap:break-word}
th{color:var(--muted);font-weight:600;border-bottom:1px solid var(--rule)}
td.n,th.n{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}
td.barcell{width:40%}
.track{display:block;height:.7rem;margin-top:.4rem;background:var(--track);border-radius:.35rem;overflow:hidden}
.fill{display:block;height:100%;background:var(--accent)}
.fill.capped,.fill.maxed{background:var(--capped)}
.mark{font-size:.75rem;padding:0 .35rem;border-radius:.5rem;border:1px solid currentColor;margin-left:.3rem}
.mark.capped,.mark.maxed{color:var(--capped)}.mark.behind{color:var(--behind)}
svg.chart{width:100%;height:auto;display:block}
svg .grid{stroke:var(--track);stroke-width:1}
svg .axis{stroke:var(--muted);stroke-width:1}
svg .line{fill:none;stroke:var(--accent);stroke-width:2;stroke-linejoin:round}
svg .bar{fill:var(--accent)}
svg .label{fill:var(--muted);font-size:13px}
ol.recap{margin:.2rem 0 .6rem;padding-left:1.4rem;font:13px/1.4 ui-monospace,"Liberation Mono",monospace;
color:var(--muted)}
ol.recap li:last-child{color:var(--fg);font-weight:600}
ol.recap li{overflow-wrap:break-word}
blockquote{margin:.6rem 0 0;padding-left:.8rem;border-left:3px solid var(--rule);overflow-wrap:break-word}
footer{color:var(--muted);font-size:.85rem;margin:1.5rem 0}
a{color:var(--accent)}
@media (max-width:40rem){main{padding:.5rem}section{padding:.6rem}td.barcell{width:30%}.max{display:none}}
@media print{:root{--bg:#fff;--card:#fff;--fg:#000;--muted:#444;--track:#ddd;--accent:#1f4f8f;--capped:#1b5e20}
body{font-size:11pt}main{max-width:none;padding:0}
section{border:none;padding:0;margin:.8rem 0;break-inside:avoid;overflow:visible}
svg.chart,table,h2,h3{break-inside:avoid}h2,h3{break-after:avoid}
.track,.fill{-webkit-print-color-adjust:exact;print-color-adjust:exact}}
)CSS";

// Fixed-point text with a chosen number of decimals, e.g. Number(12.345, 1) gives "12.3" and
// Number(45.67, 1) gives "45.7".
std::string Number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// "1,234" for counts.
std::string Count(long long value) {
    // Groups digits from the right: for 1234567 the digits have size 7, so a comma goes before
    // index 1 (6 left) and index 4 (3 left), giving "1,234,567"; a negative value gets its sign in
    // front of the grouped digits.
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string text = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

// "3 h 05 min", "12 min"; play times of years run to thousands of hours.
std::string Played(double seconds) {
    // Rounds to whole minutes after clamping negatives to zero: 11100 s is 185 min, shown as "3 h
    // 05 min"; 29 s rounds to 0 and reads "less than a minute"; 90 s rounds to 2 and reads "2
    // min".
    const auto minutes = static_cast<long long>(std::llround(std::max(seconds, 0.0) / 60));
    if (minutes < 60)
        return minutes < 1 ? "less than a minute" : std::to_string(minutes) + " min";
    const long long m = minutes % 60;
    return Count(minutes / 60) + " h " + (m < 10 ? "0" : "") + std::to_string(m) + " min";
}

// The reason is inserted as markup, unescaped, so callers pass fixed text; an empty reason leaves
// off the parentheses.
std::string Unknown(const std::string& why = {}) {
    return "<span class=\"unknown\">" + std::string(kNotKnown) + (why.empty() ? "" : " (" + why + ")") + "</span>";
}

// A whole muted paragraph; the sentence goes in as markup, so only fixed text is passed.
std::string Said(const std::string& sentence) { return "<p class=\"unknown\">" + sentence + "</p>"; }

// Inferred breaks to the final return, so any value that is neither Who nor Set also reads as told
// by a skill.
std::string SourceText(ClassSource source) {
    switch (source) {
    case ClassSource::Who:
        return "shown by the game's /who";
    case ClassSource::Set:
        return "set by the player";
    case ClassSource::Inferred:
        break;
    }
    return "told by a skill only that class learns";
}

// The server text is built from the number and name file bytes and escaped as Latin-1, the
// encoding of the game's files.
std::string ServerOf(const PageOwner& owner) { return HtmlFromLatin1(ServerText(owner.ServerNumber, owner.ServerName)); }

// An empty stamp means no parsable moment was found when the page was built.
std::string Seen(const std::string& stamp) { return stamp.empty() ? Unknown() : HtmlFromLatin1(stamp); }

std::string Bar(double share, const std::string& kind) {
    const double percent = std::clamp(share, 0.0, 1.0) * 100;
    return "<span class=\"track\"><span class=\"fill" + (kind.empty() ? "" : " " + kind) + "\" style=\"width:" +
           Number(percent, 1) + "%\"></span></span>";
}

// most starts at 1 so that, when no skill has a cap or class maximum above zero, the scale is
// never zero even if every value is 0.
std::string SkillRows(const std::vector<SkillStanding>& skills) {
    int most = 1;
    for (const SkillStanding& s : skills)
        most = std::max(most, s.value);
    std::string html = "<table><thead><tr><th>Skill</th><th class=\"n\">Value</th><th class=\"n\">Cap</th>"
                       "<th class=\"n max\">Class maximum</th><th class=\"barcell\"></th></tr></thead><tbody>";
    for (const SkillStanding& s : skills) {
        // The mark word is both the badge text and its CSS class, and the same class colours the
        // bar.
        const std::string mark(MarkWord(s.mark));
        // Against its cap where the class tells one, else against the best
        // of the character's skills.
        const int scale = s.cap && *s.cap > 0 ? *s.cap : s.classMaximum && *s.classMaximum > 0 ? *s.classMaximum : most;
        // Example: value 150 with cap 200 fills 75%; with no cap, a class maximum of 0 and a best
        // skill of 180, it fills 150/180, about 83.3%.
        html += "<tr><td>" + HtmlFromLatin1(s.name) +
                (mark.empty() ? "" : "<span class=\"mark " + mark + "\">" + mark + "</span>") + "</td><td class=\"n\">" +
                std::to_string(s.value) + "</td><td class=\"n\">" + (s.cap ? std::to_string(*s.cap) : "-") +
                "</td><td class=\"n max\">" + (s.classMaximum ? std::to_string(*s.classMaximum) : "-") +
                "</td><td class=\"barcell\">" + Bar(static_cast<double>(s.value) / scale, mark) + "</td></tr>";
    }
    return html + "</tbody></table>";
}

// Trade skills get their own table under a heading; the caps sentence shows whenever the class is
// unknown, even though both tables still follow.
std::string SkillsSection(const CharacterPage& page) {
    std::string html = "<section id=\"skills\"><h2>Skills</h2>";
    if (page.skills.empty() && page.tradeSkills.empty())
        return html + Said("No skills known yet: the sheet lists them once a run has counted the log.") +
               "</section>";
    if (!page.cls)
        html += Said("The caps are not known yet: they follow from the class, which a /who in the game tells.");
    if (!page.skills.empty())
        html += SkillRows(page.skills);
    if (!page.tradeSkills.empty())
        html += "<h3>Trade skills</h3>" + SkillRows(page.tradeSkills);
    return html + "</section>";
}

// A step chart needs at least two points, so a single known level falls back to the sentence.
std::string LevelsSection(const CharacterPage& page) {
    std::string html = "<section id=\"levels\"><h2>Levels over time</h2>";
    if (page.levels.size() < 2)
        return html +
               Said("Levels over time are not known yet: they are drawn from the history, which runs with Keep Log "
                    "or Clear Log keep from the first level they read.") +
               "</section>";
    return html + SvgStepChart("Level over time", "Level", page.levels) + "</section>";
}

// Each level with a counted rate becomes one bar, labelled with its level and its rate to one
// decimal.
std::string ExperienceSection(const CharacterPage& page) {
    std::string html = "<section id=\"experience\"><h2>Experience</h2>";
    if (page.experience.empty())
        return html +
               Said("Experience per hour is not known yet: the game writes the share of a level with each gain, and "
                    "runs with Keep Log or Clear Log count them.") +
               "</section>";
    std::vector<SvgBar> bars;
    for (const LevelRate& rate : page.experience)
        bars.push_back({"Level " + std::to_string(rate.level), rate.percentPerHour,
                        Number(rate.percentPerHour, 1) + "% an hour"});
    return html + "<p>The share of each level gained per hour played on it.</p>" +
           SvgBarChart("Experience per hour played", bars) + "</section>";
}

// The zones arrive sorted longest first, so the front one sets the bar scale; the floor of one
// second keeps the division from being by zero when every time is 0.
std::string ZonesSection(const CharacterPage& page) {
    std::string html = "<section id=\"zones\"><h2>Time per zone</h2>";
    if (page.zones.empty())
        return html + Said("No time in a zone counted yet.") + "</section>";
    const double most = std::max(1.0, page.zones.front().seconds);
    html += "<table><thead><tr><th>Zone</th><th class=\"n\">Time</th><th class=\"barcell\"></th></tr></thead><tbody>";
    for (const PageZone& zone : page.zones)
        html += "<tr><td>" + HtmlFromLatin1(zone.name) + "</td><td class=\"n\">" + Played(zone.seconds) +
                "</td><td class=\"barcell\">" + Bar(zone.seconds / most, "") + "</td></tr>";
    return html + "</tbody></table></section>";
}

// Title, heading and the empty sentence go in as markup, so only fixed texts are passed; a first
// level of 0 means not known and shows "-".
std::string TallyTable(const char* title, const char* nameHeading, const std::vector<PageTally>& rows,
                       const char* none) {
    std::string html = std::string("<div><h2>") + title + "</h2>";
    if (rows.empty())
        return html + Said(none) + "</div>";
    html += std::string("<table><thead><tr><th>") + nameHeading +
            "</th><th class=\"n\">Count</th><th class=\"n\">First met at</th></tr></thead><tbody>";
    for (const PageTally& row : rows)
        html += "<tr><td>" + HtmlFromLatin1(row.name) + "</td><td class=\"n\">" + Count(row.count) +
                "</td><td class=\"n\">" + (row.firstLevel > 0 ? "level " + std::to_string(row.firstLevel) : "-") +
                "</td></tr>";
    return html + "</tbody></table></div>";
}

// The start keeps its first 16 characters, e.g. "2002-04-24 20:14:03" becomes "2002-04-24 20:14";
// a session without a length shows "-", and its zones follow on a second line.
std::string SessionsSection(const CharacterPage& page) {
    std::string html = "<section id=\"sessions\"><h2>Last sessions</h2>";
    if (page.sessions.empty())
        return html + Said("No sessions counted yet.") + "</section>";
    html += "<table><thead><tr><th>Started</th><th>Length</th><th>What happened</th></tr></thead><tbody>";
    for (const Session& session : page.sessions) {
        const auto seconds = session.Seconds();
        std::string zones;
        for (const std::string& zone : session.zones)
            zones += (zones.empty() ? "" : ", ") + HtmlFromLatin1(zone);
        html += "<tr><td>" + HtmlFromLatin1(IsoTime(session.start).substr(0, 16)) + "</td><td>" +
                (seconds ? SessionLengthText(*seconds) : std::string("-")) + "</td><td>" +
                HtmlFromLatin1(SessionSummaryText(session)) + (zones.empty() ? "" : "<br>" + zones) + "</td></tr>";
    }
    return html + "</tbody></table></section>";
}

// Each death gets a heading of time, killer and level, then its recap lines in order; the CSS
// makes the last line bold.
std::string DeathsSection(const CharacterPage& page) {
    std::string html = "<section id=\"last-deaths\"><h2>Last deaths</h2>";
    if (page.lastDeaths.empty())
        return html + Said("No death recorded yet.") + "</section>";
    for (const DeathRecap& death : page.lastDeaths) {
        html += "<h3>" + HtmlFromLatin1(IsoTime(death.time)) + ": " + HtmlFromLatin1(death.killer) + ", " +
                HtmlFromLatin1(DeathLevelText(death.level)) + "</h3><ol class=\"recap\">";
        for (const std::string& line : death.lines)
            html += "<li>" + HtmlFromLatin1(line) + "</li>";
        html += "</ol>";
    }
    return html + "</section>";
}

// The title is inserted as given, so callers escape names first; the policy meta tag sits in the
// head before any content it governs.
std::string Head(const std::string& title) {
    return std::string("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"") +
           kPolicy +
           "\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<meta name=\"referrer\" content=\"no-referrer\"><meta name=\"color-scheme\" content=\"light dark\">"
           "<meta name=\"generator\" content=\"Tabrinth " TABRINTH_VERSION "\">"
           // An icon of its own, so that no browser goes looking for one.
           "<link rel=\"icon\" href=\"data:,\"><title>" +
           title + "</title><style>" + kStyle + "</style></head>\n<body><main>\n";
}

// what goes in as markup and madeAt is escaped as UTF-8.
std::string Footer(const std::string& what, const std::string& madeAt) {
    return "<footer>" + what + " made by Tabrinth " TABRINTH_VERSION " on " + HtmlFromUtf8(madeAt) +
           ", from the game's log.</footer>\n</main></body></html>\n";
}

// Sorts largest amount first with a stable sort, so equal amounts keep the order they came in,
// then cuts to count; fewer rows than count are kept whole.
template <typename Row, typename Amount>
std::vector<Row> Most(std::vector<Row> rows, Amount amount, std::size_t count) {
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return amount(a) > amount(b); });
    if (rows.size() > count)
        rows.resize(count);
    return rows;
}

// Converts each stored row with ValOf and keeps the kPageTallies largest counts.
std::vector<PageTally> Tallies(const TallyRows& rows) {
    std::vector<PageTally> tallies;
    for (const TallyRow& row : rows)
        tallies.push_back({row.name, static_cast<long long>(ValOf(row.count)), static_cast<int>(ValOf(row.firstLevel))});
    return Most(std::move(tallies), [](const PageTally& t) { return t.count; }, kPageTallies);
}

} // namespace

// Builds the page from files already loaded; it writes nothing and reads only its arguments.
CharacterPage BuildCharacterPage(const PageOwner& owner, const CharacterData& data, const SkillsReport& skills,
                                 bool counted) {
    CharacterPage page;
    page.owner = owner;
    page.counted = counted;
    page.cls = skills.cls;
    page.comment = data.CommentText;
    // A level no counted line told (a character never counted, or one whose
    // log showed none) is not known, whatever the sheet starts with.
    if (counted && data.Level > 0)
        page.level = data.Level;
    // Time played is the sum of every row of the level time table.
    for (const TimeRow& row : data.LevelTimeTable)
        page.playSeconds += ValOf(row.seconds);
    for (const SkillStanding& standing : skills.skills)
        (standing.tradeSkill ? page.tradeSkills : page.skills).push_back(standing);

    // First and last seen: the earliest and latest moment the files hold.
    std::optional<long long> first, last;
    // Unparsable stamps are skipped; first and last compare the numeric seconds, while the page
    // keeps the IsoTime text of the winning stamp.
    auto see = [&](const std::string& stamp) {
        const std::optional<long long> at = StampSeconds(stamp);
        if (!at)
            return;
        if (!first || *at < *first)
            first = *at, page.firstSeen = IsoTime(stamp);
        if (!last || *at > *last)
            last = *at, page.lastSeen = IsoTime(stamp);
    };
    // Records that gain, lose or show a level with a positive value become chart points at their
    // moment; the same stamps also feed first and last seen.
    for (const HistoryRecord& record : data.history) {
        see(record.time);
        const bool level = record.kind == HistoryRecord::Kind::LevelGained ||
                           record.kind == HistoryRecord::Kind::LevelLost ||
                           record.kind == HistoryRecord::Kind::LevelShown;
        if (level && record.value > 0)
            if (const std::optional<long long> at = StampSeconds(record.time))
                page.levels.push_back({*at, static_cast<double>(record.value)});
    }
    for (const Session& session : data.Sessions) {
        see(session.start);
        see(session.end);
    }
    // A stable sort by time keeps history order for points at the same second.
    std::stable_sort(page.levels.begin(), page.levels.end(),
                     [](const SvgPoint& a, const SvgPoint& b) { return a.x < b.x; });
    // The level holds until the last moment seen.
    if (!page.levels.empty() && last && *last > page.levels.back().x)
        page.levels.push_back({*last, page.levels.back().y});
    page.levels = ThinSteps(page.levels);

    page.experience = ExperienceRateByLevel(data);
    // Keeps only the last kPageExperienceLevels entries by erasing from the front: 25 rates lose
    // their first 5.
    if (page.experience.size() > kPageExperienceLevels)
        page.experience.erase(page.experience.begin(), page.experience.end() - kPageExperienceLevels);

    std::vector<PageZone> zones;
    for (const TimeRow& row : data.ZoneTimeTable)
        zones.push_back({row.name, ValOf(row.seconds)});
    page.zones = Most(std::move(zones), [](const PageZone& z) { return z.seconds; }, kPageZones);
    page.kills = Tallies(data.KillTable);
    page.deaths = Tallies(data.DeathTable);

    // The sessions LastSessions returns are reversed, so the page lists the newest first.
    page.sessions = LastSessions(data.Sessions, kPageSessions);
    std::reverse(page.sessions.begin(), page.sessions.end());
    // min covers characters with fewer recaps than kPageDeaths; the tail is copied, then reversed
    // so the newest death comes first.
    const std::size_t deaths = std::min(kPageDeaths, data.Recaps.deaths.size());
    page.lastDeaths.assign(data.Recaps.deaths.end() - static_cast<std::ptrdiff_t>(deaths), data.Recaps.deaths.end());
    std::reverse(page.lastDeaths.begin(), page.lastDeaths.end());
    return page;
}

// The name is escaped once and reused in the title, the heading, the notice and the footer.
std::string CharacterPageHtml(const CharacterPage& page, const std::string& madeAt) {
    const std::string name = HtmlFromUtf8(page.owner.name);
    const std::string server = ServerOf(page.owner);
    std::string html = Head(name + " - " + server);
    std::string sub;
    if (page.level)
        sub += "Level " + std::to_string(*page.level);
    if (page.cls)
        sub += (sub.empty() ? "" : " ") + HtmlFromLatin1(page.cls->className);
    html += "<header><h1>" + name + "</h1><p class=\"sub\">" + (sub.empty() ? "" : sub + " &middot; ") + server +
            "</p></header>\n";
    // An uncounted character still gets a full page, every section then explaining why it is
    // empty.
    if (!page.counted)
        html += "<section class=\"notice\"><p>Nothing is known of " + name +
                " yet: Tabrinth has not counted this character's log. Count it (Generate in the window, or "
                "tabrinth-cli generate) and make the page again.</p></section>\n";

    html += "<section id=\"character\"><dl class=\"facts\"><dt>Class</dt><dd>";
    // A known class shows its name with where it came from; an unknown one tells how to learn it.
    html += page.cls ? HtmlFromLatin1(page.cls->className) + " <span class=\"unknown\">(" +
                           HtmlFromUtf8(SourceText(page.cls->source)) + ")</span>"
                     : Unknown("a /who in the game tells it");
    html += "</dd><dt>Level</dt><dd>" + (page.level ? std::to_string(*page.level) : Unknown()) + "</dd>";
    html += "<dt>Time played</dt><dd>" + (page.playSeconds > 0 ? Played(page.playSeconds) : Unknown()) + "</dd>";
    html += "<dt>First seen</dt><dd>" + Seen(page.firstSeen) + "</dd><dt>Last seen</dt><dd>" + Seen(page.lastSeen) +
            "</dd></dl>";
    if (!page.comment.empty())
        html += "<blockquote>" + HtmlFromLatin1(page.comment, true) + "</blockquote>";
    html += "</section>\n";

    // Section order here is the order on the page; the two tally tables share one grid section
    // side by side.
    html += SkillsSection(page) + "\n" + LevelsSection(page) + "\n" + ExperienceSection(page) + "\n" +
            ZonesSection(page) + "\n";
    html += "<section id=\"tallies\" class=\"grid\">" +
            TallyTable("Kills", "Creature", page.kills, "No kills counted yet.") +
            TallyTable("Deaths", "Cause", page.deaths, "No deaths counted yet.") + "</section>\n";
    html += SessionsSection(page) + "\n" + DeathsSection(page) + "\n";
    return html + Footer("The page of " + name + " was", madeAt);
}

// Reads the files once; the skills report and the counted flag both work from the same loaded
// data.
std::string CharacterPageOf(const CharacterFiles& files, const PageOwner& owner, const std::string& ruleset,
                            const std::string& madeAt) {
    const CharacterData data = LoadCharacterData(files);
    const SkillsReport skills = StoredSkillsReport(files, owner.name, data, ruleset);
    return CharacterPageHtml(BuildCharacterPage(owner, data, skills, EverCounted(files)), madeAt);
}

// The UTF-8 name and the server number are joined as they are, with no escaping or replacement of
// characters.
std::string PageFileName(const PageOwner& owner) { return owner.name + "_" + owner.ServerNumber + ".html"; }

// The table is opened only when rows exist and closed under the same test, so an empty list gives
// only the sentence.
std::string PageIndexHtml(const std::vector<PageIndexRow>& rows, const std::string& madeAt) {
    std::string html = Head("Characters");
    html += "<header><h1>Characters</h1></header>\n<section>";
    if (rows.empty())
        html += Said("No character is listed in the game folder.");
    else
        html += "<table><thead><tr><th>Name</th><th>Server</th><th>Class</th><th class=\"n\">Level</th>"
                "<th>Last played</th></tr></thead><tbody>";
    // A level of zero or less shows as unknown, like a missing one; the link comes from
    // HrefOfFileName of the page's file name.
    for (const PageIndexRow& row : rows)
        html += "<tr><td><a href=\"" + HrefOfFileName(row.file) + "\">" + HtmlFromUtf8(row.owner.name) +
                "</a></td><td>" + ServerOf(row.owner) + "</td><td>" +
                (row.className.empty() ? Unknown() : HtmlFromLatin1(row.className)) + "</td><td class=\"n\">" +
                (row.level && *row.level > 0 ? std::to_string(*row.level) : Unknown()) + "</td><td>" +
                (row.lastPlayed.empty() ? Unknown() : HtmlFromLatin1(row.lastPlayed)) + "</td></tr>";
    if (!rows.empty())
        html += "</tbody></table>";
    return html + "</section>\n" + Footer("This index was", madeAt);
}

} // namespace tabrinth
