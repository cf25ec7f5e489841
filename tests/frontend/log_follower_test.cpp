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

    ASSERT_GE(changes.size(), 3u);
    // Each run after the first comes no later than the longest wait (and a
    // look of the file, which may notice the change up to a second late).
    const qint64 slack = LogFollower::kLookMilliseconds;
    EXPECT_LE(changes[1], LogFollower::kLongestWaitMilliseconds + slack + 200);
    for (std::size_t i = 2; i < changes.size(); ++i)
        EXPECT_LE(changes[i] - changes[i - 1], LogFollower::kLongestWaitMilliseconds + slack + 200);
    // And never for every line: it still waits.
    EXPECT_LE(changes.size(), 6u);
}

} // namespace
} // namespace tabrinth
