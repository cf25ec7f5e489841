#pragma once

#include "settings/character_options.h"

#include <QStringList>

namespace tabrinth {

class frmMain;
struct CharacterFiles;

// The character selected in the list: its server, comment and option boxes
// filled from its files (a run a crash interrupted completed first), the
// boxes' states kept in its options file, and the window emptied when no
// character is listed.
class CharacterSelection {
public:
    explicit CharacterSelection(frmMain& window);

    // The first listed character selected, or the window emptied.
    void RefreshCharacterSelection();
    void SelectCharacter(int row);
    void SaveCharacterOptions();
    OptionStates BoxStates() const;

private:
    // Fills the comment and option boxes from the selected character's files;
    // problems found before are told with those found here.
    void LoadCharacterFiles(QStringList problems);
    void FinishInterruptedRunOf(const CharacterFiles& files);

    frmMain& w_;
};

} // namespace tabrinth
