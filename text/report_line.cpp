/*
 * ReportWriter keeps column_, the column of the next byte, as items pass through to the stream;
 * blanks, dashes and numbers all go through Text, so the count stays right.
 */
#include "text/report_line.h"

namespace tabrinth {

ReportWriter& ReportWriter::Text(std::string_view text) {
    out_ << text;
    // Line breaks inside a text item (a comment) start new columns.
    auto lastBreak = text.find_last_of("\r\n");
    // After a break the column counts from it: "ab\ncd" has its last break at 2 and size 5, so the
    // next byte goes in column 3.
    column_ = lastBreak == std::string_view::npos ? column_ + text.size() : text.size() - lastBreak;
    return *this;
}

ReportWriter& ReportWriter::Number(double value, Precision precision) { return Text(PrintNumber(value, precision)); }

ReportWriter& ReportWriter::PadTo(std::size_t column) {
    // With column_ 1, PadTo(10) writes 9 blanks; with column_ 12 it ends the line first and then
    // writes 9 blanks.
    if (column_ > column) {
        out_ << "\r\n";
        column_ = 1;
    }
    if (column > column_)
        Blanks(column - column_);
    return *this;
}

ReportWriter& ReportWriter::Blanks(std::size_t count) { return Text(std::string(count, ' ')); }

ReportWriter& ReportWriter::Dashes(std::size_t count) { return Text(std::string(count, '-')); }

void ReportWriter::EndLine() {
    out_ << "\r\n";
    column_ = 1;
}

void ReportWriter::Heading(std::string_view header, std::size_t dashes) {
    EmptyLine();
    Line(header);
    Dashes(dashes).EndLine();
}

void ReportWriter::Line(std::string_view text) {
    Text(text);
    EndLine();
}

} // namespace tabrinth
