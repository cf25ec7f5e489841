#include "core/told_events.h"
#include "test_support.h"
#include "text/error.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {

using testing::AppendBytes;
using testing::GameFolder;
using testing::LogLine;

std::string Line(std::string_view stamp, std::string_view message) { return LogLine(stamp, message) + "\r\n"; }

// Every counting run keeps what it told, numbered on from the last run's
// entries, with the sessions it told among the events: runs over pieces of a
// log keep what one run over the whole keeps.
TEST(ToldEvents, RunsOverPiecesTellWhatOneRunOverTheWholeTells) {
    const std::string pieces[] = {
        Line("24 20:00:00", "Welcome to EverQuest!") + Line("24 20:00:05", "You have slain a gnoll!"),
        Line("24 20:01:00", "You have become better at Offense! (12)") +
            Line("24 20:02:00", "It will take you about 30 seconds to prepare your camp."),
        Line("24 22:00:00", "Welcome to EverQuest!") + Line("24 22:00:30", "You have slain a gnoll!"),
    };
    RunOptions keep;
    keep.KeepLog = true;
    GameFolder whole, split;
    for (const std::string& piece : pieces) {
        AppendBytes(whole.log(), piece);
        AppendBytes(split.log(), piece);
        split.Run(keep);
    }
    whole.Run(keep);
    const ToldEvents told = LoadToldEvents(split.data(".evt"));
    EXPECT_EQ(testing::ReadBytes(split.data(".evt")), testing::ReadBytes(whole.data(".evt")));
    ASSERT_EQ(told.entries.size(), 4u); // two kills, the skill-up, the camp's session
    EXPECT_EQ(told.last, 4u);
    for (std::size_t i = 0; i < told.entries.size(); ++i)
        EXPECT_EQ(told.entries[i].number, i + 1);
    EXPECT_TRUE(told.entries[2].isSession);
    EXPECT_EQ(told.entries[2].time, "Wed Apr 24 20:02:00 2002");
    EXPECT_EQ(told.entries[2].session.kills, 1);
    EXPECT_EQ(told.entries[3].Event().kind, RunEvent::Kind::Kill);
    // A run that does not count tells nobody that follows.
    AppendBytes(split.log(), Line("24 22:01:00", "You have slain a gnoll!"));
    split.Run();
    EXPECT_EQ(LoadToldEvents(split.data(".evt")), told);
}

// The file keeps the newest entries and the number of the last one, names
// and odd values read back as written.
TEST(ToldEvents, KeepsTheNewestEntriesReadBackAsWritten) {
    ToldEvents told;
    for (std::size_t i = 0; i < kToldKept + 5; ++i) {
        ToldEntry entry;
        entry.kind = RunEvent::Kind::Faction;
        entry.time = "Wed Apr 24 20:00:00 2002";
        entry.name = "Guards of Qeynos, north";
        entry.from = 0;
        entry.to = -2;
        told.Add(entry);
    }
    ToldEntry session;
    session.isSession = true;
    session.time = "Wed Apr 24 21:00:00 2002";
    session.session.start = "Wed Apr 24 20:00:00 2002";
    session.session.end = session.time;
    session.session.zones = {"Highpass Hold", "East Karana"};
    session.session.camped = true;
    told.Add(session);
    // Its camp abandoned: the session no longer camped.
    session.abandoned = true;
    session.session.camped = false;
    told.Add(session);
    EXPECT_EQ(told.entries.size(), kToldKept);
    EXPECT_EQ(told.entries.front().number, 8u);
    EXPECT_EQ(told.last, kToldKept + 7);
    EXPECT_EQ(ParseToldEvents(ToldEventsBytes(told), "x.evt"), told);
    EXPECT_THROW(ParseToldEvents("\"Tabrinth told events\",\"1\"\r\n\"last\",\"1\"\r\n\"kill\",\"2\",\"\",\"a\",\"0\",\"0\"\r\n",
                                 "x.evt"),
                 Error);
}

} // namespace
} // namespace tabrinth
