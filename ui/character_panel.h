#pragma once

#include "ui/twips.h"

#include <QWidget>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace tabrinth {

class CommentBox;
class OptionBox;

// The fixed area at the top of the main window: the characters, the
// selected one's server and comment, its option boxes and the commands on
// it. The window reacts to them; the hint below the commands is the panel's.
class CharacterPanel : public QWidget {
    Q_OBJECT
public:
    // area: where the panel stands in the window's client area.
    CharacterPanel(const TwipsRect& area, QWidget* parent);

    // Tallies and times need Keep Log or Clear Log: the hint says so while
    // they are ticked without either.
    static const char* const kCountingHint;
    void ShowCountingHint(bool shown);

    QListWidget* lstChar = nullptr;
    QLabel* lblServer = nullptr;
    QPushButton* cmdSetServer = nullptr;
    CommentBox* txtExtra = nullptr;
    OptionBox* chkClear = nullptr;
    OptionBox* chkKeep = nullptr;
    OptionBox* chkSpoiler = nullptr;
    OptionBox* chkFish = nullptr;
    OptionBox* chkKills = nullptr;
    OptionBox* chkFact = nullptr;
    OptionBox* chkTime = nullptr;
    QPushButton* cmdGenerate = nullptr;
    QPushButton* cmdFollow = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdDisplay = nullptr;
    QPushButton* cmdPrint = nullptr;
    QLabel* lblCountHint = nullptr;
    // In the order of the options file.
    std::vector<OptionBox*> optionBoxes;
};

} // namespace tabrinth
