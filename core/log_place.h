#pragma once

#include "core/run_state.h"
#include "text/platform.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// A line just before a place, found again by its length and a hash of its
// bytes (line end included) when the bytes before the place moved: a line
// deleted or edited above it, the log copied or rewritten whole.
struct PlaceAnchor {
    std::uintmax_t length = 0;
    std::string hash;
    friend bool operator==(const PlaceAnchor&, const PlaceAnchor&) = default;
};

// What closing the open intervals at the end of a run did to one time table:
// nothing, one row changed, or one row appended. The next run takes it back
// before it goes on, as if the run had never stopped.
struct TableClosing {
    enum class How { None, Changed, Appended };
    How how = How::None;
    std::size_t row = 0;
    TimeRow before;
    TimeRow after;
    friend bool operator==(const TableClosing&, const TableClosing&) = default;
};

// The zone and level intervals a Keep Log run left open, so that the next
// run over the lines that follow books the same seconds one run over all of
// them would.
struct OpenIntervals {
    std::string TimedZone;
    std::string ZoneStart;
    std::string LevelStart;
    std::string FirstStamp;
    std::string LastStamp;
    std::string CarriedLevelTime;
    bool CarryPending = false;
    TableClosing zoneClosing;
    TableClosing levelClosing;
    // The level the open level interval is on, and whether the lines counted
    // so far showed it: a run that did not count may have moved the sheet's
    // level past the place since. None in files of older versions.
    std::optional<std::int16_t> Level;
    bool LevelUnknown = false;
    friend bool operator==(const OpenIntervals&, const OpenIntervals&) = default;
};

// With Keep Log, where a run stopped in a log: the log (named relative to
// the game folder, as a journal names it), the offset of the first byte not
// handled, the fingerprint of the bytes before it, the log's identity and
// the lines before the place, as the reader cut them: the last line, how
// many times it stands there in a row (the same message twice in a second),
// and the line before those. The next run goes on from there while the log
// still holds those bytes, whatever file it is now; otherwise it looks for
// the lines.
struct LogPlace {
    std::string log;
    std::uintmax_t offset = 0;
    std::string fingerprint;
    std::optional<platform::FileIdentity> identity;
    PlaceAnchor lastLine;
    std::uintmax_t repeats = 1;
    PlaceAnchor lineBefore;
    std::optional<OpenIntervals> open;
};

// The place file holds one record per log of the character (two logs may
// share a character's files), and the intervals each left open. Files of
// the first kind (five fields a record, no header) and of the second (no
// count of repeats) are still read. Throws
// Error with the file and the line when a record cannot be read.
std::vector<LogPlace> ParseLogPlaces(std::string_view bytes, const std::filesystem::path& file);
std::string LogPlacesBytes(const std::vector<LogPlace>& places);

// The hash a PlaceAnchor keeps of a line's bytes.
std::string AnchorHash(std::string_view bytes);

} // namespace tabrinth
