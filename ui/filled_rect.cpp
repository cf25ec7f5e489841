/*
 * Paints the whole widget in one colour, with a one-pixel outline once a valid border colour is
 * set. Each setter repaints.
 */
#include "ui/filled_rect.h"

#include <QPainter>

namespace tabrinth {

FilledRect::FilledRect(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FilledRect::SetFill(QColor fill) {
    fill_ = fill;
    update();
}

void FilledRect::SetBorder(QColor border) {
    border_ = border;
    update();
}

void FilledRect::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    if (border_.isValid()) {
        painter.setPen(border_);
        // Shrunk by one pixel so the outline's right and bottom edges stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace tabrinth
