#pragma once

#include "text/file_names.h"

#include "test_support.h"

#include <QByteArray>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QAbstractItemView;
class QCheckBox;
class QListWidget;

namespace tabrinth {
class frmMain;
class frmSetDir;
} // namespace tabrinth

namespace tabrinth::uitest {

// A program folder and a game folder of their own for each test; the game
// folder starts with the sample game folder's logs unless asked otherwise.
struct Folders {
    explicit Folders(bool withSampleGame = true);

    std::filesystem::path program() const { return root.path() / "program"; }
    std::filesystem::path game() const { return root.path() / "game"; }
    std::filesystem::path data(const std::string& server, const std::string& name, const std::string& ext) const {
        return game() / "Tabrinth" / PathFromText("Skills_" + server + "_" + name + ext);
    }
    std::filesystem::path settings() const { return program() / "tabrinth.cfg"; }
    // Writes a settings file naming the folder, as a previous session would.
    void StoreDirectory(const std::filesystem::path& folder) const;

    testing::TempDir root;
};

// A started main window on the folders.
std::unique_ptr<frmMain> StartWindow(const Folders& folders);

template <typename T> T* Find(const QObject* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}

// The directory dialog currently shown by the window, if any.
frmSetDir* OpenDirectoryDialog(const frmMain& window);

// Opens a directory in the dialog's directory list, as a double click would.
bool OpenDirectory(frmSetDir* dialog, const QString& directory);

// A click where a person clicks: on the box's indicator.
void ClickIndicator(QCheckBox* box);
// A double click as a person makes it: press, release, double click, release.
void DoubleClick(QAbstractItemView* view, const QRect& itemRect);
void DoubleClickRow(QListWidget* list, int row);

QString ToQString(const std::filesystem::path& path);

// Adds bytes at the end of a log, the way the game writes.
// A home folder of its own, where the search for the game looks; HOME and
// XDG_DATA_HOME come back as they were.
class FakeHome {
public:
    FakeHome();
    ~FakeHome();
    FakeHome(const FakeHome&) = delete;
    FakeHome& operator=(const FakeHome&) = delete;
    const std::filesystem::path& path() const { return home_.path(); }
    // A game installed in a Wine prefix, with (empty) logs for these characters.
    std::filesystem::path Install(const std::string& prefix, const std::vector<std::string>& logs) const;

private:
    testing::TempDir home_;
    QByteArray oldHome_, oldDataHome_;
};

} // namespace tabrinth::uitest
