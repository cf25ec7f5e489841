/*
 * Tests the HTML character page, the page index and step-chart thinning against hostile text,
 * missing data and very long histories. Each page test builds a CharacterData and a SkillsReport,
 * passes them with a PageOwner through BuildCharacterPage, renders the result with
 * CharacterPageHtml and then searches the returned string. Two helpers check the output for
 * well-formed UTF-8 and count occurrences of a substring. One table of hostile names with their
 * expected escaped forms feeds both the text-escaping test and the page test.
 */
#include "frontend/character_page.h"
#include "frontend/html_text.h"
#include "frontend/svg_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace tabrinth {
namespace {

// Whether every byte of the text is part of well-formed UTF-8, and no
// control character but the line feed is there.
bool CleanUtf8(const std::string& text) {
    // Walks the text one encoded character at a time, with the lead byte choosing the length. A
    // length of 0 marks a byte no sequence can start with, such as a lone continuation byte 0x80
    // to 0xBF, or 0xF8 and above.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                                                      : (lead & 0xF8) == 0xF0 ? 4 : 0;
        // A sequence cut short by the end of the text is refused just as a bad lead byte is.
        if (length == 0 || i + length > text.size())
            return false;
        // Only single-byte characters are checked for controls, so tab and carriage return fail
        // while line feed passes.
        if (length == 1 && lead < 0x20 && lead != '\n')
            return false;
        // Each following byte must have the 10xxxxxx form of a continuation byte.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // Each search restarts one byte after the last hit, so overlapping matches all count: "aa" in
    // "aaa" counts 2.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Pairs raw input with the exact text an escaper must return for it, compared whole and not as a
// substring.
struct Hostile {
    const char* bytes;    // as a data file holds it
    const char* expected; // as the page shows it, UTF-8 with references
};

// Markup, quotes, ampersands and the bytes of old logs.
const Hostile kHostileNames[] = {
    {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
    {"a <b>bold</b> orc", "a &lt;b&gt;bold&lt;/b&gt; orc"},
    {"Tom \"the\" O'Brien & Co", "Tom &quot;the&quot; O&#39;Brien &amp; Co"},
    {"&amp; &lt;", "&amp;amp; &amp;lt;"},
    {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
    {"</title></style><svg onload=x>", "&lt;/title&gt;&lt;/style&gt;&lt;svg onload=x&gt;"},
    {"Caf\xe9 \xc6rin's F\xfchrer", "Caf\xc3\xa9 \xc3\x86rin&#39;s F\xc3\xbchrer"},
    {"\x93quoted\x94 \x80 5", "\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x82\xac 5"},
    {"bell\x07 del\x7f nul\x01 undefined\x81", "bell\xef\xbf\xbd del\xef\xbf\xbd nul\xef\xbf\xbd undefined\xef\xbf\xbd"},
};

TEST(HtmlText, HostileLatin1TextIsEscapedAndReadable) {
    // The raw bytes are streamed on failure so the failing case can be told apart.
    for (const Hostile& name : kHostileNames)
        EXPECT_EQ(HtmlFromLatin1(name.bytes), name.expected) << name.bytes;
    // With the second argument true, CR LF and a lone LF each become <br>, but a lone CR still
    // becomes a replacement character. The literal is split because "\xbdfour" would read the f as
    // one more hex digit.
    EXPECT_EQ(HtmlFromLatin1("one\r\ntwo\nthree\rfour", true), "one<br>two<br>three\xef\xbf\xbd" "four");
    // Without the flag, each byte of the same CR LF pair is a control byte and gives its own
    // replacement character.
    EXPECT_EQ(HtmlFromLatin1("one\r\ntwo"), "one\xef\xbf\xbd\xef\xbf\xbdtwo");
}

TEST(HtmlText, Utf8KeepsCharactersAndRefusesMalformedBytes) {
    // Valid UTF-8 passes through byte for byte, and only the markup characters are escaped.
    EXPECT_EQ(HtmlFromUtf8("Th\xc3\xb6rn <&>"), "Th\xc3\xb6rn &lt;&amp;&gt;");
    // An overlong '<' must never come out as one.
    EXPECT_EQ(HtmlFromUtf8("\xc0\xbcscript"), "\xef\xbf\xbdscript");
    // Each byte that cannot stand gives one replacement character: 0xFF gives one, and the first
    // two bytes of an unfinished three-byte sequence give two. The split literals keep b from
    // being read as part of a hex escape.
    EXPECT_EQ(HtmlFromUtf8("a\xff" "b\xe2\x82"), "a\xef\xbf\xbd" "b\xef\xbf\xbd\xef\xbf\xbd");
    // Link targets are percent-encoded byte by byte, spaces and quotes included, while letters,
    // digits, underscore and dot stay as they are.
    EXPECT_EQ(HrefOfFileName("Th\xc3\xb6rn \"x\"_48.html"), "Th%C3%B6rn%20%22x%22_48.html");
}

// A character with a hostile text in every place a page shows one from
// the files.
CharacterData HostileCharacter(const std::string& name) {
    // Every text field takes the same name, so the escaping test can count how many places show
    // it.
    CharacterData data;
    data.Level = 12;
    // The comment also carries a CR LF, so a line break passes through the same escaping as the
    // name.
    data.CommentText = name + "\r\nsecond line";
    data.KillTable = {{name, "3", "11"}};
    data.DeathTable = {{name, "1", "12"}};
    data.ZoneTimeTable = {{name, "3600"}};
    data.LevelTimeTable = {{"12", "3600"}};
    // Two gained levels give the levels chart more than one point to draw.
    data.history = {{HistoryRecord::Kind::ZoneEntered, "Wed Apr 24 20:00:00 2002", name, 0},
                    {HistoryRecord::Kind::LevelGained, "Wed Apr 24 20:10:00 2002", "", 12},
                    {HistoryRecord::Kind::LevelGained, "Thu Apr 25 20:10:00 2002", "", 13}};
    Session session;
    session.start = "Wed Apr 24 20:00:00 2002";
    session.end = "Wed Apr 24 21:00:00 2002";
    session.zones = {name};
    data.Sessions = {session};
    // The recap's log line embeds the name as well, one more place the count expects it.
    data.Recaps.deaths = {{"Wed Apr 24 20:25:18 2002", name, 12, {"[Wed Apr 24 20:25:18 2002] " + name}}};
    return data;
}

TEST(CharacterPage, HostileNamesAreEscapedWhereverTheyShow) {
    for (const Hostile& hostile : kHostileNames) {
        SkillsReport skills;
        // The name also goes in as skill, class and server name, joining the places the character
        // data fills.
        skills.skills = {{hostile.bytes, 20, 50, 200, SkillStanding::Mark::None, false}};
        skills.cls = CharacterClass{hostile.bytes, 12, ClassSource::Set};
        const PageOwner owner{"Thornwick", "48", hostile.bytes};
        const std::string html =
            CharacterPageHtml(BuildCharacterPage(owner, HostileCharacter(hostile.bytes), skills, true), "now");
        // Server, class, skill, zone, kill, death, comment, session zone,
        // recap killer and line.
        EXPECT_GE(Count(html, hostile.expected), 10u) << hostile.bytes;
        // Output must be valid UTF-8 even when the input holds raw high bytes and control bytes.
        EXPECT_TRUE(CleanUtf8(html)) << hostile.bytes;
        // None of the raw markup may survive in a form a browser would parse as a tag.
        for (const char* markup : {"<script", "<b>", "<img", "<svg onload", "</title></style>"})
            EXPECT_EQ(html.find(markup), std::string::npos) << markup << " from " << hostile.bytes;
    }
}

TEST(CharacterPage, IsSelfContained) {
    const std::string html = CharacterPageHtml(
        BuildCharacterPage({"Thornwick", "48", "Tarren Vale"}, HostileCharacter("orc"), SkillsReport{}, true), "now");
    // A policy that starts from default-src 'none' forbids every fetch the page does not allow
    // outright.
    EXPECT_NE(html.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none';"),
              std::string::npos);
    // The policy must come before the style element so that it is in force when the style is read.
    EXPECT_LT(html.find("Content-Security-Policy"), html.find("<style>"));
    // No script, no external source and no URL of any kind, so the single file renders with
    // nothing fetched.
    for (const char* fetchOrRun : {"<script", "src=", "url(", "@import", "http:", "https:", "<iframe", "<link rel=\"stylesheet"})
        EXPECT_EQ(html.find(fetchOrRun), std::string::npos) << fetchOrRun;
    // Dark-mode and print rules live in the same inline style.
    EXPECT_NE(html.find("prefers-color-scheme:dark"), std::string::npos);
    EXPECT_NE(html.find("@media print"), std::string::npos);
    EXPECT_NE(html.find("break-inside:avoid"), std::string::npos);
}

// What is not known yet is said in words, and no chart is drawn empty.
TEST(CharacterPage, WhatIsNotKnownYetIsSaid) {
    SkillsReport classless;
    classless.skills = {{"Offense", 20, std::nullopt, std::nullopt, SkillStanding::Mark::None, false}};
    SkillsReport warrior;
    warrior.cls = CharacterClass{"Warrior", 12, ClassSource::Who};
    warrior.skills = {{"Offense", 20, 65, 250, SkillStanding::Mark::None, false}};
    CharacterData tablesOnly;
    tablesOnly.Level = 12;
    tablesOnly.KillTable = {{"a rat", "2", "12"}};
    tablesOnly.LevelTimeTable = {{"12", "600"}};
    // Differs from tablesOnly only in level 0, which must read as not known and never as level 0.
    CharacterData noLevel = tablesOnly;
    noLevel.Level = 0;

    // Each case lists sentences that must appear somewhere; counted false stands for a character
    // never counted.
    const struct {
        const char* what;
        CharacterData data;
        SkillsReport skills;
        bool counted;
        std::vector<std::string> said;
    } cases[] = {
        {"never counted", CharacterData{}, SkillsReport{}, false,
         {"Nothing is known of Thornwick yet", "<dt>Level</dt><dd><span class=\"unknown\">not known yet",
          "<dt>Time played</dt><dd><span class=\"unknown\">not known yet", "No skills known yet",
          "Levels over time are not known yet", "Experience per hour is not known yet", "No kills counted yet",
          "No sessions counted yet"}},
        {"no class", HostileCharacter("orc"), classless, true,
         {"<dt>Class</dt><dd><span class=\"unknown\">not known yet (a /who in the game tells it)",
          "The caps are not known yet"}},
        {"no history", tablesOnly, warrior, true,
         {"Levels over time are not known yet", "Experience per hour is not known yet",
          "<dt>First seen</dt><dd><span class=\"unknown\">not known yet", "No sessions counted yet",
          "Warrior <span class=\"unknown\">(shown by the game&#39;s /who)"}},
        {"no level shown", noLevel, warrior, true, {"<dt>Level</dt><dd><span class=\"unknown\">not known yet"}},
    };
    for (const auto& c : cases) {
        const std::string html =
            CharacterPageHtml(BuildCharacterPage({"Thornwick", "48", ""}, c.data, c.skills, c.counted), "now");
        for (const std::string& sentence : c.said)
            EXPECT_NE(html.find(sentence), std::string::npos) << c.what << ": " << sentence;
        // With no history, no chart is drawn, even when the tables hold data.
        if (c.data.history.empty()) {
            EXPECT_EQ(html.find("<svg"), std::string::npos) << c.what;
        }
        EXPECT_EQ(html.find("Level 0"), std::string::npos) << c.what;
    }
    // A counted character with history is told only of what it lacks: the
    // experience shares.
    const std::string full =
        CharacterPageHtml(BuildCharacterPage({"Thornwick", "48", ""}, HostileCharacter("orc"), warrior, true), "now");
    // HostileCharacter has no experience data, so experience per hour is the one thing not known.
    EXPECT_EQ(Count(full, "not known yet"), 1u);
    EXPECT_NE(full.find("Experience per hour is not known yet"), std::string::npos);
    EXPECT_EQ(Count(full, "<svg"), 1u); // levels; no experience shares
}

// Years of play: the page stays small, and the charts keep every level.
TEST(CharacterPage, YearsOfHistoryStayUnderAMegabyte) {
    CharacterData data;
    data.Level = 65;
    char stamp[32];
    const char* days[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int level = 1;
    long long sessions = 0;
    // Six years of evenings: a /who, skill-ups and now and then a level.
    for (int year = 2002; year < 2008; ++year)
        for (int month = 0; month < 12; ++month)
            for (int day = 1; day <= 28; ++day) {
                std::snprintf(stamp, sizeof stamp, "%s %s %02d 20:%02d:00 %d", days[(day + month) % 7],
                              months[month], day, 0, year);
                // Each evening records a shown level, then 39 skill-ups at minutes 1 to 39.
                data.history.push_back({HistoryRecord::Kind::LevelShown, stamp, "", level});
                for (int minute = 1; minute < 40; ++minute) {
                    std::snprintf(stamp, sizeof stamp, "%s %s %02d 20:%02d:00 %d", days[(day + month) % 7],
                                  months[month], day, minute, year);
                    data.history.push_back({HistoryRecord::Kind::SkillUp, stamp, "Offense", minute});
                }
                // Days 9, 18 and 27 each gain a level, three a month, so level 65 is reached in
                // the 22nd month and then held.
                if (day % 9 == 0 && level < 65) {
                    data.history.push_back({HistoryRecord::Kind::LevelGained, stamp, "", ++level});
                    data.Experience.levels.push_back({level - 1, 50, 10, 0, 60, 100000, 0});
                    data.LevelTimeTable.push_back({std::to_string(level - 1), "36000"});
                }
                // The last day of every third month records a lost level, giving the levels chart
                // dips to keep.
                if (day == 28 && month % 3 == 0)
                    data.history.push_back({HistoryRecord::Kind::LevelLost, stamp, "", level - 1});
                Session session{stamp, stamp, {"Cedar Hollow", "Highpass Hold"}};
                if (++sessions <= static_cast<long long>(kSessionsKept))
                    data.Sessions.push_back(session);
            }
    // Kill counts are i % 97, so the highest is 96, the count expected first on the page.
    for (int i = 0; i < 5000; ++i) {
        data.KillTable.push_back({"a creature of kind " + std::to_string(i), std::to_string(i % 97), "12"});
        data.ZoneTimeTable.push_back({"Zone " + std::to_string(i), std::to_string(i * 7)});
    }
    for (std::size_t i = 0; i < kRecapsKept; ++i)
        data.Recaps.deaths.push_back(
            {stamp, "a sand giant", 40, std::vector<std::string>(kRecapLines, std::string(200, 'x'))});
    SkillsReport skills;
    for (int i = 0; i < 80; ++i)
        skills.skills.push_back({"Skill " + std::to_string(i), i, 100, 250, SkillStanding::Mark::None, i % 5 == 0});

    const CharacterPage page = BuildCharacterPage({"Thornwick", "48", ""}, data, skills, true);
    const std::string html = CharacterPageHtml(page, "now");
    // 6 × 12 × 28 = 2016 evenings of at least 40 records each give more than 80640 records.
    EXPECT_GT(data.history.size(), 80000u);
    EXPECT_LT(html.size(), 1000000u);
    EXPECT_EQ(Count(html, "<svg"), 2u);
    // Thinning keeps the level points to at most four per plot column.
    EXPECT_LE(page.levels.size(), 4u * kSvgPlotWidth);
    // The last point keeps the final level, 65.
    EXPECT_EQ(page.levels.back().y, level); // held to the end
    // Each list on the page is cut to its own constant however long the data is.
    EXPECT_EQ(page.kills.size(), kPageTallies);
    EXPECT_EQ(page.kills.front().count, 96);
    EXPECT_EQ(page.zones.size(), kPageZones);
    EXPECT_EQ(page.sessions.size(), kPageSessions);
    EXPECT_EQ(page.lastDeaths.size(), kPageDeaths);
    EXPECT_EQ(page.firstSeen, "2002-01-01 20:00:00");
    EXPECT_EQ(page.lastSeen.substr(0, 10), "2007-12-28");
}

TEST(SvgChart, ThinningKeepsEveryDipAndTheEnds) {
    // A level shown every minute for years, with a level lost and regained
    // within one column of the plot.
    std::vector<SvgPoint> points;
    // 200000 points one minute apart, the level climbing by one every 20000 points, from 10 to 19.
    for (long long i = 0; i < 200000; ++i)
        points.push_back({i * 60, 10.0 + static_cast<double>(i / 20000)});
    points[100001].y = 3; // a dip of a minute
    // Thinning to 100 columns must stay within four points a column: 400.
    const std::vector<SvgPoint> thin = ThinSteps(points, 100);
    EXPECT_LE(thin.size(), 400u);
    EXPECT_EQ(thin.front().x, 0);
    EXPECT_EQ(thin.back().x, points.back().x);
    // The last value is 10 + 199999 / 20000 = 19 in integer division.
    EXPECT_EQ(thin.back().y, 19);
    EXPECT_TRUE(std::any_of(thin.begin(), thin.end(), [](const SvgPoint& p) { return p.y == 3; }));
    EXPECT_TRUE(std::is_sorted(thin.begin(), thin.end(), [](const SvgPoint& a, const SvgPoint& b) { return a.x < b.x; }));
    // Repeats go even when few: a step line needs only the changes and the end.
    const std::vector<SvgPoint> few = ThinSteps({{0, 5}, {10, 5}, {20, 6}, {30, 6}, {40, 6}});
    // The points at 0 and 20 start each run of equal values, and the point at 40 is kept as the
    // end.
    ASSERT_EQ(few.size(), 3u);
    EXPECT_EQ(few[2].x, 40);
    // Seconds since the epoch become a year-month-day text; zero gives the epoch's own day.
    EXPECT_EQ(CivilDateText(0), "1970-01-01");
    EXPECT_EQ(CivilDateText(1019678400), "2002-04-24");
}

TEST(PageIndex, LinksEachPageAndSaysWhatIsNotKnown) {
    const std::string html =
        PageIndexHtml({{{"Thornwick", "48", "Tarren Vale"}, "Warrior", 12, "2002-04-24 21:00:02", "Thornwick_48.html"},
                       {{"M\xc3\xadra", "5", ""}, "", std::nullopt, "", "M\xc3\xadra_5.html"}},
                      "now");
    // A row with every field links its file and shows the server by name and the level in a
    // numeric cell.
    EXPECT_NE(html.find("<a href=\"Thornwick_48.html\">Thornwick</a></td><td>Tarren Vale</td><td>Warrior</td>"
                        "<td class=\"n\">12</td><td>2002-04-24 21:00:02</td>"),
              std::string::npos);
    // With no server name, the number is shown as "Server 5". An empty class is said in words, and
    // the link is percent-encoded while the link text keeps the UTF-8 name.
    EXPECT_NE(html.find("<a href=\"M%C3%ADra_5.html\">M\xc3\xadra</a></td><td>Server 5</td><td><span "
                        "class=\"unknown\">not known yet"),
              std::string::npos);
}

} // namespace
} // namespace tabrinth
