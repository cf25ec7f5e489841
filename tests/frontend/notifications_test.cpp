/*
 * Tests that NotableEvents turns a followed run's events into notifications only for the kinds
 * chosen, and never while catching up on what the log held already. Evening adds events of several
 * kinds, one skill-up paired with a cap message. The tests then call For with a character name,
 * three choices and a catch-up flag, and compare the resulting titles and texts.
 */
#include "frontend/notifications.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {

// A fixed log stamp; notification texts show only its clock part.
constexpr std::string_view kTime = "Sun Dec 13 21:05:07 2026";

// A followed evening's run: a kill, a skill-up below its cap, one that
// reaches it, two levels and a death.
NotableEvents Evening() {
    NotableEvents events;
    events.Add({RunEvent::Kind::Kill, kTime, "a gnoll"}, std::nullopt);
    events.Add({RunEvent::Kind::SkillUp, kTime, "Offense", 63, 64}, std::nullopt);
    // The second argument carries a message only for the skill-up that reaches its cap, and that
    // message becomes the notification text.
    events.Add({RunEvent::Kind::SkillUp, kTime, "Offense", 64, 65}, std::string("Offense 65: capped for level 12"));
    events.Add({RunEvent::Kind::LevelGained, kTime, {}, 11, 12}, std::nullopt);
    // Two gained levels give one notification for the later one, with the rest counted as "(and 1
    // more)".
    events.Add({RunEvent::Kind::LevelGained, kTime, {}, 12, 13}, std::nullopt);
    events.Add({RunEvent::Kind::LevelLost, kTime, {}, 13, 12}, std::nullopt);
    events.Add({RunEvent::Kind::Death, kTime, "a gnoll pup"}, std::nullopt);
    return events;
}

std::vector<std::string> Titles(const std::vector<Notification>& notifications) {
    std::vector<std::string> titles;
    for (const Notification& n : notifications)
        titles.push_back(n.title);
    return titles;
}

TEST(Notifications, OnlyTheKindsChosenAndNeverForTheCatchUp) {
    const NotableEvents events = Evening();
    struct Case {
        NotificationChoices choices;
        bool catchUp;
        std::vector<std::string> titles;
    };
    // Choices go in the order levels, caps, deaths, as the failure stream prints them.
    const Case cases[] = {
        // Off until chosen.
        {{}, false, {}},
        {{true, false, false}, false, {"Brannoc reached level 13"}},
        {{false, true, false}, false, {"Brannoc: Offense is capped"}},
        {{false, false, true}, false, {"Brannoc died"}},
        {{true, true, true}, false, {"Brannoc reached level 13", "Brannoc: Offense is capped", "Brannoc died"}},
        // What the log held when following began is not news.
        {{true, true, true}, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Titles(events.For("Brannoc", c.choices, c.catchUp)), c.titles)
            << c.choices.levels << c.choices.caps << c.choices.deaths << c.catchUp;
}

TEST(Notifications, SayWhenAndCountABurst) {
    const std::vector<Notification> all = Evening().For("Brannoc", {true, true, true}, false);
    ASSERT_EQ(all.size(), 3u);
    // Each text begins with the clock time from the stamp and two spaces, then the message.
    EXPECT_EQ(all[0].text, "21:05:07  Level 13 (up from 12) (and 1 more)");
    EXPECT_EQ(all[1].text, "21:05:07  Offense 65: capped for level 12");
    EXPECT_EQ(all[2].text, "21:05:07  Died: a gnoll pup");

    // A run with nothing worth a word says nothing.
    NotableEvents quiet;
    quiet.Add({RunEvent::Kind::LevelLost, kTime, {}, 13, 12}, std::nullopt);
    quiet.Add({RunEvent::Kind::SkillUp, kTime, "Offense", 63, 64}, std::nullopt);
    // A lost level and a skill-up below its cap leave the events empty, so Add keeps only events
    // that can notify.
    EXPECT_TRUE(quiet.Empty());
    EXPECT_TRUE(quiet.For("Brannoc", {true, true, true}, false).empty());
}

} // namespace
} // namespace tabrinth
