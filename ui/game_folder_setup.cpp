#include "ui/game_folder_setup.h"

#include "frontend/game_folders.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "settings/program_settings.h"
#include "ui/character_selection.h"
#include "ui/frm_main.h"
#include "ui/frm_set_dir.h"
#include "ui/modal_boxes.h"
#include "ui/text_boxes.h"
#include "ui/window_follow.h"
#include "ui/window_views.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <set>
#include <system_error>
#include <vector>

namespace tabrinth {
namespace fs = std::filesystem;

GameFolderSetup::GameFolderSetup(frmMain& window) : QObject(&window), w_(window) {}

void GameFolderSetup::LoadSettings() {
    std::optional<fs::path> stored;
    try {
        stored = LoadStoredDirectory(w_.programDir_);
    } catch (const std::exception& e) {
        ModalBoxes::Warn(&w_, kWindowTitle, "The settings file cannot be read:\n" + Describe(e));
    }
    if (!stored) {
        FirstStart();
        return;
    }
    w_.EqDirectory = *stored;
    ListCharacters();
}

void GameFolderSetup::FirstStart() {
    const QStringList found = FoundGameFolders();
    if (found.size() == 1) {
        const int characters = CountCharacterLogs(found.first());
        const QString count = characters == 0   ? QStringLiteral("no character logs yet")
                              : characters == 1 ? QStringLiteral("1 character")
                                                : QStringLiteral("%1 characters").arg(characters);
        const auto answer = ModalBoxes::Choose(
            &w_, kWindowTitle, "Found EverQuest at " + found.first() + " with " + count + ".",
            {{QMessageBox::Yes, "&Use This Folder"}, {QMessageBox::No, "&Choose Another Folder..."}}, QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            DirectoryChosen(QDir::fromNativeSeparators(found.first()));
            return;
        }
    }
    OpenDirectoryDialog(found);
}

void GameFolderSetup::ListCharacters() {
    try {
        w_.catalogue_ = ::tabrinth::ListCharacters(w_.EqDirectory, w_.programDir_);
    } catch (const std::exception& e) {
        w_.catalogue_.Clear();
        ModalBoxes::Warn(&w_, kWindowTitle,
                         "The characters of the game folder cannot be listed:\n" + Describe(e) +
                             "\n\nChoose the game folder with Set Directory.");
    }
    {
        const QSignalBlocker blocker(w_.lstChar);
        w_.lstChar->clear();
        for (const auto& row : w_.catalogue_.rows())
            w_.lstChar->addItem(FromName(row.CharName));
    }
    WatchGameFolder();
    w_.selection_->RefreshCharacterSelection();
    w_.follow_->RestoreFollowed();
    if (!w_.catalogue_.passedOver().empty()) {
        QStringList logs;
        for (const PassedOverLog& log : w_.catalogue_.passedOver())
            logs << FromPath(log.log.filename()) + ": " + QString::fromStdString(log.reason);
        ModalBoxes::Warn(&w_, kWindowTitle,
                         "These logs are passed over, as their names cannot name a character's files:\n" +
                             logs.join("\n") + "\n\nRename a log to list its character.");
    }
}

void GameFolderSetup::WatchGameFolder() {
    if (!folderWatcher_) {
        folderWatcher_ = new QFileSystemWatcher(this);
        listRefresh_ = new QTimer(this);
        listRefresh_->setSingleShot(true);
        listRefresh_->setInterval(400); // the game makes a log and writes to it in one go
        connect(folderWatcher_, &QFileSystemWatcher::directoryChanged, listRefresh_, qOverload<>(&QTimer::start));
        connect(listRefresh_, &QTimer::timeout, this, &GameFolderSetup::RefreshListKeepingSelection);
    }
    if (!folderWatcher_->directories().isEmpty())
        folderWatcher_->removePaths(folderWatcher_->directories());
    if (w_.EqDirectory.empty())
        return;
    QStringList folders{FromPath(w_.EqDirectory)};
    const QDir game(FromPath(w_.EqDirectory));
    for (const QString& entry : game.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(QStringLiteral("logs"), Qt::CaseInsensitive) == 0)
            folders << game.filePath(entry);
    for (const QString& folder : folders)
        if (QFileInfo(folder).isDir())
            folderWatcher_->addPath(folder);
}

void GameFolderSetup::RefreshListKeepingSelection() {
    // Not while a run by hand has the window locked: after it.
    if (w_.job_ && !w_.followRun_) {
        listRefresh_->start();
        return;
    }
    WatchGameFolder(); // a Logs folder made since is watched too
    CharacterCatalogue fresh;
    try {
        fresh = ::tabrinth::ListCharacters(w_.EqDirectory, w_.programDir_);
    } catch (const std::exception&) {
        return; // the folder went away: Set Directory says so when asked
    }
    // The game archives a log by moving it away and starting a new one a
    // little later: a character followed meanwhile stays listed, selected
    // and followed, and its next run counts the archive's rest first.
    std::vector<CatalogueRow> followed;
    const std::set<CharacterKey> followedKeys = w_.FollowedCharacters();
    for (const CatalogueRow& row : w_.catalogue_.rows())
        if (followedKeys.count({row.CharName, row.ServerNumber}))
            followed.push_back(row);
    KeepRows(fresh, followed, w_.EqDirectory);
    auto same = [](const CatalogueRow& a, const CatalogueRow& b) {
        return a.CharName == b.CharName && a.ServerNumber == b.ServerNumber && a.LogPath == b.LogPath;
    };
    if (std::equal(fresh.rows().begin(), fresh.rows().end(), w_.catalogue_.rows().begin(), w_.catalogue_.rows().end(),
                   same))
        return;
    const bool hadSelection = w_.selectedRow_ >= 0;
    const std::string selectedName = w_.CharName;
    const std::string selectedServer = w_.ServerNumber;
    w_.catalogue_ = std::move(fresh);
    int keep = -1;
    {
        const QSignalBlocker blocker(w_.lstChar);
        w_.lstChar->clear();
        for (const auto& row : w_.catalogue_.rows()) {
            if (keep < 0 && hadSelection && row.CharName == selectedName && row.ServerNumber == selectedServer)
                keep = w_.lstChar->count();
            w_.lstChar->addItem(FromName(row.CharName));
        }
        if (keep >= 0)
            w_.lstChar->setCurrentRow(keep);
    }
    w_.follow_->MarkFollowedInList();
    if (keep >= 0) {
        w_.selectedRow_ = keep;
        w_.views_->RefreshOverview();
        return;
    }
    // The selected character's log is gone, or none was listed before.
    w_.follow_->StopFollowing();
    w_.selection_->RefreshCharacterSelection();
}

// Nothing changes until a folder is chosen: Cancel leaves the window, its
// follows, its feed and its selection as they were.
void GameFolderSetup::SetDirectory() {
    w_.ChangingDirectory = true;
    OpenDirectoryDialog();
}

void GameFolderSetup::LeaveFolder() {
    w_.follow_->StopFollowingOthers();
    w_.catalogue_.Clear();
    {
        const QSignalBlocker blocker(w_.lstChar);
        w_.lstChar->clear();
    }
    w_.selectedRow_ = -1;
    w_.txtExtra->clear();
    w_.lblServer->clear();
}

void GameFolderSetup::OpenDirectoryDialog(std::optional<QStringList> found) {
    setDir_ = new frmSetDir(w_.EqDirectory.empty() ? QString() : FromPath(w_.EqDirectory), &w_, std::move(found));
    connect(setDir_, &frmSetDir::okPressed, this, &GameFolderSetup::DirectoryChosen);
    connect(setDir_, &frmSetDir::cancelPressed, this, &GameFolderSetup::DirectoryCancelled);
    // At the start the dialog stands alone; a change of folder keeps the
    // window in sight behind it.
    if (!w_.ChangingDirectory)
        w_.hide();
    setDir_->Open();
}

void GameFolderSetup::DirectoryChosen(const QString& directory) {
    // A folder with no logs lists no character: say why, and create nothing
    // there until the player says it is the right folder.
    if (CountCharacterLogs(directory) == 0) {
        const auto answer = ModalBoxes::Choose(
            &w_, kWindowTitle,
            "No character logs were found in " + QDir::toNativeSeparators(directory) +
                ".\n\nEverQuest writes a character's log only once logging is on: type /log on in the game "
                "(or turn the log on in the game's options). It writes the log into the game folder or its Logs "
                "folder, as eqlog_<name>_<server>.txt.\n\nChoose the folder EverQuest is installed in, or use "
                "this one and the characters appear when their logs do.",
            {{QMessageBox::Retry, "Choose &Again"}, {QMessageBox::Ok, "&Use This Folder"}}, QMessageBox::Retry,
            QMessageBox::Warning);
        if (answer == QMessageBox::Retry) {
            OpenDirectoryDialog();
            return;
        }
    }
    if (w_.ChangingDirectory) {
        // Leaving the folder is not unticking: its follows are kept for it.
        // A run while following finishes first.
        w_.ChangingDirectory = false;
        w_.follow_->KeepRemembered();
        w_.AfterFollowing([this, directory] {
            LeaveFolder();
            UseDirectory(directory);
        });
        return;
    }
    UseDirectory(directory);
}

void GameFolderSetup::UseDirectory(const QString& directory) {
    w_.EqDirectory = ToPath(directory);
    // Every step is tried; what failed is told once, after the others ran.
    QStringList failures;
    bool stored = true;
    try {
        WriteSettings(w_.programDir_, w_.EqDirectory, w_.ClearLogState(), w_.SpoilerState());
    } catch (const std::exception& e) {
        stored = false;
        failures << Describe(e);
    }
    // A folder that can be listed but not entered fails here: told, never thrown.
    std::error_code ec;
    const fs::path dataFolder = DataFolder(w_.EqDirectory);
    fs::create_directory(dataFolder, ec);
    std::error_code typeError;
    if (!fs::is_directory(dataFolder, typeError)) {
        const std::error_code& cause = typeError ? typeError : ec;
        failures << FromPath(dataFolder) + ": the data folder cannot be created" +
                        (cause ? ": " + QString::fromStdString(cause.message()) : QString()) +
                        ". Choose a game folder you may write to, or give yourself the right to write to this one.";
    }
    w_.ShowMainWindow();
    if (stored)
        LoadSettings();
    else
        ListCharacters(); // the chosen folder still serves for this session
    if (!failures.isEmpty())
        ModalBoxes::Warn(&w_, kWindowTitle, "The game folder was chosen, but:\n" + failures.join("\n"));
}

void GameFolderSetup::DirectoryCancelled() {
    if (!w_.ChangingDirectory) {
        const auto answer = ModalBoxes::Choose(
            &w_, kWindowTitle,
            "Tabrinth needs the game folder, where EverQuest writes its logs, to list your characters.",
            {{QMessageBox::Retry, "Choose &Again"}, {QMessageBox::Close, "&Quit"}}, QMessageBox::Retry);
        if (answer == QMessageBox::Retry) {
            OpenDirectoryDialog();
            return;
        }
        w_.EndProgram(false);
        return;
    }
    w_.ChangingDirectory = false;
}

} // namespace tabrinth
