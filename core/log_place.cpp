/*
 * Reads and writes the place file: one "place" record per log, each optionally followed by an
 * "open" record for the intervals it left open and a "level" record for the open level.
 * ParseLogPlaces looks at the first field to pick the format. If it is not the tag, the whole text
 * is read again as the headerless first kind. Otherwise the header's version decides whether a
 * repeat count is read. LogPlacesBytes always writes the tagged version 3, so a file read in an
 * older kind is written back as version 3. Every record must end on the line it started on, which
 * is checked after its fields are read.
 */
#include "core/log_place.h"

#include "text/error.h"
#include "text/fingerprint.h"
#include "text/records.h"

#include <cstdio>

namespace tabrinth {
namespace {

constexpr std::string_view kTag = "tabrinth-place";

// Only two empty fields mean no identity; any other pair is handed to FieldReader::WholeNumber,
// the reader going along.
std::optional<platform::FileIdentity> IdentityFields(FieldReader& reader) {
    const std::string device = reader.Text();
    const std::string index = reader.Text();
    if (device.empty() && index.empty())
        return std::nullopt;
    return platform::FileIdentity{FieldReader::WholeNumber(device, reader), FieldReader::WholeNumber(index, reader)};
}

PlaceAnchor AnchorFields(FieldReader& reader) {
    PlaceAnchor anchor;
    anchor.length = reader.WholeNumber();
    anchor.hash = reader.Text();
    return anchor;
}

// An empty kind leaves How::None and an unknown one throws at the record's line; seven fields are
// read in the order WriteClosing writes them.
TableClosing ClosingFields(FieldReader& reader, long line) {
    TableClosing closing;
    const std::string how = reader.Text();
    if (how == "changed")
        closing.how = TableClosing::How::Changed;
    else if (how == "appended")
        closing.how = TableClosing::How::Appended;
    else if (!how.empty())
        throw Error(reader.file(), line, "holds an unknown closing \"" + how + "\"");
    closing.row = reader.WholeNumber();
    closing.before = {reader.Text(), reader.Text()};
    closing.after = {reader.Text(), reader.Text()};
    return closing;
}

// How::None writes an empty first field, which ClosingFields reads back as None.
void WriteClosing(RecordWriter& records, const TableClosing& closing) {
    records
        .Text(closing.how == TableClosing::How::Changed    ? "changed"
              : closing.how == TableClosing::How::Appended ? "appended"
                                                           : "")
        .Text(std::to_string(closing.row))
        .Text(closing.before.name)
        .Text(closing.before.seconds)
        .Text(closing.after.name)
        .Text(closing.after.seconds);
}

// Stamp columns come from the log as they stand; a quote there (never in a
// real stamp) becomes an apostrophe, which reads as the same number.
std::string Storable(std::string text) {
    for (char& c : text)
        if (c == '"')
            c = '\'';
    return text;
}

// The first kind has no header: log, offset, fingerprint and the two identity fields per record,
// with no anchors, repeats or open intervals.
std::vector<LogPlace> ParseFirstKind(FieldReader& reader) {
    std::vector<LogPlace> places;
    while (!reader.AtEnd()) {
        LogPlace place;
        place.log = reader.Text();
        const long line = reader.line();
        if (place.log.empty())
            throw Error(reader.file(), line, "names no log");
        place.offset = reader.WholeNumber();
        place.fingerprint = reader.Text();
        place.identity = IdentityFields(reader);
        // A record of fewer than five fields would have taken its last ones from the next line, so
        // the reader's line no longer matches the record's.
        if (reader.line() != line)
            throw Error(reader.file(), line, "holds a record of fewer than five fields");
        places.push_back(std::move(place));
    }
    return places;
}

} // namespace

std::string AnchorHash(std::string_view bytes) {
    Fingerprint hash;
    hash.Mix(bytes);
    return hash.Hex();
}

std::vector<LogPlace> ParseLogPlaces(std::string_view bytes, const std::filesystem::path& file) {
    FieldReader reader(bytes, file);
    // Empty bytes, which LogPlacesBytes writes for no places, read back as no places.
    if (reader.AtEnd())
        return {};
    const std::string first = reader.Text();
    if (first != kTag) {
        // A fresh reader, because the first field, which is that record's log name, has already
        // been consumed.
        FieldReader again(bytes, file);
        return ParseFirstKind(again);
    }
    const long headerLine = reader.line();
    const std::string version = reader.Text();
    // The version must stand on the tag's line; an unknown version, or none before the line ends,
    // throws.
    if ((version != "2" && version != "3") || reader.line() != headerLine)
        throw Error(file, headerLine, "is a place file of an unknown version");
    std::vector<LogPlace> places;
    while (!reader.AtEnd()) {
        const std::string kind = reader.Text();
        const long line = reader.line();
        if (kind == "place") {
            LogPlace place;
            place.log = reader.Text();
            if (place.log.empty())
                throw Error(file, line, "names no log");
            place.offset = reader.WholeNumber();
            place.fingerprint = reader.Text();
            place.identity = IdentityFields(reader);
            place.lastLine = AnchorFields(reader);
            // Version 2 leaves repeats at its default of 1; version 3 refuses 0, since the last
            // line stands there at least once.
            if (version == "3") {
                place.repeats = reader.WholeNumber();
                if (place.repeats == 0)
                    throw Error(file, line, "holds a last line repeated no times");
            }
            place.lineBefore = AnchorFields(reader);
            places.push_back(std::move(place));
        } else if (kind == "open") {
            // An "open" record attaches to the place just before it, and only one may follow each
            // place.
            if (places.empty() || places.back().open)
                throw Error(file, line, "holds open intervals that belong to no place");
            OpenIntervals open;
            open.TimedZone = reader.Text();
            open.ZoneStart = reader.Text();
            open.LevelStart = reader.Text();
            open.FirstStamp = reader.Text();
            open.LastStamp = reader.Text();
            open.CarriedLevelTime = reader.Text();
            // Any nonzero number means true; the writer only ever writes 1 or 0.
            open.CarryPending = reader.WholeNumber() != 0;
            open.zoneClosing = ClosingFields(reader, line);
            open.levelClosing = ClosingFields(reader, line);
            places.back().open = std::move(open);
        } else if (kind == "level") {
            // A "level" record needs an open record on the last place that has no level yet; so
            // the order is place, open, level.
            if (places.empty() || !places.back().open || places.back().open->Level)
                throw Error(file, line, "holds a level that belongs to no open intervals");
            places.back().open->Level = reader.Int16();
            places.back().open->LevelUnknown = reader.WholeNumber() != 0;
        } else {
            throw Error(file, line, "holds an unknown record \"" + kind + "\"");
        }
        // Checked after every kind of record: a short record would borrow fields from the next
        // line.
        if (reader.line() != line)
            throw Error(file, line, "holds a record of too few fields");
    }
    return places;
}

std::string LogPlacesBytes(const std::vector<LogPlace>& places) {
    // No places give empty bytes rather than a lone header.
    if (places.empty())
        return {};
    RecordWriter records;
    records.Text(kTag).Text("3").EndRecord();
    for (const LogPlace& place : places) {
        records.Text("place")
            .Text(place.log)
            .Text(std::to_string(place.offset))
            .Text(place.fingerprint)
            .Text(place.identity ? std::to_string(place.identity->device) : "")
            .Text(place.identity ? std::to_string(place.identity->index) : "")
            .Text(std::to_string(place.lastLine.length))
            .Text(place.lastLine.hash)
            .Text(std::to_string(place.repeats))
            .Text(std::to_string(place.lineBefore.length))
            .Text(place.lineBefore.hash)
            .EndRecord();
        if (const auto& open = place.open) {
            records.Text("open")
                .Text(open->TimedZone)
                .Text(Storable(open->ZoneStart))
                .Text(Storable(open->LevelStart))
                .Text(Storable(open->FirstStamp))
                .Text(Storable(open->LastStamp))
                .Text(open->CarriedLevelTime)
                .Text(open->CarryPending ? "1" : "0");
            WriteClosing(records, open->zoneClosing);
            WriteClosing(records, open->levelClosing);
            records.EndRecord();
            // Written only when a level is known; without this record Level reads back as none.
            if (open->Level)
                records.Text("level").Number(*open->Level).Text(open->LevelUnknown ? "1" : "0").EndRecord();
        }
    }
    return records.bytes();
}

} // namespace tabrinth
