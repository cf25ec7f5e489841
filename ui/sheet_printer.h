#pragma once

#include "core/clock.h"

#include <QString>

class QPrinter;

namespace tabrinth {

// "EverQuest Tabrinth v1.4 Character -- Thornwick -- 02/04/24 00:41:04 "
QString PrintHeaderLine(const QString& charName, const ClockTexts& now);

// Prints the header line in Garamond 14 point underlined, an empty line, then
// the sheet in Courier New 10 point, one printed line per line of the sheet
// (a line too long for the page goes on below). Pages break as needed, all
// with the same margins. Returns why printing failed, or an empty text.
QString PrintSheet(QPrinter& printer, const QString& headerLine, const QString& sheetText);

// Points the printer at a PDF file instead of a printer.
void PrintToPdfFile(QPrinter& printer, const QString& pdfFile);

} // namespace tabrinth
