#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>
#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tabrinth {

class DirectoryList;

// The directory dialog: the user opens the game folder in the directory list
// and confirms it with OK. It can only be left through OK and Cancel; what
// they mean is the main window's business.
class frmSetDir : public QDialog {
    Q_OBJECT
public:
    // eqDirectory: the stored game folder, empty for none. With none, the
    // dialog looks where the game is usually installed: one folder found is
    // opened in the lists, several are offered in a list of their own, and
    // with none the lists start at the current directory.
    // found: the game folders a search found already, so that it is not
    // done twice.
    explicit frmSetDir(const QString& eqDirectory, QWidget* parent = nullptr,
                       std::optional<QStringList> found = std::nullopt);

    void Open();
    // The directory opened in the directory list.
    QString Path() const;

signals:
    void okPressed(const QString& directory);
    void cancelPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillDrives();
    void OfferFound(const QStringList& found);
    void DriveChanged(int index);
    void PathChanged(const QString& path);
    int DriveIndexOf(const QString& path);
    void Leave(bool ok);

    // What to choose, in the dialog itself.
    QLabel* lblChoose = nullptr;
    QComboBox* drv = nullptr;
    QLineEdit* txtPath = nullptr;
    DirectoryList* file = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblFound = nullptr;
    QListWidget* lstFound = nullptr;
    QHash<QString, QString> lastOnDrive_;
    int shownDrive_ = -1;
    bool leaving_ = false;
};

} // namespace tabrinth
