#pragma once

#include <QFont>

namespace tabrinth {

// The windows and the printout name the fonts of the game's own platform:
// Courier New, MS Sans Serif and Garamond. Where a machine lacks them, the
// closest installed family stands in (Liberation Mono has Courier New's
// metrics, so the sheet's columns line up the same).
void InstallFontSubstitutes();

QFont CourierNew(double points);
QFont MsSansSerif(double points);
QFont Garamond(double points);

} // namespace tabrinth
