#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace tabrinth {
namespace {

void Substitute(const QString& family, const QStringList& standIns) {
    // An installed family gets no substitutes, so the real font is used where it exists.
    if (QFontDatabase::hasFamily(family))
        return;
    QFont::insertSubstitutions(family, standIns);
}

QFont Named(const char* family, double points, QFont::StyleHint hint) {
    QFont font{QString::fromLatin1(family)};
    font.setPointSizeF(points);
    font.setStyleHint(hint);
    return font;
}

} // namespace

void InstallFontSubstitutes() {
    Substitute("Courier New", {"Liberation Mono", "Cousine", "Nimbus Mono PS", "DejaVu Sans Mono"});
    Substitute("MS Sans Serif", {"Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"});
    Substitute("Garamond", {"EB Garamond 12", "EB Garamond", "Liberation Serif", "DejaVu Serif"});
}

QFont CourierNew(double points) { return Named("Courier New", points, QFont::TypeWriter); }
QFont MsSansSerif(double points) { return Named("MS Sans Serif", points, QFont::SansSerif); }
QFont Garamond(double points) { return Named("Garamond", points, QFont::Serif); }

} // namespace tabrinth
