/*
 * RecordWriter appends fields to one string, with a comma before each field but the first of a
 * record. FieldReader walks a byte view with one position, counting lines as it passes line ends
 * and breaks inside quotes, and each typed read goes through Text. ReadTaggedRecords compares the
 * reader's line before and after each record to check the header and to tell a short record from a
 * bad one: each record must keep all its fields on the line where its kind starts.
 */
#include "text/records.h"

#include "text/error.h"
#include "text/numbers.h"

#include <charconv>
#include <stdexcept>

namespace tabrinth {

void RecordWriter::Separate() {
    // inRecord_ is true after a record's first field, so two fields get one comma; EndRecord
    // resets it.
    if (inRecord_)
        bytes_ += ',';
    inRecord_ = true;
}

RecordWriter& RecordWriter::Text(std::string_view text) {
    // A quote inside a text field would end the field early and shift every
    // later field of the file: refuse rather than write a file we cannot read.
    if (text.find('"') != std::string_view::npos)
        throw Error("the text \"" + std::string(text) + "\" contains a double quote, which a data file cannot hold");
    Separate();
    bytes_ += '"';
    bytes_ += text;
    bytes_ += '"';
    return *this;
}

RecordWriter& RecordWriter::Number(double value) {
    Separate();
    bytes_ += PlainText(value);
    return *this;
}

void RecordWriter::EndRecord() {
    bytes_ += "\r\n";
    inRecord_ = false;
}

FieldReader::FieldReader(std::string_view bytes, std::filesystem::path file) : bytes_(bytes), file_(std::move(file)) {}

// Called only while pos_ is inside bytes_.
bool FieldReader::AtLineEnd() const { return bytes_[pos_] == '\r' || bytes_[pos_] == '\n'; }

void FieldReader::ConsumeLineEnd() {
    // CR LF counts as one line end; a lone CR or a lone LF counts one each.
    if (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n')
        ++pos_;
    ++pos_;
    ++lineNumber_;
    atLineStart_ = true;
}

void FieldReader::SkipEmptyLines() {
    if (!atLineStart_)
        return;
    // A line holding nothing but blanks counts as empty too.
    std::size_t probe = pos_;
    while (probe < bytes_.size()) {
        std::size_t scan = probe;
        while (scan < bytes_.size() && (bytes_[scan] == ' ' || bytes_[scan] == '\t'))
            ++scan;
        // Blanks running to the end of the bytes are consumed, so AtEnd reports the end.
        if (scan == bytes_.size()) {
            pos_ = scan;
            return;
        }
        // A line with content stops the skip with pos_ still at its start, leaving its leading
        // blanks for Text to drop.
        if (bytes_[scan] != '\r' && bytes_[scan] != '\n')
            return;
        pos_ = scan;
        ConsumeLineEnd();
        probe = pos_;
    }
}

bool FieldReader::AtEnd() {
    SkipEmptyLines();
    return pos_ >= bytes_.size();
}

std::string FieldReader::Text() {
    if (AtEnd())
        throw Error(file_, lineNumber_, "a field is missing: the file ends too early");
    fieldLine_ = lineNumber_;
    atLineStart_ = false;
    while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t'))
        ++pos_;
    std::string field;
    if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
        // There is no escaped quote: the field ends at the very next quote, so "a,b",3 reads as
        // a,b then 3.
        std::size_t close = bytes_.find('"', pos_ + 1);
        if (close == std::string_view::npos)
            throw Error(file_, fieldLine_, "a quoted field has no closing quote");
        field.assign(bytes_.substr(pos_ + 1, close - pos_ - 1));
        // Breaks inside a quoted field advance lineNumber_ by LF count, while fieldLine_ keeps the
        // line the field began on.
        for (char c : field)
            if (c == '\n')
                ++lineNumber_;
        pos_ = close + 1;
        // Anything between the closing quote and the next comma or line end is dropped.
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !AtLineEnd())
            ++pos_;
    } else {
        std::size_t start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !AtLineEnd())
            ++pos_;
        std::string_view raw = bytes_.substr(start, pos_ - start);
        // A quote inside a field that does not start with one cannot be
        // written back: say where it is rather than fail later.
        if (raw.find('"') != std::string_view::npos)
            throw Error(file_, fieldLine_, "a field holds a double quote after its start");
        // Trailing blanks go here and leading ones went above; a quoted field keeps its blanks.
        while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t'))
            raw.remove_suffix(1);
        field.assign(raw);
    }
    // A field ending the bytes leaves pos_ at the end; otherwise the comma or line end after it is
    // consumed.
    if (pos_ < bytes_.size()) {
        if (bytes_[pos_] == ',')
            ++pos_;
        else
            ConsumeLineEnd();
    }
    return field;
}

double FieldReader::Number() { return ValOf(Text()); }

std::int16_t FieldReader::Int16() {
    double value = Number();
    try {
        return ToInt16(value);
    } catch (const std::out_of_range& e) {
        // Thrown again with the file and field line, keeping ToInt16's message.
        throw Error(file_, fieldLine_, e.what());
    }
}

std::int32_t FieldReader::Int32() {
    double value = Number();
    try {
        return ToInt32(value);
    } catch (const std::out_of_range& e) {
        throw Error(file_, fieldLine_, e.what());
    }
}

std::uintmax_t FieldReader::WholeNumber(std::string_view text, const FieldReader& where) {
    std::uintmax_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign, blank or point, so "-1", " 7" and "1.5" fail, as do empty text and
    // a value past uintmax_t.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw Error(where.file(), where.line(), "holds \"" + std::string(text) + "\" where a whole number belongs");
    return value;
}

std::uintmax_t FieldReader::WholeNumber() { return WholeNumber(Text(), *this); }

RecordWriter TaggedRecords(std::string_view tag) {
    RecordWriter records;
    records.Text(tag).Text("1").EndRecord();
    return records;
}

void ReadTaggedRecords(FieldReader& reader, std::string_view tag, std::string_view fileKind,
                       const std::function<bool(const std::string& kind, long line)>& readRecord) {
    const std::filesystem::path& file = reader.file();
    if (reader.AtEnd())
        return;
    const bool tagged = reader.Text() == tag;
    // The tag and "1" must share a line: a tag alone, with "1" on the next line, is refused.
    const long headerLine = reader.line();
    if (!tagged || reader.Text() != "1" || reader.line() != headerLine)
        throw Error(file, headerLine, "is not " + std::string(fileKind) + " of a version this program reads");
    while (!reader.AtEnd()) {
        const std::string kind = reader.Text();
        const long line = reader.line();
        try {
            if (!readRecord(kind, line))
                throw Error(file, line, "holds an unknown record \"" + kind + "\"");
        } catch (const Error&) {
            // A record that read on into the next line was short; that error says more than the
            // one its misread fields raised.
            if (reader.line() != line)
                throw Error(file, line, "holds a record of too few fields");
            throw;
        }
        // Checked on success too: a short record can take the next record's fields without
        // throwing.
        if (reader.line() != line)
            throw Error(file, line, "holds a record of too few fields");
    }
}

} // namespace tabrinth
