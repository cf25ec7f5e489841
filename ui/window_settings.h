#pragma once

namespace tabrinth {

class frmMain;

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
