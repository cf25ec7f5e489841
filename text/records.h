#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tabrinth {

// Builds the records of a data file: text fields in double quotes, number
// fields bare, one comma between fields, CR LF after each record.
class RecordWriter {
public:
    RecordWriter& Text(std::string_view text);
    RecordWriter& Number(double value);
    void EndRecord();
    // Forgets what was written, keeping the room it took: a writer used for
    // one record at a time allocates once.
    void Clear() noexcept {
        bytes_.clear();
        inRecord_ = false;
    }

    const std::string& bytes() const noexcept { return bytes_; }

private:
    void Separate();

    std::string bytes_;
    bool inRecord_ = false;
};

// Reads the fields of a data file as one stream, regardless of line ends. A
// quoted field runs to the next quote, commas and line breaks included. Empty
// lines between records are passed over, so a blank line left by a hand edit
// does not shift every later field.
class FieldReader {
public:
    // The reader keeps a view of bytes: they must outlive it. file names the
    // file in error messages.
    FieldReader(std::string_view bytes, std::filesystem::path file);

    bool AtEnd();
    std::string Text();
    double Number();
    std::int16_t Int16();
    std::int32_t Int32();

    // A field of digits only, as a whole number of any size; Error naming
    // the file and line otherwise.
    std::uintmax_t WholeNumber();
    static std::uintmax_t WholeNumber(std::string_view text, const FieldReader& where);

    // The line on which the last field read started, counting from 1.
    long line() const noexcept { return fieldLine_; }
    const std::filesystem::path& file() const noexcept { return file_; }

private:
    void SkipEmptyLines();
    bool AtLineEnd() const;
    void ConsumeLineEnd();

    std::string_view bytes_;
    std::filesystem::path file_;
    std::size_t pos_ = 0;
    long lineNumber_ = 1;
    long fieldLine_ = 0;
    bool atLineStart_ = true;
};

// The program's own versioned data files (experience, death recaps): a
// header record of the file's tag and version "1", then records that each
// start with a word naming their kind and stay on one line.
//
// Writes the header.
RecordWriter TaggedRecords(std::string_view tag);

// Reads the header, then each record's kind and hands the reader to
// readRecord(kind, line), which reads the rest and returns false for a kind
// it does not know. A record short of fields would have the next one read
// into it: the error names the short record. fileKind names the file in
// the error for a missing or other header ("an experience file").
void ReadTaggedRecords(FieldReader& reader, std::string_view tag, std::string_view fileKind,
                       const std::function<bool(const std::string& kind, long line)>& readRecord);

} // namespace tabrinth
