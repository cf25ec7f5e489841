#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <filesystem>

namespace tabrinth {

// Watches a log the game writes and says when it has new lines: shortly
// after the log last changed (so a burst of lines makes one run), from the
// file system's notifications where they work and from a look once a second
// where they do not (logs inside Wine prefixes on other file systems). An
// idle game costs one look at the file's size a second.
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
    static constexpr int kLookMilliseconds = 1000;

signals:
    void changed();

private:
    void Look();
    void Touched();

    QFileSystemWatcher watcher_;
    QTimer looks_;
    QTimer quiet_;
    QString path_;
    qint64 size_ = -1;
    QDateTime modified_;
    bool following_ = false;
};

} // namespace tabrinth
