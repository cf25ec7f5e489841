/*
 * Shows directories as a tree. Open lists the way from the root down to the opened directory, each
 * level under the one above, with the subdirectories below the last level. Every item keeps its
 * absolute path under kPathRole. A double click or Enter passes the item to OpenItem, which opens
 * that path in turn. path_ changes, and pathChanged is sent, only after a successful Open; a
 * failed open from an item sends openFailed instead.
 */
#include "ui/directory_list.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace tabrinth {
namespace {

constexpr int kPathRole = Qt::UserRole;

// From the root down to the directory itself.
QStringList Chain(const QString& directory) {
    QStringList chain;
    QDir dir(directory);
    // "/home/a" gives "/", "/home", "/home/a". The loop stops at the root or when cdUp fails.
    chain.prepend(dir.absolutePath());
    while (!dir.isRoot() && dir.cdUp())
        chain.prepend(dir.absolutePath());
    return chain;
}

QString ItemText(const QString& path) {
    QDir dir(path);
    // A root shows its whole path with native separators; any other level shows only its own name.
    return dir.isRoot() ? QDir::toNativeSeparators(dir.absolutePath()) : dir.dirName();
}

} // namespace

QString NearestExistingDirectory(const QString& directory) {
    QString current = QDir::cleanPath(QDir(directory).absolutePath());
    // QFileInfo::path of "/a/b/c" is "/a/b". At the root, path returns the root itself, so the
    // loop ends there even if the root is not a directory.
    while (!QFileInfo(current).isDir()) {
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    return current;
}

DirectoryList::DirectoryList(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // Branches are not drawn, so the indentation alone shows each step down.
    setIndentation(12);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OpenItem(item); });
}

bool DirectoryList::Open(const QString& directory) {
    const QString target = QDir::cleanPath(QDir(directory).absolutePath());
    QDir dir(target);
    // The check comes before clear(), so a failed open leaves the shown list and path_ as they
    // were.
    if (!dir.exists() || !dir.isReadable())
        return false;
    const QFileInfoList children =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);

    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* parent = nullptr;
    for (const QString& path : Chain(target)) {
        // Each level becomes a child of the one before. parent ends as the opened directory's
        // item, which receives the subdirectories.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, ItemText(path));
        item->setIcon(0, open);
        item->setData(0, kPathRole, path);
        parent = item;
    }
    for (const QFileInfo& child : children) {
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, child.fileName());
        item->setIcon(0, closed);
        item->setData(0, kPathRole, QDir::cleanPath(child.absoluteFilePath()));
    }
    // Items cannot be unfolded by the user, so everything is unfolded here to show the whole way
    // down.
    expandAll();
    setCurrentItem(parent);
    scrollToItem(parent, QAbstractItemView::PositionAtTop);
    path_ = target;
    emit pathChanged(path_);
    return true;
}

void DirectoryList::OpenItem(QTreeWidgetItem* item) {
    if (!item)
        return;
    const QString path = item->data(0, kPathRole).toString();
    // Opening the directory that is already open does nothing and sends no signal.
    if (path == path_)
        return;
    if (!Open(path))
        emit openFailed(path);
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QTreeWidgetItem* item = currentItem();
        if (item && item->data(0, kPathRole).toString() != path_) {
            OpenItem(item);
            event->accept();
            return;
        }
        // Enter on the opened directory itself is the dialog's OK.
        event->ignore();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace tabrinth
