/*
 * Builds a window's controls from a table of layouts and adds a check box with three states.
 * CreateControls creates each entry as a Qt widget of its kind and names it. It then places the
 * widget by converting the twips rectangle to pixels and links every focusable control into the
 * tab order, in table order. OptionBox reports its check state as 0, 1 or 2. The user can only
 * move it between unticked and ticked.
 */
#include "ui/controls.h"

#include "ui/directory_list.h"
#include "ui/filled_rect.h"
#include "ui/text_boxes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace tabrinth {
namespace {

// Turns one layout entry into a new widget owned by parent, with the caption read as Latin-1. A
// kind that matches no case reaches the nullptr at the end.
QWidget* Create(const ControlLayout& layout, QWidget* parent) {
    const QString caption = QString::fromLatin1(layout.caption);
    switch (layout.kind) {
    case ControlKind::Label:
        return new QLabel(caption, parent);
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        // Rows keep the order they are added in, and at most one can be chosen.
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSortingEnabled(false);
        return list;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(caption, parent);
        // With auto-default off, a button that has the focus does not become the one Enter presses
        // in a dialog.
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::CheckBox:
        return new OptionBox(caption, parent);
    case ControlKind::TextBox: {
        auto* box = new QPlainTextEdit(parent);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return box;
    }
    case ControlKind::CommentBox: {
        auto* box = new CommentBox(parent);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return box;
    }
    case ControlKind::SealedTextBox: {
        auto* box = new SealedTextBox(parent);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return box;
    }
    case ControlKind::Rectangle:
        return new FilledRect(Qt::gray, parent);
    case ControlKind::DriveList:
        return new QComboBox(parent);
    case ControlKind::DirectoryList:
        return new DirectoryList(parent);
    case ControlKind::PathBox: {
        auto* box = new QLineEdit(parent);
        // Having no focus also keeps the path box out of the tab chain that CreateControls builds.
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    }
    }
    return nullptr;
}

} // namespace

// The returned widgets follow the order of layouts, so index i is the control of layouts[i].
std::vector<QWidget*> CreateControls(std::span<const ControlLayout> layouts, QWidget* parent) {
    std::vector<QWidget*> controls;
    QWidget* previousFocus = nullptr;
    for (const ControlLayout& layout : layouts) {
        QWidget* control = Create(layout, parent);
        control->setObjectName(QString::fromLatin1(layout.name));
        QRect place = TwipsToPixels(parent, layout.place);
        // A stand-in font may be a little wider than the one the layout was
        // made for: the caption of a check box or of a label that names
        // something is never cut off.
        const bool fixedCaption = layout.kind == ControlKind::Label && layout.caption[0] != '\0';
        // Only labels with a non-empty caption are widened, never narrowed. For example, a place
        // 100 px wide with a size hint of 112 px becomes 112 px wide.
        if (layout.kind == ControlKind::CheckBox || fixedCaption)
            place.setWidth(std::max(place.width(), control->sizeHint().width()));
        control->setGeometry(place);
        // setTabOrder(a, b) puts b after a, so controls A, B and C are chained in that order. The
        // first focusable control only starts the chain.
        if (control->focusPolicy() != Qt::NoFocus) {
            if (previousFocus)
                QWidget::setTabOrder(previousFocus, control);
            previousFocus = control;
        }
        controls.push_back(control);
    }
    return controls;
}

// A tick maps to 1 and the greyed state to 2; anything else counts as 0.
int OptionBox::State() const {
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Any value other than 1 or 2 unticks the box; for example, 5 leaves it unticked.
void OptionBox::SetState(int state) {
    setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// A click on a greyed box ticks it, because greyed is not Checked. The user's clicks never lead to
// the greyed state.
void OptionBox::nextCheckState() { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }

} // namespace tabrinth
