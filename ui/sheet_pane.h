#pragma once

#include "ui/twips.h"

#include <QByteArray>
#include <QRect>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace tabrinth {

class FilledRect;

// The sheet below the character's controls, and under it the progress bar
// of a run with its caption. It grows with the window; the bar and the
// caption keep to its foot.
class SheetPane : public QWidget {
    Q_OBJECT
public:
    // area: where the pane stands in the window's client area.
    SheetPane(const TwipsRect& area, QWidget* parent);

    void Clear();
    void ShowSheet(const QByteArray& sheet);
    // The player may be reading further down: the new sheet stays where the
    // old one was.
    void ShowSheetInPlace(const QByteArray& sheet);
    void ShowLoading();
    // units: the bar's length in twips; percent -1 keeps the caption.
    void ShowProgress(double units, int percent);
    // Hides the bar and the caption; a run too quiet to show them leaves
    // them alone when onlyShown.
    void HideLoading(bool onlyShown = false);
    // extra: the room the pane has beyond its first size; lower: how far
    // below its first place it stands.
    void Grow(QSize extra, int lower);
    // Nothing shown: the pane says how the stored sheet is shown, or that a
    // run makes one.
    void ShowEmpty(bool sheetStored);

    QPlainTextEdit* txtDisp = nullptr;
    FilledRect* shpBarBkg = nullptr;
    FilledRect* shpBar = nullptr;
    QLabel* lblLoad = nullptr;

private:
    QRect first_, firstDisp_, firstBarBkg_, firstBar_, firstLoad_;
};

} // namespace tabrinth
