#pragma once

#include "ui/twips.h"

#include <QRect>
#include <QWidget>
#include <utility>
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
    // they are ticked without either, or while a character never counted
    // has neither.
    static const char* const kCountingHint;
    static const char* const kNeverCountedHint;
    // An empty hint hides it.
    void ShowCountingHint(const QString& hint);
    // taller: the room the list of characters has beyond its first height.
    // The boxes below it move down with it; the controls beside it keep
    // their places.
    void Grow(int taller);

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

private:
    QRect first_, firstList_;
    std::vector<std::pair<QWidget*, QPoint>> belowList_;
};

} // namespace tabrinth
