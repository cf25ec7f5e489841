#pragma once

#include <QRect>

class QWidget;

namespace tabrinth {

// Window layouts are measured in twips, 1/1440 inch, so that they keep their
// proportions at any screen scaling.
inline constexpr double kTwipsPerInch = 1440.0;

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

// Converts with the logical DPI of the screen the widget is on (the primary
// screen before it is shown).
int TwipsToPixelsX(const QWidget* widget, double twips);
int TwipsToPixelsY(const QWidget* widget, double twips);
QRect TwipsToPixels(const QWidget* widget, const TwipsRect& rect);

// Places a top-level window in the middle of its screen's free area.
void CentreOnScreen(QWidget* window);

} // namespace tabrinth
