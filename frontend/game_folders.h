#pragma once

#include "settings/game_search.h"

#include <QStringList>

namespace tabrinth {

// Where this machine may hold the game: the fixed drives on Windows; on
// Linux the home folder ($HOME) and the data folder ($XDG_DATA_HOME).
GameSearchRoots MachineSearchRoots();

// The game folders found on this machine, in the platform's own spelling,
// those with the most character logs first.
QStringList FoundGameFolders();

// How many character logs a game folder and its Logs folder hold.
int CountCharacterLogs(const QString& folder);

} // namespace tabrinth
