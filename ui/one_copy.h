#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>

class QLockFile;
class QTimer;
class QWidget;

namespace tabrinth {

// One window per settings folder: two would follow the same characters,
// each with its own tray icon, and only one would hear the game's events.
// The first start holds a lock file in the settings folder; a second start
// finds it held, leaves a note beside it asking the first to come to the
// front, and ends. The command line takes no part: its follow runs beside
// the window as before.
class OneCopy : public QObject {
    Q_OBJECT
public:
    explicit OneCopy(const std::filesystem::path& programDir, QObject* parent = nullptr);
    ~OneCopy() override;

    // True when this is the only copy (or the lock cannot be had at all, as
    // on a folder that refuses it: the window then runs as before). False
    // when another copy holds the folder: it has been asked forward.
    bool Claim();

    // The file names in the settings folder.
    static constexpr const char* kLockFile = "tabrinth.lock";
    static constexpr const char* kForwardFile = "tabrinth.forward";

signals:
    // Another start asked this copy to come to the front.
    void forwardAsked();

private:
    void CheckForward();

    QString lockPath_;
    QString forwardPath_;
    std::unique_ptr<QLockFile> lock_;
    QTimer* poll_ = nullptr;
};

// Brings the program's window forward: the dialog in front of it when one is
// open, the window itself restored when it was minimised.
void BringToFront(QWidget* window);

} // namespace tabrinth
