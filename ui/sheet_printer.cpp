/*
 * Prints a character sheet on a printer or into a PDF file. PrintSheet sets the margins and names
 * on the printer, opens a painter on it and hands each line to a PageWriter, which splits lines
 * too wide for the page and starts a new page when the next line would run past the foot. Failures
 * come back as a message, and success as an empty text.
 */
#include "ui/sheet_printer.h"

#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QStringList>

namespace tabrinth {
namespace {

// Used on all four sides; with full-page mode off, the device width and height that PageWriter
// reads are the room inside them.
constexpr double kMarginMillimetres = 20;

// Puts lines on pages, starting a new page when the next line does not fit.
class PageWriter {
public:
    explicit PageWriter(QPrinter& printer, QPainter& painter) : printer_(printer), painter_(painter) {
        width_ = painter.device()->width();
        height_ = painter.device()->height();
    }

    // Draws one line; wrapped text is broken where the width runs out.
    bool Line(const QString& text, const QFont& font, bool wrapWords) {
        painter_.setFont(font);
        const QFontMetricsF metrics(font, painter_.device());
        const double lineHeight = metrics.lineSpacing();
        for (const QString& piece : Fit(text, metrics, wrapWords)) {
            // The y_ > 0 test lets the first line on a page draw even when it is taller than the
            // page, so a page never breaks while it is still empty.
            if (y_ > 0 && y_ + lineHeight > height_) {
                if (!printer_.newPage())
                    return false;
                y_ = 0;
            }
            painter_.drawText(QPointF(0, y_ + metrics.ascent()), piece);
            y_ += lineHeight;
        }
        return true;
    }

private:
    // While the rest is wider than the page, it is shortened a character at a time until it fits,
    // never below one character. With wrapWords the cut moves to just after the last blank at or
    // before that point, so "one two three", where only "one two th" fits, gives "one two " and
    // then "three", which is measured again.
    QStringList Fit(const QString& text, const QFontMetricsF& metrics, bool wrapWords) const {
        QStringList pieces;
        QString rest = text;
        while (metrics.horizontalAdvance(rest) > width_ && rest.size() > 1) {
            qsizetype fits = rest.size() - 1;
            while (fits > 1 && metrics.horizontalAdvance(rest.left(fits)) > width_)
                --fits;
            qsizetype cut = fits;
            if (wrapWords) {
                const qsizetype blank = rest.lastIndexOf(u' ', fits);
                if (blank > 0)
                    cut = blank + 1;
            }
            pieces << rest.left(cut);
            rest = rest.mid(cut);
        }
        pieces << rest;
        return pieces;
    }

    QPrinter& printer_;
    QPainter& painter_;
    double width_ = 0;
    double height_ = 0;
    double y_ = 0;
};

} // namespace

QString PrintHeaderLine(const QString& charName, const ClockTexts& now) {
    return "EverQuest Tabrinth v1.4 Character -- " + charName + " -- " + QString::fromLocal8Bit(now.date) + " " +
           QString::fromLocal8Bit(now.time) + " ";
}

void PrintToPdfFile(QPrinter& printer, const QString& pdfFile) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
}

QString PrintSheet(QPrinter& printer, const QString& headerLine, const QString& sheetText) {
    InstallFontSubstitutes();
    printer.setPageMargins(QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
                           QPageLayout::Millimeter);
    printer.setFullPage(false);
    // A document name the caller set is kept; otherwise the header is used without its trailing
    // blank.
    if (printer.docName().isEmpty())
        printer.setDocName(headerLine.trimmed());
    printer.setCreator("EverQuest Tabrinth");

    QPainter painter;
    if (!painter.begin(&printer))
        return printer.outputFormat() == QPrinter::PdfFormat
                   ? "The file " + printer.outputFileName() + " cannot be written."
                   : QStringLiteral("The printer cannot be started.");
    PageWriter pages(printer, painter);
    QFont header = Garamond(14);
    // Plain glyphs, without the alternates some Garamonds set (the long-tailed
    // Q before u), which a PDF reader cannot turn back into text.
    header.setStyleStrategy(QFont::PreferNoShaping);
    // Copied before the underline is set, so the blank line under the header has no underline.
    QFont plain = header;
    header.setUnderline(true);
    const QFont sheet = CourierNew(10);

    bool ok = pages.Line(headerLine, header, true) && pages.Line(QString(), plain, false);
    QString text = sheetText;
    // "a\r\nb\r\n" becomes "a\nb", so split gives two lines and no empty last one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    for (const QString& line : text.split(u'\n')) {
        if (!ok)
            break;
        ok = pages.Line(line, sheet, false);
    }
    // end() runs first, whatever ok is, so the document is closed before the result is judged.
    if (!painter.end() || !ok || printer.printerState() == QPrinter::Error)
        return QStringLiteral("Printing failed part-way.");
    return {};
}

} // namespace tabrinth
