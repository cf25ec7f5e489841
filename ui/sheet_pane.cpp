#include "ui/sheet_pane.h"

#include "core/generate_run.h"
#include "ui/controls.h"
#include "ui/filled_rect.h"
#include "ui/fonts.h"
#include "ui/frm_main.h"
#include "ui/twips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace tabrinth {

namespace {

// In the window's client area, as the main window's layout gives them.
const ControlLayout kSheetControls[] = {
    {"txtDisp", ControlKind::TextBox, "", {120, 2940, 7695, 2955}},
    {"shpBarBkg", ControlKind::Rectangle, "", {120, 6000, 7695, 255}},
    {"shpBar", ControlKind::Rectangle, "", {120, 6000, 15, 255}},
    {"lblLoad", ControlKind::Label, "LOADING, PLEASE WAIT...", {120, 6025, 7695, 255}},
};

const char* const kLoadingCaption = "LOADING, PLEASE WAIT...";
const char* const kStoredSheetHint = "Display shows the stored sheet; Generate reads the log and makes it anew.";
const char* const kNoSheetHint = "No sheet yet: Generate reads the log and makes one.";
// The bar's background while a run goes; between runs it stands empty.
const QColor kRunningBackground(128, 128, 128);

} // namespace

// Places the sheet's text box, a bar drawn as two rectangles and a loading caption at fixed twip
// positions, and drives them through a run: ShowLoading greys the bar's background and shows the
// caption, ShowProgress widens the bar and updates the caption, HideLoading empties both. The
// first geometries are recorded once in the constructor, so Grow always works from them, and a
// second Grow replaces the first rather than adding to it. The text box is read-only and shows
// either a sheet or a placeholder hint.
SheetPane::SheetPane(const TwipsRect& area, QWidget* parent) : QWidget(parent) {
    setObjectName("sheetPane");
    // The pane's first place in pixels, kept for Grow.
    first_ = TwipsToPixels(parent, area);
    setGeometry(first_);
    // The controls stand where the layout puts them in the client area, to
    // the pixel: made there, then moved by the pane's own place.
    for (QWidget* control : CreateControls(kSheetControls, this))
        control->move(control->pos() - first_.topLeft());
    // Found by the names that kSheetControls gives them.
    txtDisp = findChild<QPlainTextEdit*>("txtDisp");
    shpBarBkg = findChild<FilledRect*>("shpBarBkg");
    shpBar = findChild<FilledRect*>("shpBar");
    lblLoad = findChild<QLabel*>("lblLoad");

    // The sheet can be selected and copied, never typed into.
    txtDisp->setReadOnly(true);
    txtDisp->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtDisp->setFont(CourierNew(8.25));

    // The background starts in the window's own colours; ShowLoading and HideLoading change its
    // fill.
    shpBarBkg->SetFill(parent->palette().color(QPalette::Window));
    shpBarBkg->SetBorder(parent->palette().color(QPalette::WindowText));
    shpBar->SetFill(QColor(64, 64, 64));
    QPalette red = lblLoad->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblLoad->setPalette(red);
    lblLoad->setAlignment(Qt::AlignCenter);
    // Clicks go through the caption to the text box under it.
    lblLoad->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblLoad->hide();

    // Taken after the move into the pane, as Grow's starting points.
    firstDisp_ = txtDisp->geometry();
    firstBarBkg_ = shpBarBkg->geometry();
    firstBar_ = shpBar->geometry();
    firstLoad_ = lblLoad->geometry();
}

void SheetPane::Clear() {
    txtDisp->clear();
    // Also drops any hint that ShowEmpty or ShowLoading left.
    txtDisp->setPlaceholderText(QString());
}

void SheetPane::ShowEmpty(bool sheetStored) {
    txtDisp->clear();
    txtDisp->setPlaceholderText(QString::fromLatin1(sheetStored ? kStoredSheetHint : kNoSheetHint));
}

// The bytes go through FromFileText before being shown.
void SheetPane::ShowSheet(const QByteArray& sheet) { txtDisp->setPlainText(FromFileText(sheet.toStdString())); }

// Replaces the text but puts both scroll bars back where they were, so a refresh does not jump to
// the top.
void SheetPane::ShowSheetInPlace(const QByteArray& sheet) {
    const int vertical = txtDisp->verticalScrollBar()->value();
    const int horizontal = txtDisp->horizontalScrollBar()->value();
    ShowSheet(sheet);
    txtDisp->verticalScrollBar()->setValue(vertical);
    txtDisp->horizontalScrollBar()->setValue(horizontal);
}

void SheetPane::ShowLoading() {
    // The pane is the run's until it ends: no word on pressing Display.
    txtDisp->setPlaceholderText(QString());
    shpBarBkg->SetFill(kRunningBackground);
    lblLoad->setText(kLoadingCaption);
    lblLoad->show();
    lblLoad->raise();
}

void SheetPane::ShowProgress(double units, int percent) {
    // Units are twips, turned into pixels; the bar is resized only when its pixel width changes.
    const int width = TwipsToPixelsX(this, units);
    if (width != shpBar->width())
        shpBar->resize(width, shpBar->height());
    // A negative percent leaves the caption as it is.
    if (percent >= 0) {
        const QString caption = QString::fromStdString(ProgressCaption(percent));
        if (caption != lblLoad->text())
            lblLoad->setText(caption);
    }
}

void SheetPane::HideLoading(bool onlyShown) {
    // With onlyShown, nothing happens when the caption is already hidden, so the bar and its
    // background are left alone.
    if (onlyShown && lblLoad->isHidden())
        return;
    lblLoad->hide();
    shpBar->resize(0, shpBar->height());
    shpBarBkg->SetFill(palette().color(QPalette::Window));
}

void SheetPane::Grow(QSize extra, int lower) {
    // With extra (100, 50) and lower 20, the pane moves down 20 and grows by 100 by 50, the text
    // box grows by the same, and the bar and caption move down 50 to stay under it.
    setGeometry(first_.translated(0, lower).adjusted(0, 0, extra.width(), extra.height()));
    txtDisp->setGeometry(firstDisp_.adjusted(0, 0, extra.width(), extra.height()));
    shpBarBkg->move(firstBarBkg_.topLeft() + QPoint(0, extra.height()));
    shpBar->move(firstBar_.topLeft() + QPoint(0, extra.height()));
    lblLoad->move(firstLoad_.topLeft() + QPoint(0, extra.height()));
}

} // namespace tabrinth
