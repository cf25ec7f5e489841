#include "ui/window_settings.h"

#include "core/character_files.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "ui/frm_main.h"
#include "ui/modal_boxes.h"
#include "ui/save_places.h"
#include "ui/twips.h"

#include <QSettings>

namespace tabrinth {

WindowSettings::WindowSettings(frmMain& window) : w_(window) {}

void WindowSettings::RestoreGeometry() {
    const QSettings stored(FromPath(w_.programDir_ / kWindowSettingsFile), QSettings::IniFormat);
    const QByteArray geometry = stored.value("window/geometry").toByteArray();
    // restoreGeometry puts a window whose screen is gone on one that is there.
    if (geometry.isEmpty() || !w_.restoreGeometry(geometry))
        CentreOnScreen(&w_);
}

void WindowSettings::StoreGeometry() {
    if (!w_.shownOnce_)
        return;
    QSettings stored(FromPath(w_.programDir_ / kWindowSettingsFile), QSettings::IniFormat);
    stored.setValue("window/geometry", w_.saveGeometry());
    stored.sync();
}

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
    if (answer == QMessageBox::NoToAll) {
        stored.setValue("questions/clearLogOff", true);
    } else {
        QStringList asked = stored.value("questions/clearLogAsked").toStringList();
        asked << FromName(w_.ServerNumber + "_" + w_.CharName);
        stored.setValue("questions/clearLogAsked", asked);
    }
    return answer == QMessageBox::Yes;
}

} // namespace tabrinth
