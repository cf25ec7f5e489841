#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace tabrinth {

// Where the window's desktop notifications go. The window owns one; tests
// give it one that records what it was told.
class Notifier {
public:
    virtual ~Notifier() = default;
    // Shown while the player wants any notification, hidden otherwise.
    virtual void SetActive(bool active) = 0;
    virtual void Notify(const QString& title, const QString& text) = 0;
    // Whether the desktop can show them at all.
    virtual bool Available() const { return true; }
};

// The system tray: an icon while any notification is switched on, its menu
// offering Show and Exit, and the notifications as its messages. Where the
// desktop has no tray there is nothing to show them in, and nothing
// happens.
class TrayNotifier : public QObject, public Notifier {
    Q_OBJECT
public:
    explicit TrayNotifier(QWidget& window);
    ~TrayNotifier() override;

    void SetActive(bool active) override;
    void Notify(const QString& title, const QString& text) override;
    bool Available() const override;

private:
    // Made on first use: a tray icon is not worth making for a player who
    // never wants a notification.
    bool EnsureIcon();

    QWidget& window_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* menu_ = nullptr;
};

} // namespace tabrinth
