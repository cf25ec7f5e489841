/*
 * Builds the fixtures the UI tests share. It makes program and game folders under a temporary root
 * for each test and starts a main window on them. It also finds dialogs and controls, and sends
 * mouse input aimed where a person would click. FakeHome swaps HOME for the lifetime of the object
 * and restores it in its destructor, so a search for the game looks inside a temporary home.
 */
#include "ui_test_support.h"

#include "frontend/program_folder.h"

#include "ui/directory_list.h"
#include "ui/frm_main.h"
#include "ui/frm_set_dir.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QStyleOptionButton>
#include <QTest>
#include <fstream>

namespace tabrinth::uitest {
namespace fs = std::filesystem;

// Both folders are created first because copy_file does not create parents. With default options,
// copy_file throws if a target already exists or a source is missing. server.dat is copied even
// without the sample game.
Folders::Folders(bool withSampleGame) {
    fs::create_directories(program());
    fs::create_directories(game());
    // The sample's two characters and its prelogin log, whatever else the
    // sample folder may gain.
    if (withSampleGame)
        for (const char* log : {"eqlog_48_Thornwick.txt", "eqlog_5_Mira.txt", "eqlog_prelogin.txt"})
            fs::copy_file(fs::path(TABRINTH_TEST_DATA) / "sample-game" / log, game() / log);
    fs::copy_file(fs::path(TABRINTH_TEST_DATA) / "sample-program" / "server.dat", program() / "server.dat");
}

void Folders::StoreDirectory(const fs::path& folder) const {
    // Writes the path in quotes followed by CRLF and nothing else, using the native form from
    // string().
    testing::WriteBytes(settings(), "\"" + folder.string() + "\"\r\n");
}

std::unique_ptr<frmMain> StartWindow(const Folders& folders) {
    // Only the program folder is passed. Tests that need the game folder write it with
    // StoreDirectory before this call.
    auto window = std::make_unique<frmMain>(folders.program());
    window->Start();
    return window;
}

frmSetDir* OpenDirectoryDialog(const frmMain& window) {
    // Returns the first visible child dialog, skipping hidden ones; if none is visible, it returns
    // null.
    for (frmSetDir* dialog : window.findChildren<frmSetDir*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

bool OpenDirectory(frmSetDir* dialog, const QString& directory) {
    // A null dialog gives false without any lookup.
    return dialog && Find<DirectoryList>(dialog, "file")->Open(directory);
}

void ClickIndicator(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    // The style supplies the indicator's rectangle, so the click lands on the box itself rather
    // than on its label text.
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

void DoubleClick(QAbstractItemView* view, const QRect& itemRect) {
    const QPoint centre = itemRect.center();
    // The events go to the viewport, the widget that receives mouse input for an item view, at the
    // centre of the item.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

void DoubleClickRow(QListWidget* list, int row) { DoubleClick(list, list->visualItemRect(list->item(row))); }

// Qt spells paths with forward slashes on every platform.
QString ToQString(const fs::path& path) { return QDir::fromNativeSeparators(FromPath(path)); }

// The old values are read in the initializer list, before the body replaces HOME. XDG_DATA_HOME is
// unset so that no data path points away from the new home.
FakeHome::FakeHome() : oldHome_(qgetenv("HOME")), oldDataHome_(qgetenv("XDG_DATA_HOME")) {
    qputenv("HOME", ToQString(home_.path()).toLocal8Bit());
    qunsetenv("XDG_DATA_HOME");
}

FakeHome::~FakeHome() {
    qputenv("HOME", oldHome_);
    // An old value that was empty or absent leaves the variable unset.
    if (!oldDataHome_.isEmpty())
        qputenv("XDG_DATA_HOME", oldDataHome_);
}

fs::path FakeHome::Install(const std::string& prefix, const std::vector<std::string>& logs) const {
    const fs::path game = home_.path() / prefix / "drive_c/Program Files/EverQuest";
    fs::create_directories(game);
    // Empty files are enough here, since only the names of the executable and the logs are
    // written.
    testing::WriteBytes(game / "eqgame.exe", "");
    for (const std::string& log : logs)
        testing::WriteBytes(game / log, "");
    return game;
}

} // namespace tabrinth::uitest
