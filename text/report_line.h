#pragma once

#include "text/numbers.h"

#include <ostream>
#include <string>
#include <string_view>

namespace tabrinth {

// Composes report lines from items with nothing between them and writes them
// to a stream, each ending in CR LF. Columns count bytes from 1. Nothing is
// trimmed: trailing blanks are part of the line.
class ReportWriter {
public:
    explicit ReportWriter(std::ostream& out) : out_(out) {}

    ReportWriter& Text(std::string_view text);
    ReportWriter& Number(double value, Precision precision = Precision::Double); // as PrintNumber
    // Appends blanks until the next byte falls in column n; a line already
    // past column n goes on in column n of a new line.
    ReportWriter& PadTo(std::size_t column);
    ReportWriter& Blanks(std::size_t count);
    ReportWriter& Dashes(std::size_t count);
    void EndLine();
    // A whole line of text (which may hold line breaks of its own), then CR LF.
    void Line(std::string_view text);
    void EmptyLine() { EndLine(); }
    // A section's top: an empty line, its header, a line of dashes.
    void Heading(std::string_view header, std::size_t dashes);

private:
    std::ostream& out_;
    std::size_t column_ = 1; // where the next byte goes
};

} // namespace tabrinth
