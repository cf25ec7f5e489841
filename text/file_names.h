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

// A file name with its ASCII capitals made small: the game's names are
// compared so, as Windows compares them.
std::string FoldedName(std::string_view name);

} // namespace tabrinth
