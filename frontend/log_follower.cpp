#include "frontend/log_follower.h"

#include "text/file_names.h"

#include <QFileInfo>

namespace tabrinth {

LogFollower::LogFollower(QObject* parent) : QObject(parent) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMilliseconds);
    longest_.setSingleShot(true);
    longest_.setInterval(kLongestWaitMilliseconds);
    looks_.setInterval(kLookMilliseconds);
    connect(&quiet_, &QTimer::timeout, this, &LogFollower::Due);
    connect(&longest_, &QTimer::timeout, this, &LogFollower::Due);
    connect(&looks_, &QTimer::timeout, this, &LogFollower::Look);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Look(); });
}

void LogFollower::Follow(const std::filesystem::path& log) {
    Stop();
    path_ = QString::fromStdString(FileNameText(log));
    following_ = true;
    const QFileInfo info(path_);
    size_ = info.exists() ? info.size() : -1;
    modified_ = info.lastModified();
    watcher_.addPath(path_);
    looks_.start();
    quiet_.start(0);
}

void LogFollower::Stop() {
    following_ = false;
    looks_.stop();
    quiet_.stop();
    longest_.stop();
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
}

// The log grew, shrank, was replaced or touched: wait for the game to pause,
// but not for ever: a game that writes every half second would otherwise
// never be counted while it plays.
void LogFollower::Touched() {
    if (!following_)
        return;
    // With its interval named: the first telling at Follow starts it at 0.
    quiet_.start(kQuietMilliseconds);
    if (!longest_.isActive())
        longest_.start();
}

void LogFollower::Due() {
    quiet_.stop();
    longest_.stop();
    emit changed();
}

void LogFollower::Look() {
    if (!following_)
        return;
    const QFileInfo info(path_);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.lastModified();
    // A log the game archived and made anew is a new file to watch.
    if (info.exists() && !watcher_.files().contains(path_))
        watcher_.addPath(path_);
    if (size != size_ || modified != modified_) {
        const bool gone = size < 0 && size_ >= 0;
        size_ = size;
        modified_ = modified;
        // A log moved away (the game archives it) will not be written to
        // until a new one is made: nothing to wait for, and the front end
        // should say so before it drops the character from its list.
        if (gone)
            Due();
        else
            Touched();
    }
}

} // namespace tabrinth
