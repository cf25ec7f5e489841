/*
 * Keeps the window's size, position and "don't ask again" answers in the INI settings file in the
 * program folder. Geometry is stored twice: Qt's saveGeometry blob, and the unmaximised size
 * scaled to 96 dots per inch. RestoreGeometry trusts the blob first and corrects its size from the
 * 96-dpi size when the display's scaling has changed. Without a blob it falls back to the kept
 * size or a first size, centred. The Clear Log question is off for every character once the player
 * says never, otherwise for each server-and-name key already asked.
 */
#include "ui/window_settings.h"

#include "core/character_files.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "ui/frm_main.h"
#include "ui/modal_boxes.h"
#include "ui/save_places.h"
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <cmath>
#include <cstdlib>

namespace tabrinth {

WindowSettings::WindowSettings(frmMain& window) : w_(window) {}

namespace {

// The window's screen, else the primary one, else 96 when there is no screen at all.
double DpiOf(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

// The available geometry leaves out taskbars and docks. With no screen it is an empty QRect, which
// both size functions take as no limit.
QRect RoomOf(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

// Example: room 1920x1040 and smallest 800x600 give 1440x832. Because expandedTo comes last, room
// 800x500 and smallest 900x600 give 900x600, larger than the room.
QSize FirstWindowSize(const QSize& room, const QSize& smallest) {
    if (room.isEmpty())
        return smallest;
    return QSize(room.width() * 3 / 4, room.height() * 4 / 5).boundedTo(room).expandedTo(smallest);
}

// Example: 1000x700 at 144 dpi scales by 1.5 to 1500x1050, is bounded by a 1920x1040 room to
// 1500x1040, then raised to the smallest size if needed. A dpi of zero or below leaves the size
// unscaled.
QSize KeptWindowSize(const QSize& at96, double dpi, const QSize& room, const QSize& smallest) {
    const double scale = dpi > 0 ? dpi / 96.0 : 1.0;
    QSize size(static_cast<int>(std::lround(at96.width() * scale)), static_cast<int>(std::lround(at96.height() * scale)));
    if (!room.isEmpty())
        size = size.boundedTo(room);
    return size.expandedTo(smallest);
}

void WindowSettings::RestoreGeometry() {
    const QSettings stored(FromPath(w_.programDir_ / kWindowSettingsFile), QSettings::IniFormat);
    const QByteArray geometry = stored.value("window/geometry").toByteArray();
    const QSize at96 = stored.value("window/sizeAt96").toSize();
    const QRect room = RoomOf(&w_);
    // The geometry's pixels are those of the scaling it was saved at, and a
    // size below the smallest the window allows at another scaling came
    // back as that smallest size: the size is kept apart, at 100 %, and
    // scaled to the display's.
    const bool restored = !geometry.isEmpty() && w_.restoreGeometry(geometry);
    // There is no blob, or Qt rejected it: the size comes from the kept 96-dpi size if there is
    // one, else from the first size, and the window is centred.
    if (!restored) {
        w_.resize(at96.isValid() ? KeptWindowSize(at96, DpiOf(&w_), room.size(), w_.minimumSize())
                                 : FirstWindowSize(room.size(), w_.minimumSize()));
        CentreOnScreen(&w_);
        return;
    }
    // A maximised or full-screen window keeps the size its state gives it.
    if (at96.isValid() && !(w_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // At the scaling it was kept at, the geometry stands as restored
        // (a pixel's rounding aside).
        const QSize off = KeptWindowSize(at96, DpiOf(&w_), QSize(), w_.minimumSize()) - w_.size();
        if (std::abs(off.width()) > 2 || std::abs(off.height()) > 2) {
            w_.resize(KeptWindowSize(at96, DpiOf(&w_), room.size(), w_.minimumSize()));
            // Grown past the screen's edge: back on it.
            if (!room.isEmpty() && !room.contains(w_.frameGeometry()))
                CentreOnScreen(&w_);
        }
    }
}

void WindowSettings::StoreGeometry() {
    // Before the first show the window's geometry is not the player's, so nothing is written.
    if (!w_.shownOnce_)
        return;
    QSettings stored(FromPath(w_.programDir_ / kWindowSettingsFile), QSettings::IniFormat);
    stored.setValue("window/geometry", w_.saveGeometry());
    // The size of the window when not maximised, in pixels at 100 %.
    const QSize normal = w_.normalGeometry().isValid() ? w_.normalGeometry().size() : w_.size();
    // Example: 1500x1050 at 144 dpi scales by 2/3 to 1000x700.
    const double scale = 96.0 / DpiOf(&w_);
    stored.setValue("window/sizeAt96", QSize(static_cast<int>(std::lround(normal.width() * scale)),
                                             static_cast<int>(std::lround(normal.height() * scale))));
    stored.sync();
}

// The key of a character is its server number, an underscore and its name, as written by
// OfferKeepLogInstead.
bool WindowSettings::ClearLogQuestionOff() const {
    const QSettings stored(FromPath(w_.programDir_ / kWindowSettingsFile), QSettings::IniFormat);
    return stored.value("questions/clearLogOff", false).toBool() ||
           stored.value("questions/clearLogAsked")
               .toStringList()
               .contains(FromName(w_.ServerNumber + "_" + w_.CharName));
}

bool WindowSettings::OfferKeepLogInstead() {
    const QString log = FromPath(w_.SelectedFiles().log.filename());
    const QString backup = FromPath(w_.SelectedFiles().logBackup.filename());
    const auto answer = ModalBoxes::Choose(
        &w_, kWindowTitle,
        "Clear Log empties the game's own log, " + log + ", after each run; its lines move to " + backup +
            ". Other tools that read the game's log will no longer find them.\n\n"
            "Keep Log counts the same kills, faction, fish and time without emptying the log: it remembers where "
            "the last run stopped.",
        {{QMessageBox::Yes, "Use &Keep Log"},
         {QMessageBox::No, "Use &Clear Log"},
         {QMessageBox::NoToAll, "Clear Log, &never ask again"}},
        QMessageBox::No); // what the player clicked stays the default
    QSettings stored(FromPath(w_.programDir_ / kWindowSettingsFile), QSettings::IniFormat);
    // Never ask again turns the question off for every character. Any other answer adds this
    // character's key, so each character is asked once.
    if (answer == QMessageBox::NoToAll) {
        stored.setValue("questions/clearLogOff", true);
    } else {
        QStringList asked = stored.value("questions/clearLogAsked").toStringList();
        asked << FromName(w_.ServerNumber + "_" + w_.CharName);
        stored.setValue("questions/clearLogAsked", asked);
    }
    // Only Use Keep Log returns true; both Clear Log answers return false.
    return answer == QMessageBox::Yes;
}

} // namespace tabrinth
