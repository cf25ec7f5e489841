/*
 * Checks that Follower watches a character's log in the game folder and reports through its
 * feedLine and runEnded signals. The Following fixture connects both signals to a line list and a
 * run counter, so each test can poll them with QTRY while the event loop runs. A test first calls
 * Follow through Start, then lets runs happen, and finally stops or holds them. Holding uses the
 * heldElsewhere hook, which defers runs until StartWaitingRuns is called.
 */
#include "ui/follower.h"
#include "ui_test_support.h"

#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <vector>

using namespace tabrinth;
using namespace tabrinth::uitest;
using testing::LogLine;
namespace fs = std::filesystem;

namespace {

// The key Follower reports for the sample log eqlog_48_Thornwick.txt; Followed() and each feed
// line's character are compared against it.
const CharacterKey kThornwick{"Thornwick", "48"};

struct FeedLine {
    CharacterKey character;
    QString line;
};

// Follows Thornwick of the sample game folder and keeps what it tells.
struct Following {
    // The follower is the context object of both connections, so they end when it is destroyed.
    Following() {
        QObject::connect(&follower, &Follower::feedLine, &follower,
                         [this](const CharacterKey& character, const QString& line) { lines.push_back({character, line}); });
        QObject::connect(&follower, &Follower::runEnded, &follower, [this] { ++runsEnded; });
    }
    // Passes the character's name, server number, the label "Test" and the log path, with the game
    // folder, and returns whatever Follow returns.
    bool Start() { return follower.Follow({"Thornwick", "48", "Test", log()}, folders.game()); }
    fs::path log() const { return folders.game() / "eqlog_48_Thornwick.txt"; }
    void Append(const std::string& bytes) const { testing::AppendBytes(log(), bytes); }
    // Matches a substring of any told line, whichever character it came with.
    bool Told(const QString& text) const {
        for (const FeedLine& told : lines)
            if (told.line.contains(text))
                return true;
        return false;
    }

    Folders folders;
    Follower follower;
    std::vector<FeedLine> lines;
    // Counts runEnded signals; tests compare it before and after an action to see whether a run
    // happened.
    int runsEnded = 0;
};

} // namespace

class FollowerTest : public QObject {
    Q_OBJECT

private slots:
    void whatTheGameWritesComesAsTheCharactersFeedLines();
    void aRunHeldElsewhereWaitsForIt();
};

void FollowerTest::whatTheGameWritesComesAsTheCharactersFeedLines() {
    Following following;
    QVERIFY(following.Start());
    QCOMPARE(following.follower.Followed(), std::set<CharacterKey>{kThornwick});
    QVERIFY(following.Told("Following eqlog_48_Thornwick.txt."));
    // The first pass over what the log holds already.
    QTRY_VERIFY(following.runsEnded >= 1 && !following.follower.IsRunning());
    QVERIFY(following.Told("Highpass Hold"));

    // Lines told before the append are skipped below, so only the new ones are checked for
    // Thornwick's key.
    const std::size_t before = following.lines.size();
    // The log line ends in CR LF, as the sample log's lines do.
    following.Append(LogLine("25 09:30:00", "You have become better at Brewing! (57)") + "\r\n");
    QTRY_VERIFY(following.Told("Brewing"));
    for (std::size_t i = before; i < following.lines.size(); ++i)
        QVERIFY(following.lines[i].character == kThornwick);
    // Waits for the run the append started to end, so Stop is called with no run active.
    QTRY_VERIFY(!following.follower.IsRunning());

    following.follower.Stop(kThornwick);
    QVERIFY(following.follower.Followed().empty());
    QVERIFY(!following.follower.HasAny());
    // Stop tells a last line of its own after leaving Followed() empty.
    QCOMPARE(following.lines.back().line, QString("Stopped following."));
    // Nothing more runs once stopped.
    const int runs = following.runsEnded;
    following.Append(LogLine("25 09:31:00", "You have become better at Brewing! (58)") + "\r\n");
    // Gives any watcher 1.5 s to notice the new line; an unchanged run count and no "(58)" line
    // show that watching ended with Stop.
    QTest::qWait(1500);
    QCOMPARE(following.runsEnded, runs);
    QVERIFY(!following.Told("(58)"));
}

void FollowerTest::aRunHeldElsewhereWaitsForIt() {
    Following following;
    bool held = true;
    // While the hook returns true for a character, the follower does not start its runs.
    following.follower.heldElsewhere = [&held](const CharacterKey&) { return held; };
    QVERIFY(following.Start());
    // The first change comes at once; the run waits.
    QTest::qWait(200);
    QVERIFY(!following.follower.IsRunning());
    QCOMPARE(following.runsEnded, 0);

    held = false;
    // The hook now returns false, and the waiting run starts inside this call, before any event is
    // processed.
    following.follower.StartWaitingRuns();
    QVERIFY(following.follower.IsRunning());
    // Exactly one run: the waiting one, over what the log already held.
    QTRY_VERIFY(following.runsEnded == 1 && !following.follower.IsRunning());
    QVERIFY(following.Told("Highpass Hold"));
}

QTEST_MAIN(FollowerTest)
#include "follower_test.moc"
