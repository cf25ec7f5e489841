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

// How many characters the logs of a game folder and its Logs folder name:
// those the list of characters will show (no pre-login log, no archive).
int CountCharacterLogs(const QString& folder);

} // namespace tabrinth
