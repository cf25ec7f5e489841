#pragma once

#include <QString>
#include <filesystem>
#include <vector>

class QWidget;

namespace tabrinth {
// The file, in the settings folder, where the window keeps what is the
// player's own and no stored file's: its size and place, the answers to its
// questions, the last folder saved in.
inline constexpr const char* kWindowSettingsFile = "tabrinth-window.ini";

// "Thornwick_48" as "Thornwick_48.json": a name without the extension gets
// it, whatever else it ends in; one that has it (in any case) stays.
QString WithExtension(const QString& file, const QString& extension);

// The folder the player last saved an export or a chart in, kept per user in
// the program folder; the home folder before the first save.
QString LastSaveFolder(const std::filesystem::path& programDir);
void RememberSaveFolder(const std::filesystem::path& programDir, const QString& folder);

// Asks Yes or No, naming them, when any of files is there already. True when
// none is, or when the player says Yes.
bool AllowReplacing(QWidget* parent, const QString& title, const std::vector<std::filesystem::path>& files);

} // namespace tabrinth
