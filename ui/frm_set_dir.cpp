#include "ui/frm_set_dir.h"

#include "frontend/game_folders.h"
#include "ui/controls.h"
#include "ui/directory_list.h"
#include "ui/fonts.h"
#include "ui/modal_boxes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <algorithm>

namespace tabrinth {
namespace {

// Room for a few words on what to choose above the lists, and for a tree
// that shows a path of several folders with their neighbours.
constexpr TwipsRect kClientArea{0, 0, 6000, 6660};

const ControlLayout kDialogControls[] = {
    // Its words are set after: a long caption would widen it.
    {"lblChoose", ControlKind::Label, "", {120, 120, 5760, 780}},
    {"drv", ControlKind::DriveList, "", {120, 1005, 5760, 315}},
    // The folder open in the tree, whole: the drive list shows its drive
    // alone, which on a system of one drive is always "/".
    {"txtPath", ControlKind::PathBox, "", {120, 1365, 5760, 315}},
    {"file", ControlKind::DirectoryList, "", {120, 1725, 5760, 4200}},
    {"cmdOK", ControlKind::Button, "&OK", {120, 6045, 3600, 495}},
    {"cmdCancel", ControlKind::Button, "&Cancel", {3840, 6045, 2040, 495}},
};

// Below the buttons when several game folders were found: the dialog grows
// to hold them.
const ControlLayout kFoundControls[] = {
    {"lblFound", ControlKind::Label, "Game folders found:", {120, 6660, 5760, 255}},
    {"lstFound", ControlKind::ListBox, "", {120, 6930, 5760, 975}},
};
constexpr int kFoundClientHeight = 8025;

const char* const kChooseText = "Open the folder EverQuest is installed in: the one that holds eqgame.exe, or its "
                                "Logs folder. A double click opens a folder; OK takes the one open.";
const char* const kNoneFoundText = "No EverQuest folder was found on this computer. ";

const char* const kTitle = "Set EverQuest Directory";

// File systems that hold no files of the user's: not offered as drives.
bool IsSystemMount(const QString& root) {
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run"})
        if (root == prefix || root.startsWith(QString::fromLatin1(prefix) + '/'))
            return !root.startsWith("/run/media/");
    return false;
}

QString RootOf(const QString& path) { return QDir::cleanPath(QStorageInfo(path).rootPath()); }

} // namespace

frmSetDir::frmSetDir(const QString& eqDirectory, QWidget* parent, std::optional<QStringList> searched)
    : QDialog(parent) {
    setObjectName("frmSetDir");
    setWindowTitle(kTitle);
    // No close box and no window menu: OK and Cancel are the only ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(MsSansSerif(8.25));
    setFixedSize(TwipsToPixels(this, kClientArea).size());
    CreateControls(kDialogControls, this);
    lblChoose = findChild<QLabel*>("lblChoose");
    lblChoose->setWordWrap(true);
    lblChoose->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    drv = findChild<QComboBox*>("drv");
    txtPath = findChild<QLineEdit*>("txtPath");
    file = findChild<DirectoryList*>("file");
    cmdOK = findChild<QPushButton*>("cmdOK");
    cmdCancel = findChild<QPushButton*>("cmdCancel");
    // Enter is OK, unless the focus is on Cancel; Escape is Cancel.
    cmdOK->setDefault(true);
    cmdCancel->setAutoDefault(true);

    FillDrives();
    connect(file, &DirectoryList::pathChanged, this, &frmSetDir::PathChanged);
    connect(file, &DirectoryList::openFailed, this, [this](const QString& path) {
        ModalBoxes::Warn(this, kTitle, "The directory " + QDir::toNativeSeparators(path) + " cannot be opened.");
    });
    connect(drv, &QComboBox::activated, this, &frmSetDir::DriveChanged);
    connect(cmdOK, &QPushButton::clicked, this, [this] { Leave(true); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Leave(false); });

    // A stored folder that has gone opens the lists at what is left of it.
    const QStringList found = !eqDirectory.isEmpty() ? QStringList() : searched ? *searched : FoundGameFolders();
    const QString start = !eqDirectory.isEmpty() ? NearestExistingDirectory(eqDirectory)
                          : found.isEmpty()      ? QDir::currentPath()
                                                 : found.first();
    if (!file->Open(start))
        file->Open(QDir::rootPath());
    lblChoose->setText(QString::fromLatin1(eqDirectory.isEmpty() && found.isEmpty() ? kNoneFoundText : "") +
                       QString::fromLatin1(kChooseText));
    if (found.size() > 1)
        OfferFound(found);
}

void frmSetDir::OfferFound(const QStringList& found) {
    CreateControls(kFoundControls, this);
    lblFound = findChild<QLabel*>("lblFound");
    lstFound = findChild<QListWidget*>("lstFound");
    setFixedSize(TwipsToPixels(this, {0, 0, kClientArea.width, kFoundClientHeight}).size());
    // Long paths keep both ends in sight, the prefix and the game folder; the
    // whole path is the row's tool tip.
    // Each with its number of characters: the folder with logs is the one
    // played from, and comes first.
    const QFontMetrics metrics = lstFound->fontMetrics();
    const int width = lstFound->width() - 2 * lstFound->frameWidth() - metrics.averageCharWidth();
    for (const QString& folder : found) {
        const int characters = CountCharacterLogs(folder);
        const QString count = characters == 1 ? QStringLiteral("  (1 character)")
                                              : QStringLiteral("  (%1 characters)").arg(characters);
        auto* row = new QListWidgetItem(
            metrics.elidedText(folder, Qt::ElideMiddle, width - metrics.horizontalAdvance(count)) + count, lstFound);
        row->setData(Qt::UserRole, folder);
        row->setToolTip(folder);
    }
    setTabOrder(cmdCancel, lstFound);
    // Picking a found folder opens it in the directory list.
    connect(lstFound, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* row) {
        if (row)
            file->Open(QDir::fromNativeSeparators(row->data(Qt::UserRole).toString()));
    });
    lstFound->setCurrentRow(0);
}

void frmSetDir::Open() {
    const QRect free = screen() ? screen()->availableGeometry() : QRect();
    if (free.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(free.center());
        move(frame.topLeft());
    }
    show();
    file->setFocus();
}

QString frmSetDir::Path() const { return file->Path(); }

void frmSetDir::FillDrives() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::cleanPath(volume.rootPath());
        if (volume.isValid() && volume.isReady() && !IsSystemMount(root) && !roots.contains(root))
            roots << root;
    }
    std::sort(roots.begin(), roots.end());
    for (const QString& root : roots)
        drv->addItem(QDir::toNativeSeparators(root), root);
}

int frmSetDir::DriveIndexOf(const QString& path) {
    const QString root = RootOf(path);
    int index = drv->findData(root);
    if (index < 0) {
        drv->addItem(QDir::toNativeSeparators(root), root);
        index = drv->count() - 1;
    }
    return index;
}

void frmSetDir::PathChanged(const QString& path) {
    txtPath->setText(QDir::toNativeSeparators(path));
    txtPath->setCursorPosition(0);
    shownDrive_ = DriveIndexOf(path);
    drv->setCurrentIndex(shownDrive_);
    lastOnDrive_.insert(drv->itemData(shownDrive_).toString(), path);
}

void frmSetDir::DriveChanged(int index) {
    const QString root = drv->itemData(index).toString();
    // Each drive keeps the directory last opened on it.
    const QString target = lastOnDrive_.value(root, root);
    if (target == file->Path())
        return;
    if (!file->Open(target)) {
        drv->setCurrentIndex(shownDrive_);
        ModalBoxes::Warn(this, kTitle, "The drive " + QDir::toNativeSeparators(root) + " cannot be read.");
    }
}

void frmSetDir::keyPressEvent(QKeyEvent* event) {
    // Escape is Cancel, as in any dialog; the window decides what Cancel means.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Leave(false);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSetDir::closeEvent(QCloseEvent* event) {
    if (!leaving_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmSetDir::Leave(bool ok) {
    if (leaving_)
        return;
    leaving_ = true;
    const QString path = Path();
    hide();
    if (ok)
        emit okPressed(path);
    else
        emit cancelPressed();
    close();
}

} // namespace tabrinth
