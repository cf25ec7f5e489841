#pragma once

#include <QTreeWidget>

namespace tabrinth {

// The directory list: the opened directory with its ancestors above it and
// its subdirectories below. A double click or Enter opens the highlighted
// entry; the list's path is always the opened directory, never a merely
// highlighted one.
class DirectoryList : public QTreeWidget {
    Q_OBJECT
public:
    explicit DirectoryList(QWidget* parent = nullptr);

    QString Path() const { return path_; }
    // Shows the directory; false, and nothing changes, when it cannot be listed.
    bool Open(const QString& directory);

signals:
    void pathChanged(const QString& path);
    void openFailed(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The tree only shows the way down; it has nothing to fold.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    void OpenItem(QTreeWidgetItem* item);

    QString path_;
};

// The directory itself when it exists, else its nearest existing ancestor.
QString NearestExistingDirectory(const QString& directory);

} // namespace tabrinth
