#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class QFileSystemWatcher;
class QTimer;

namespace tabrinth {

class frmMain;
class frmSetDir;

// The game folder of the window: read from the settings at the start,
// chosen in the directory dialog (found folders offered first), its
// characters listed in the window's list, and watched so that a log that
// appears there (a new character, the first /log on) is listed without Set
// Directory, the selection kept.
class GameFolderSetup : public QObject {
    Q_OBJECT
public:
    explicit GameFolderSetup(frmMain& window);

    void LoadSettings();
    void ListCharacters();
    // Set Directory: the list is emptied and the dialog opens.
    void SetDirectory();
    // The directory dialog is open, the window hidden behind it.
    bool DialogOpen() const { return !setDir_.isNull(); }

private:
    // No folder stored: the game folders the search finds are offered first.
    void FirstStart();
    void OpenDirectoryDialog(std::optional<QStringList> found = std::nullopt);
    void WatchGameFolder();
    void RefreshListKeepingSelection();
    void DirectoryChosen(const QString& directory);
    // The chosen folder becomes the game folder: stored, listed.
    void UseDirectory(const QString& directory);
    // The window lets the folder it showed go: its list, selection and the
    // follows beside the selection.
    void LeaveFolder();
    void DirectoryCancelled();

    frmMain& w_;
    QPointer<frmSetDir> setDir_;
    QFileSystemWatcher* folderWatcher_ = nullptr;
    QTimer* listRefresh_ = nullptr;
};

} // namespace tabrinth
