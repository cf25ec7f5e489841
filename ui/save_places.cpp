/*
 * Keeps the last save folder in an INI file in the program folder, and asks before files are
 * replaced.
 */
#include "ui/save_places.h"

#include "frontend/character_export.h"
#include "frontend/program_folder.h"
#include "ui/modal_boxes.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace tabrinth {

QString WithExtension(const QString& file, const QString& extension) {
    const QString suffix = "." + extension;
    // The suffix, dot included, is checked without regard to case: "sheet.JSON" stays as it is,
    // "sheet.json.bak" gets ".json" added.
    return file.endsWith(suffix, Qt::CaseInsensitive) ? file : file + suffix;
}

QString LastSaveFolder(const std::filesystem::path& programDir) {
    // Read only; RememberSaveFolder writes the same key of the same file.
    const QSettings stored(FromPath(programDir / kWindowSettingsFile), QSettings::IniFormat);
    const QString folder = stored.value("save/lastFolder").toString();
    // A folder since removed (a stick pulled out) is no place to start.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberSaveFolder(const std::filesystem::path& programDir, const QString& folder) {
    QSettings stored(FromPath(programDir / kWindowSettingsFile), QSettings::IniFormat);
    stored.setValue("save/lastFolder", folder);
    // Written to the file at once, not later when the object goes.
    stored.sync();
}

bool AllowReplacing(QWidget* parent, const QString& title, const std::vector<std::filesystem::path>& files) {
    const std::vector<std::filesystem::path> existing = ExistingFiles(files);
    if (existing.empty())
        return true;
    QStringList names;
    for (const auto& file : existing)
        names << QDir::toNativeSeparators(FromPath(file));
    // The wording follows the count: one file gives "it", two or more "them".
    return ModalBoxes::Confirm(parent, title,
                               (existing.size() == 1 ? "This file is there already:\n" : "These files are there already:\n") +
                                   names.join("\n") + "\n\nReplace " + (existing.size() == 1 ? "it?" : "them?"));
}

} // namespace tabrinth
