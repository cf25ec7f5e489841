#pragma once

#include "ui/twips.h"

#include <QCheckBox>
#include <span>
#include <vector>

class QWidget;

namespace tabrinth {

enum class ControlKind {
    Label,
    ListBox,
    Button,
    CheckBox,
    TextBox,
    CommentBox,
    SealedTextBox,
    Rectangle,
    DriveList,
    DirectoryList,
    PathBox, // one line that shows a path, read only and never in the tab order
};

// One control of a window's layout, as the window's description gives it.
struct ControlLayout {
    const char* name;
    ControlKind kind;
    const char* caption;
    TwipsRect place;
};

// Creates the controls in table order (later ones are drawn over earlier
// ones) and chains the tab order of those that take the focus in the same order.
std::vector<QWidget*> CreateControls(std::span<const ControlLayout> layouts, QWidget* parent);

// An option box. The user toggles it between unticked and ticked; only the
// program puts it in the greyed state, which an options file may ask for.
class OptionBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

    // 0 unticked, 1 ticked, 2 greyed.
    int State() const;
    void SetState(int state);

protected:
    void nextCheckState() override;
};

} // namespace tabrinth
