#pragma once

#include "frontend/notifications.h"

#include <QObject>
#include <memory>
#include <string>

class QAction;
class QMenu;

namespace tabrinth {

class frmMain;
class Notifier;

// The window's desktop notifications: the Notifications menu, where each
// kind is switched on (all off until the player chooses, and kept in the
// window's settings file), and what a run of a follow noticed turned into
// notifications of the kinds chosen.
class WindowNotifications : public QObject {
    Q_OBJECT
public:
    WindowNotifications(frmMain& window, QMenu* menu);
    ~WindowNotifications() override;

    // Reads the stored choices into the menu.
    void Load();
    const NotificationChoices& choices() const noexcept { return choices_; }
    void SetNotifier(std::unique_ptr<Notifier> notifier);
    // What a follow run of the character noticed.
    void Tell(const std::string& name, const NotableEvents& events, bool catchUp);

private:
    void Chosen();
    // Without a tray there is nothing to show notifications in: the menu
    // says so where the player ticks them, and its items are greyed.
    void ShowAvailability();

    frmMain& w_;
    QAction* mnuNotifyLevel = nullptr;
    QAction* mnuNotifyCap = nullptr;
    QAction* mnuNotifyDeath = nullptr;
    QAction* mnuNotifyNoTray = nullptr;
    NotificationChoices choices_;
    std::unique_ptr<Notifier> notifier_;
};

} // namespace tabrinth
