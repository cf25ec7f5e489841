#include "frontend/log_follower.h"
#include "test_support.h"
#include "text/files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace tabrinth {
namespace {

// A game that writes a line every 200 ms never pauses for the half second a
// follow waits for; the follow must run all the same, within its longest wait
// of the first line, and again while the game keeps writing.
TEST(LogFollower, RunsWhileTheGameWritesWithoutAPause) {
    int argc = 1;
    char name[] = "log_follower_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    testing::TempDir dir;
    const std::filesystem::path log = dir / "eqlog_48_Thornwick.txt";
    testing::WriteBytes(log, "");

    LogFollower follower;
    QElapsedTimer clock;
    std::vector<qint64> changes;
    QObject::connect(&follower, &LogFollower::changed, [&] { changes.push_back(clock.elapsed()); });
    QTimer writer;
    writer.setInterval(200);
    QObject::connect(&writer, &QTimer::timeout, [&] {
        NativeFile file = OpenOrThrow(log, OpenMode::Append, "opened");
        WriteOrThrow(file, log, "[Wed Apr 24 20:00:00 2002] You caught a fish!\r\n", "test");
    });
    QEventLoop loop;
    QTimer::singleShot(3 * LogFollower::kLongestWaitMilliseconds, &loop, &QEventLoop::quit);
    clock.start();
    follower.Follow(log); // tells at once what the log holds already
    writer.start();
    loop.exec();
    follower.Stop();

    // A follower that waited for a pause would tell the first change alone.
    // Each later run comes about the longest wait after the one before; the
    // bound leaves a loaded machine (or Wine) a whole wait of lateness, as
    // the test is about runs coming at all, not about their timing.
    ASSERT_GE(changes.size(), 2u);
    const qint64 late = LogFollower::kLongestWaitMilliseconds + LogFollower::kLookMilliseconds;
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_LE(changes[i] - changes[i - 1], LogFollower::kLongestWaitMilliseconds + late);
    // And never for every line: it still waits.
    EXPECT_LE(changes.size(), 6u);
}

} // namespace
} // namespace tabrinth
