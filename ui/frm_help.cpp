/*
 * Builds a fixed-size help window from a control table laid out in twips: one text box holding the
 * help text in a monospaced font on a grey background. Open centres it on the screen and
 * OpenBeside places it next to another window, and both give the text the focus. Escape closes it,
 * and closing emits closed before WA_DeleteOnClose deletes it.
 */
#include "ui/frm_help.h"

#include "ui/controls.h"
#include "ui/fonts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QPlainTextEdit>

namespace tabrinth {
namespace {

constexpr TwipsRect kClientArea{0, 0, 8910, 6015};

const ControlLayout kHelpControls[] = {
    {"txtHelp", ControlKind::SealedTextBox, "", {0, 0, 8895, 6015}},
};

} // namespace

frmHelp::frmHelp(QWidget* parent) : QWidget(parent) {
    setObjectName("frmHelp");
    setWindowTitle("Help");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(MsSansSerif(8.25));
    // The client area's twips become pixels for this widget, and that fixes the window's size.
    setFixedSize(TwipsToPixels(this, kClientArea).size());
    CreateControls(kHelpControls, this);

    auto* txtHelp = findChild<QPlainTextEdit*>("txtHelp");
    QPalette grey = txtHelp->palette();
    grey.setColor(QPalette::Base, QColor(224, 224, 224));
    txtHelp->setPalette(grey);
    txtHelp->setFont(CourierNew(9.75));
    // A tab stop is four spaces wide in the text box's font.
    txtHelp->setTabStopDistance(4 * QFontMetricsF(txtHelp->font()).horizontalAdvance(u' '));
    QString text = QString::fromLatin1(HelpText());
    // CRLF line ends become plain newlines before the text is set.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtHelp->setPlainText(text);
}

void frmHelp::Open() {
    CentreOnScreen(this);
    show();
    findChild<QPlainTextEdit*>("txtHelp")->setFocus();
}

void frmHelp::OpenBeside(QWidget* window) {
    const QRect main = window->frameGeometry();
    const QRect free = window->screen() ? window->screen()->availableGeometry() : QRect();
    QRect frame = frameGeometry();
    // Tries the right of the window first, 8 pixels away, then its left, then the screen's centre,
    // each time checking that the frame fits the free area.
    frame.moveTopLeft(main.topRight() + QPoint(8, 0));
    // With no screen known the area is invalid, and the window stays on the right.
    if (free.isValid() && !free.contains(frame)) {
        frame.moveTopRight(main.topLeft() - QPoint(8, 0));
        if (!free.contains(frame))
            frame.moveCenter(free.center());
    }
    move(frame.topLeft());
    show();
    raise();
    activateWindow();
    findChild<QPlainTextEdit*>("txtHelp")->setFocus();
}

void frmHelp::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmHelp::closeEvent(QCloseEvent* event) {
    event->accept();
    // Emitted on every close, since the event is always accepted.
    emit closed();
}

} // namespace tabrinth
