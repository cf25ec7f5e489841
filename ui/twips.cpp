/*
 * Converts twips layouts to pixels with the logical DPI of the widget's screen, falling back to
 * the primary screen and then to 96 DPI. It also centres windows in their screen's free area.
 */
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace tabrinth {
namespace {

const QScreen* ScreenOf(const QWidget* widget) {
    if (widget && widget->screen())
        return widget->screen();
    return QGuiApplication::primaryScreen();
}

// Rounded to the nearest pixel: 1440 twips at 96 DPI is 96 pixels, and 720 at 120 DPI is 60.
int Convert(double twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch)); }

} // namespace

int TwipsToPixelsX(const QWidget* widget, double twips) {
    const QScreen* screen = ScreenOf(widget);
    return Convert(twips, screen ? screen->logicalDotsPerInchX() : 96.0);
}

int TwipsToPixelsY(const QWidget* widget, double twips) {
    const QScreen* screen = ScreenOf(widget);
    return Convert(twips, screen ? screen->logicalDotsPerInchY() : 96.0);
}

QRect TwipsToPixels(const QWidget* widget, const TwipsRect& rect) {
    // Edges are converted, not sizes, so neighbouring controls stay flush.
    const int left = TwipsToPixelsX(widget, rect.left);
    const int top = TwipsToPixelsY(widget, rect.top);
    const int right = TwipsToPixelsX(widget, rect.left + rect.width);
    const int bottom = TwipsToPixelsY(widget, rect.top + rect.height);
    // Example at 96 DPI: left 100 and width 100 twips give edges 7 and 13, a width of 6.
    // Converting the width alone would give 7, overlapping a neighbour that starts at 13.
    return QRect(left, top, right - left, bottom - top);
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = ScreenOf(window);
    if (!screen)
        return;
    // The free area leaves out space the system reserves, and the frame includes the window's
    // border, so the whole framed window is centred.
    const QRect free = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(free.center());
    window->move(frame.topLeft());
}

} // namespace tabrinth
