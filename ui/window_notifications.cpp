/*
 * Builds the Notifications menu and turns a follow run's events into desktop notifications. The
 * constructor adds three checkable items, one per kind, and a greyed note that shows only when the
 * desktop has no tray. Load reads the ticks from the window's settings file and Chosen writes them
 * back on every tick. Both switch the notifier on only while at least one kind is ticked, and Tell
 * sends only the notifications of the ticked kinds.
 */
#include "ui/window_notifications.h"

#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "ui/frm_main.h"
#include "ui/notifier.h"
#include "ui/save_places.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

namespace tabrinth {

namespace {

// Keys in the window's INI settings file. Each reads as false when missing, so every kind stays
// off until the player ticks it.
constexpr const char* kLevelsKey = "notifications/levels";
constexpr const char* kCapsKey = "notifications/caps";
constexpr const char* kDeathsKey = "notifications/deaths";

} // namespace

WindowNotifications::WindowNotifications(frmMain& window, QMenu* menu) : QObject(&window), w_(window) {
    // Every item runs Chosen, which reads all three items at once, so the order the items are
    // added in does not matter.
    auto add = [this, menu](const char* name, const char* caption) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, &WindowNotifications::Chosen);
        return action;
    };
    mnuNotifyLevel = add("mnuNotifyLevel", "When a &Level Is Gained");
    mnuNotifyCap = add("mnuNotifyCap", "When a Skill Reaches Its &Cap");
    mnuNotifyDeath = add("mnuNotifyDeath", "When a Character &Dies");
    // The note's text is also the tooltip of the greyed items, set in ShowAvailability.
    mnuNotifyNoTray = menu->addAction(QStringLiteral("This desktop has no system tray to show notifications in"));
    mnuNotifyNoTray->setObjectName(QStringLiteral("mnuNotifyNoTray"));
    mnuNotifyNoTray->setEnabled(false);
    // The notifier is made after the items because ShowAvailability reads them.
    notifier_ = std::make_unique<TrayNotifier>(window);
    ShowAvailability();
}

void WindowNotifications::ShowAvailability() {
    const bool available = notifier_->Available();
    for (QAction* item : {mnuNotifyLevel, mnuNotifyCap, mnuNotifyDeath}) {
        item->setEnabled(available);
        item->setToolTip(available ? QString() : mnuNotifyNoTray->text());
    }
    mnuNotifyNoTray->setVisible(!available);
}

WindowNotifications::~WindowNotifications() = default;

void WindowNotifications::Load() {
    const QSettings stored(FromPath(w_.programDir() / kWindowSettingsFile), QSettings::IniFormat);
    choices_.levels = stored.value(kLevelsKey, false).toBool();
    choices_.caps = stored.value(kCapsKey, false).toBool();
    choices_.deaths = stored.value(kDeathsKey, false).toBool();
    mnuNotifyLevel->setChecked(choices_.levels);
    mnuNotifyCap->setChecked(choices_.caps);
    mnuNotifyDeath->setChecked(choices_.deaths);
    // The notifier is active only while any kind is ticked.
    notifier_->SetActive(choices_.Any());
}

void WindowNotifications::Chosen() {
    choices_.levels = mnuNotifyLevel->isChecked();
    choices_.caps = mnuNotifyCap->isChecked();
    choices_.deaths = mnuNotifyDeath->isChecked();
    QSettings stored(FromPath(w_.programDir() / kWindowSettingsFile), QSettings::IniFormat);
    stored.setValue(kLevelsKey, choices_.levels);
    stored.setValue(kCapsKey, choices_.caps);
    stored.setValue(kDeathsKey, choices_.deaths);
    // sync writes the file before Chosen returns.
    stored.sync();
    notifier_->SetActive(choices_.Any());
}

// The new notifier takes over the current choices, and the menu is greyed or not by what the new
// one can show.
void WindowNotifications::SetNotifier(std::unique_ptr<Notifier> notifier) {
    notifier_ = std::move(notifier);
    notifier_->SetActive(choices_.Any());
    ShowAvailability();
}

// events.For keeps only the kinds ticked in choices_, and its result also depends on catchUp; each
// notification it returns is shown with its title and text.
void WindowNotifications::Tell(const std::string& name, const NotableEvents& events, bool catchUp) {
    // The desktop shows UTF-8; a name is the file system's text.
    for (const Notification& notification : events.For(FromName(name).toStdString(), choices_, catchUp))
        notifier_->Notify(QString::fromStdString(notification.title), QString::fromStdString(notification.text));
}

} // namespace tabrinth
