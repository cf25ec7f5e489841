#include "frontend/log_follower.h"

#include "text/file_names.h"

#include <QFileInfo>

namespace tabrinth {

LogFollower::LogFollower(QObject* parent) : QObject(parent) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMilliseconds);
    looks_.setInterval(kLookMilliseconds);
    connect(&quiet_, &QTimer::timeout, this, &LogFollower::changed);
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
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
}

// The log grew, shrank, was replaced or touched: wait for the game to pause.
void LogFollower::Touched() {
    if (following_)
        quiet_.start();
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
        size_ = size;
        modified_ = modified;
        Touched();
    }
}

} // namespace tabrinth
