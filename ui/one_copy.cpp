#include "ui/one_copy.h"

#include "frontend/program_folder.h"

#include <QApplication>
#include <QFile>
#include <QLockFile>
#include <QTimer>
#include <QWidget>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace tabrinth {

OneCopy::OneCopy(const std::filesystem::path& programDir, QObject* parent)
    : QObject(parent), lockPath_(FromPath(programDir / kLockFile)), forwardPath_(FromPath(programDir / kForwardFile)) {}

OneCopy::~OneCopy() = default;

bool OneCopy::Claim() {
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // Held as long as its program runs: never taken over for its age, only
    // when the program that left it is gone.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        // A note left for a copy that ended before reading it is old news.
        QFile::remove(forwardPath_);
        poll_ = new QTimer(this);
        poll_->setInterval(250);
        connect(poll_, &QTimer::timeout, this, &OneCopy::CheckForward);
        poll_->start();
        return true;
    }
    if (lock_->error() != QLockFile::LockFailedError) {
        // The folder refuses lock files: better two copies than none.
        lock_.reset();
        return true;
    }
    lock_.reset();
#ifdef _WIN32
    // Windows lets a program take the foreground only when the one in front
    // allows it: this start is in front, and hands that on.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    QFile note(forwardPath_);
    if (note.open(QIODevice::WriteOnly))
        note.write(QByteArray::number(QApplication::applicationPid()));
    return false;
}

void OneCopy::CheckForward() {
    if (!QFile::exists(forwardPath_))
        return;
    QFile::remove(forwardPath_);
    emit forwardAsked();
}

void BringToFront(QWidget* window) {
    if (!window)
        return;
    if (window->isVisible()) {
        if (window->isMinimized())
            window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->raise();
        window->activateWindow();
    }
    // A dialog open in front of the window (the directory dialog, a
    // question), or the window that stands in for it while it is hidden (the
    // help), comes forward with it and takes the keys.
    QWidget* front = QApplication::activeModalWidget();
    if (!front && !window->isVisible()) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->isWindow()) {
                front = top;
                break;
            }
        }
    }
    if (front && front != window) {
        if (front->isMinimized())
            front->setWindowState((front->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        front->raise();
        front->activateWindow();
    }
}

} // namespace tabrinth
