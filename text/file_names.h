#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tabrinth {

// A file name as the program holds it in text: on POSIX systems the file
// system's own bytes, whatever they encode; on Windows, whose names are
// UTF-16, their UTF-8 form. Paths are made back from that text with
// PathFromText, never through a narrow code page, so every name the file
// system gives names the same file again.
std::string FileNameText(const std::filesystem::path& name);
std::filesystem::path PathFromText(std::string_view text);

// A file name's text for the 8-bit Latin-1 files the program writes (the
// sheet): a name that is valid UTF-8 made only of Latin-1 letters becomes
// those letters, one byte each; any other name keeps its bytes, so nothing of
// it is lost.
std::string FileNameInLatin1(std::string_view text);

// A file name's text as UTF-8 for other tools (JSON, CSV): the name itself
// when it is UTF-8 (always on Windows, and on any usual POSIX system);
// otherwise its bytes read as Latin-1, so that nothing of it is lost. Never
// the log's 8-bit text: a name taken as that would be encoded twice.
std::string FileNameToUtf8(std::string_view text);

// The length of the well-formed UTF-8 sequence that starts at text[at] (1
// for a byte of ASCII), or 0 when none does.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);

// Whether text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// The characters text takes in a column, where names of files (UTF-8) and
// the game's 8-bit text meet: each well-formed UTF-8 sequence is one, any
// other byte one.
std::size_t TextWidth(std::string_view text);

// A file name with its ASCII capitals made small: the game's names are
// compared so, as Windows compares them.
std::string FoldedName(std::string_view name);

} // namespace tabrinth
