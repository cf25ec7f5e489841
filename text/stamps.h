#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabrinth {

// A log line starts with "[Wed Apr 24 00:41:04 2002] ": its stamp is columns
// 10 to 20, "24 00:41:04", when those hold two digits, a blank and a time.
std::optional<std::string_view> Stamp(std::string_view line);

// Columns 10 to 20 as they stand, without testing the stamp pattern (shorter
// when the line is).
std::string_view StampColumns(std::string_view line);

// The 1-based column where phrase first occurs in line, when that column is
// 21 to 29 (right after the stamp); 0 otherwise. A phrase whose first
// occurrence lies elsewhere does not count, even when a later one would.
std::size_t MessageAt(std::string_view line, std::string_view phrase);

// Seconds from one stamp text to another. A smaller day in `to` means the
// month turned, which is counted as one day from day 0.
double SecondsBetween(std::string_view from, std::string_view to);

// Whole seconds as "H:MM:SS": 3725 gives "1:02:05".
std::string FormatDuration(std::string_view seconds);

} // namespace tabrinth
