/*
 * Sends the window's notifications to a system tray icon that is built on first need. SetActive
 * and Notify both go through EnsureIcon, which builds the menu, the icon and its click handling
 * once, and gives up when the desktop has no tray. After that the icon is only shown or hidden.
 * Show and a click on the icon restore, raise and activate the window, while Exit closes it as the
 * window's own close does.
 */
#include "ui/notifier.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace tabrinth {

// Owned by the window's notifications, not by the window: no parent.
TrayNotifier::TrayNotifier(QWidget& window) : window_(window) {}

// The menu has no parent, so it is deleted here; the tray icon is a child of this object and goes
// with it.
TrayNotifier::~TrayNotifier() { delete menu_; }

bool TrayNotifier::EnsureIcon() {
    // Once made, the icon is reused, and later calls skip the tray availability check.
    if (tray_)
        return true;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    menu_ = new QMenu();
    QAction* show = menu_->addAction("&Show");
    show->setObjectName("mnuTrayShow");
    QAction* exit = menu_->addAction("E&xit");
    exit->setObjectName("mnuTrayExit");
    connect(show, &QAction::triggered, this, [this] {
        window_.showNormal();
        window_.raise();
        window_.activateWindow();
    });
    // As the window's own Exit: runs going finish first.
    connect(exit, &QAction::triggered, this, [this] { window_.close(); });
    // Uses the application's icon when the window has none set, so the tray still gets a picture.
    tray_ =
        new QSystemTrayIcon(window_.windowIcon().isNull() ? QApplication::windowIcon() : window_.windowIcon(), this);
    tray_->setToolTip(window_.windowTitle());
    tray_->setContextMenu(menu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is a plain click; other activations, such as the context click, are left to the
        // menu.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            window_.showNormal();
            window_.raise();
            window_.activateWindow();
        }
    });
    return true;
}

bool TrayNotifier::Available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayNotifier::SetActive(bool active) {
    // SetActive(false) never creates the icon; before any icon exists it does nothing.
    if (active && EnsureIcon())
        tray_->show();
    else if (!active && tray_)
        tray_->hide();
}

void TrayNotifier::Notify(const QString& title, const QString& text) {
    if (!EnsureIcon())
        return;
    // Shows the icon even when SetActive(false) had hidden it, and it then stays shown.
    tray_->show();
    tray_->showMessage(title, text, QSystemTrayIcon::Information);
}

} // namespace tabrinth
