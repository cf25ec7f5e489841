#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <filesystem>

namespace tabrinth {

// Watches a log the game writes and says when it has new lines: once the
// game has paused for a moment (so a burst of lines makes one run), but never
// later than a few seconds after the first new line, however steadily the
// game writes. It learns of changes from the file system's notifications
// where they work and from a look once a second where they do not (logs
// inside Wine prefixes on other file systems). An idle game costs one look at
// the file's size a second.
class LogFollower : public QObject {
    Q_OBJECT
public:
    explicit LogFollower(QObject* parent = nullptr);

    // Starts watching; changed() comes once at once, so that what the log
    // holds already is handled.
    void Follow(const std::filesystem::path& log);
    void Stop();
    bool IsFollowing() const { return following_; }

    static constexpr int kQuietMilliseconds = 500;
    static constexpr int kLongestWaitMilliseconds = 3000;
    static constexpr int kLookMilliseconds = 1000;

signals:
    void changed();

private:
    void Look();
    void Touched();
    void Due();

    QFileSystemWatcher watcher_;
    QTimer looks_;
    QTimer quiet_;
    QTimer longest_; // runs from the first change the last changed() did not tell
    QString path_;
    qint64 size_ = -1;
    QDateTime modified_;
    bool following_ = false;
};

} // namespace tabrinth
