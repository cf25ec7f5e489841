/*
 * Tests the frmSetDir folder dialog by driving its widgets, which are found by object name. Each
 * test builds a throwaway folder tree with Folders or FakeHome and constructs the dialog with a
 * starting path, or with an empty QString when no folder is stored. It then checks Path(), the
 * okPressed and cancelPressed signals caught by QSignalSpy, and the message boxes seen through
 * ModalBoxes. Tests that move the process's current directory put it back, so later tests start
 * from the usual place.
 */
#include "ui/directory_list.h"
#include "ui/frm_set_dir.h"
#include "ui/modal_boxes.h"
#include "ui_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTest>

using namespace tabrinth;
using namespace tabrinth::uitest;
namespace fs = std::filesystem;

class FrmSetDirTest : public QObject {
    Q_OBJECT

private slots:
    // Set once for the whole run; tests below read the boxes afterwards through ModalBoxes::Count
    // and LastText.
    void initTestCase() { ModalBoxes::SetUnattended(true); }
    // Runs before every test, so the box count checked in a test covers only that test.
    void init() { ModalBoxes::Reset(); }

    void opensAtTheStoredFolderOrWhatIsLeftOfIt();
    void openedDirectoryNotHighlightedOneIsChosen();
    void enterIsOkUnlessOnCancelAndEscapeIsCancel();
    void saysWhatToChooseBesideATreeThatShowsAPath();
    void onlyTheButtonsClose();
    void unreadableDirectoryIsToldAndListStays();
    void firstStartProposesTheGameFoldersFound();
};

// Covers three starting cases: a stored folder that exists, a stored folder that is gone, and no
// stored folder at all.
void FrmSetDirTest::opensAtTheStoredFolderOrWhatIsLeftOfIt() {
    Folders folders(false);
    const fs::path deep = folders.game() / "a" / "b";
    fs::create_directories(deep);

    frmSetDir atStored(ToQString(deep));
    QCOMPARE(atStored.Path(), ToQString(deep));
    // The drive list shows the drive of the folder.
    auto* drives = Find<QComboBox>(&atStored, "drv");
    // The drive list holds cleaned root paths as item data, so the expected value goes through the
    // same QDir::cleanPath as the dialog's entries.
    QCOMPARE(drives->currentData().toString(), QDir::cleanPath(QStorageInfo(ToQString(deep)).rootPath()));
    // The path box shows the folder itself.
    QCOMPARE(Find<QLineEdit>(&atStored, "txtPath")->text(), QDir::toNativeSeparators(ToQString(deep)));

    // Neither "gone" nor "deeper" exists, so the dialog climbs to the nearest existing ancestor,
    // the game folder itself.
    frmSetDir atGone(ToQString(folders.game() / "gone" / "deeper"));
    QCOMPARE(atGone.Path(), ToQString(folders.game()));

    // The current directory is changed only around the construction and restored before the
    // compare, so a failing check cannot leave the process in the temporary tree.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(ToQString(deep));
    // Braces rather than parentheses, since frmSetDir atCurrent(QString()) would declare a
    // function instead of a dialog.
    frmSetDir atCurrent{QString()};
    QDir::setCurrent(previous);
    QCOMPARE(atCurrent.Path(), ToQString(deep));
}

void FrmSetDirTest::openedDirectoryNotHighlightedOneIsChosen() {
    Folders folders(false);
    fs::create_directories(folders.game() / "alpha");
    fs::create_directories(folders.game() / "beta");
    frmSetDir dialog(ToQString(folders.game()));
    dialog.Open();
    auto* list = Find<DirectoryList>(&dialog, "file");
    QSignalSpy ok(&dialog, &frmSetDir::okPressed);

    // The opened directory's children sit below it; highlighting one chooses nothing.
    QTreeWidgetItem* opened = list->currentItem();
    // The game folder holds exactly alpha and beta, with alpha first and beta second, as the next
    // check pins.
    QCOMPARE(opened->childCount(), 2);
    QTreeWidgetItem* beta = opened->child(1);
    QCOMPARE(beta->text(0), QString("beta"));
    // Moving the highlight alone must leave Path() at the opened folder.
    list->setCurrentItem(beta);
    QCOMPARE(dialog.Path(), ToQString(folders.game()));

    // A double click opens it, and the path box follows.
    auto* pathBox = Find<QLineEdit>(&dialog, "txtPath");
    QCOMPARE(pathBox->text(), QDir::toNativeSeparators(ToQString(folders.game())));
    // DoubleClick aims at beta's row rectangle, which opens it and makes it the current item.
    DoubleClick(list, list->visualItemRect(beta));
    QCOMPARE(dialog.Path(), ToQString(folders.game() / "beta"));
    QCOMPARE(pathBox->text(), QDir::toNativeSeparators(ToQString(folders.game() / "beta")));

    // Enter on a highlighted ancestor opens it rather than pressing OK.
    list->setFocus();
    // After the double click the current item is beta, so its parent is the game folder's row.
    QTreeWidgetItem* parent = list->currentItem()->parent();
    list->setCurrentItem(parent);
    // Return on a highlighted row that is not the opened one opens that row and emits nothing.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(dialog.Path(), ToQString(folders.game()));
    QCOMPARE(ok.count(), 0);

    // Enter on the opened directory itself is OK, with the opened path.
    QTest::keyClick(list, Qt::Key_Return);
    // The second Return lands on the now-opened game folder and emits okPressed once; its first
    // argument carries the path.
    QCOMPARE(ok.count(), 1);
    QCOMPARE(ok.at(0).at(0).toString(), ToQString(folders.game()));
}

void FrmSetDirTest::enterIsOkUnlessOnCancelAndEscapeIsCancel() {
    Folders folders(false);
    {
        frmSetDir dialog(ToQString(folders.game()));
        dialog.Open();
        QSignalSpy ok(&dialog, &frmSetDir::okPressed);
        QSignalSpy cancel(&dialog, &frmSetDir::cancelPressed);
        auto* cancelButton = Find<QPushButton>(&dialog, "cmdCancel");
        // Return on the focused Cancel button cancels rather than confirming.
        cancelButton->setFocus();
        QTest::keyClick(cancelButton, Qt::Key_Return);
        QCOMPARE(cancel.count(), 1);
        QCOMPARE(ok.count(), 0);
    }
    {
        frmSetDir dialog(ToQString(folders.game()));
        dialog.Open();
        QSignalSpy ok(&dialog, &frmSetDir::okPressed);
        QSignalSpy cancel(&dialog, &frmSetDir::cancelPressed);
        auto* drives = Find<QComboBox>(&dialog, "drv");
        drives->setFocus();
        // Return on the drive list confirms, because only the Cancel button turns Enter into
        // Cancel.
        QTest::keyClick(drives, Qt::Key_Return);
        QCOMPARE(ok.count(), 1);
        QCOMPARE(cancel.count(), 0);
    }
    // Escape is Cancel wherever the focus is, and only once.
    for (const char* focus : {"file", "drv", "cmdOK"}) {
        // A fresh dialog for each focus, since Escape hides the one before.
        frmSetDir dialog(ToQString(folders.game()));
        dialog.Open();
        QSignalSpy ok(&dialog, &frmSetDir::okPressed);
        QSignalSpy cancel(&dialog, &frmSetDir::cancelPressed);
        auto* control = Find<QWidget>(&dialog, focus);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        QCOMPARE(cancel.count(), 1);
        QCOMPARE(ok.count(), 0);
        QVERIFY(!dialog.isVisible());
    }
}

// The dialog says what to open, and its tree shows a path several folders
// deep with the folders beside it.
void FrmSetDirTest::saysWhatToChooseBesideATreeThatShowsAPath() {
    Folders folders(false);
    // Two levels under the game folder plus six sibling folders give the tree a path several
    // folders deep to show.
    fs::path deep = folders.game() / "Program Files" / "EverQuest";
    for (const char* sibling : {"a", "b", "c", "d", "e", "f"})
        fs::create_directories(deep / sibling);
    frmSetDir dialog(ToQString(deep));
    dialog.Open();
    const QString words = Find<QLabel>(&dialog, "lblChoose")->text();
    // QVERIFY2 prints the label's text when either phrase is missing.
    QVERIFY2(words.contains("eqgame.exe") && words.contains("Logs folder"), qPrintable(words));
    QVERIFY(Find<QLabel>(&dialog, "lblChoose")->isVisible());
    auto* list = Find<DirectoryList>(&dialog, "file");
    const int rowHeight = list->visualItemRect(list->currentItem()).height();
    QVERIFY(rowHeight > 0);
    // The viewport must hold at least twelve rows; for example, 300 pixels at 20 per row is 15 and
    // passes, while 220 pixels is 11 and fails.
    QVERIFY2(list->viewport()->height() / rowHeight >= 12,
             qPrintable(QString("%1 rows of %2").arg(list->viewport()->height() / rowHeight).arg(rowHeight)));
}

void FrmSetDirTest::onlyTheButtonsClose() {
    Folders folders(false);
    frmSetDir dialog(ToQString(folders.game()));
    dialog.Open();
    // Neither a close button nor a system menu is asked for, so the window manager offers no way
    // to close the dialog.
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowSystemMenuHint));
    // close() returns false when the close is refused, and the dialog stays shown.
    QVERIFY(!dialog.close());
    QVERIFY(dialog.isVisible());
}

void FrmSetDirTest::unreadableDirectoryIsToldAndListStays() {
    Folders folders(false);
    const fs::path vanishing = folders.game() / "vanishing";
    fs::create_directories(vanishing);
    frmSetDir dialog(ToQString(folders.game()));
    dialog.Open();
    auto* list = Find<DirectoryList>(&dialog, "file");
    // vanishing is the only subfolder, so it is child 0 of the opened row.
    QTreeWidgetItem* child = list->currentItem()->child(0);
    QCOMPARE(child->text(0), QString("vanishing"));
    // Removed after the tree was built, so the tree still shows a folder that can no longer be
    // listed.
    fs::remove(vanishing);

    DoubleClick(list, list->visualItemRect(child));
    QCOMPARE(dialog.Path(), ToQString(folders.game()));
    // The very same item pointer shows the tree was kept, not rebuilt.
    QCOMPARE(list->currentItem(), child); // the same list, not rebuilt
    QCOMPARE(ModalBoxes::Count(), 1);
    QVERIFY(ModalBoxes::LastText().contains("vanishing"));
}

// Without a stored folder the dialog looks in the Wine prefixes of the home
// folder: one game folder found is opened, several are offered in a list,
// none leaves the lists at the current directory.
void FrmSetDirTest::firstStartProposesTheGameFoldersFound() {
#ifdef _WIN32
    // QSKIP ends the test here on Windows.
    QSKIP("on Windows the search looks at the fixed drives, not at a home folder");
#endif
    const FakeHome fakeHome;
    const fs::path& home = fakeHome.path();
    const QString previous = QDir::currentPath();
    // With nothing found, the expected Path() is this current directory.
    QDir::setCurrent(ToQString(home));
    // Creates the parent folders and an empty file; the checks below look only at where the files
    // are, not at what they hold.
    auto put = [](const fs::path& file) {
        fs::create_directories(file.parent_path());
        testing::WriteBytes(file, "");
    };

    {
        frmSetDir none{QString()};
        QCOMPARE(none.Path(), ToQString(home));
        // No list of found folders is made when nothing is found.
        QVERIFY(!none.findChild<QListWidget*>("lstFound"));
        QVERIFY(Find<QLabel>(&none, "lblChoose")->text().startsWith("No EverQuest folder was found"));
    }
    const fs::path wine = home / ".wine/drive_c/Program Files/EverQuest";
    // A Wine prefix holding eqgame.exe becomes the single folder found.
    put(wine / "eqgame.exe");
    {
        frmSetDir one{QString()};
        QCOMPARE(one.Path(), ToQString(wine));
        QVERIFY(!Find<QLabel>(&one, "lblChoose")->text().contains("No EverQuest folder"));
        QVERIFY(!one.findChild<QListWidget*>("lstFound"));
        // A stored folder is not searched for.
        frmSetDir stored(ToQString(home));
        // Even with a game folder now findable, a stored folder is opened as given.
        QCOMPARE(stored.Path(), ToQString(home));
    }
    const fs::path lutris = home / "Games/everquest/drive_c/users/Public/EverQuest";
    // A second find, under Games, known by a character log in its Logs folder.
    put(lutris / "Logs/eqlog_48_Thornwick.txt");
    {
        frmSetDir several{QString()};
        auto* found = Find<QListWidget>(&several, "lstFound");
        QCOMPARE(found->count(), 2);
        QCOMPARE(found->currentRow(), 0);
        const QString first = found->item(0)->data(Qt::UserRole).toString();
        // The item data may use native separators, so it is converted before comparing with
        // Path().
        QCOMPARE(several.Path(), QDir::fromNativeSeparators(first));
        // The order of the two finds is not fixed, so the expected path for row 1 is worked out
        // from whichever folder came first.
        const int other = first == ToQString(wine) ? 1 : 0;
        found->setCurrentRow(1);
        QCOMPARE(several.Path(), ToQString(other == 1 ? lutris : wine));
    }

    // Restored so that tests run after this one see the usual current directory.
    QDir::setCurrent(previous);
}

QTEST_MAIN(FrmSetDirTest)
#include "frm_set_dir_test.moc"
