#pragma once

#include <QRect>
#include <QSize>

namespace tabrinth {

class frmMain;

// The window's size at its first start: a share of the screen's free room
// (three quarters of its width, four fifths of its height), never below the
// smallest size the window allows nor beyond the room.
QSize FirstWindowSize(const QSize& room, const QSize& smallest);

// A size kept in pixels at 96 dots per inch (100 %), shown at dpi: the
// player's size scaled to the display's present scaling, within the room
// and no smaller than the smallest size.
QSize KeptWindowSize(const QSize& at96, double dpi, const QSize& room, const QSize& smallest);

// What the window keeps per user in the settings folder: its size,
// position and maximised state, and the questions not to ask again.
class WindowSettings {
public:
    explicit WindowSettings(frmMain& window);

    void RestoreGeometry();
    // Once the window has been shown.
    void StoreGeometry();
    // The first tick of Clear Log for a character explains what it does to
    // the game's log and offers Keep Log; true when Keep Log is taken.
    bool ClearLogQuestionOff() const;
    bool OfferKeepLogInstead();

private:
    frmMain& w_;
};

} // namespace tabrinth
