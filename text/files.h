#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tabrinth {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// ": " and the system's words for the last error (errno), or nothing.
std::string SystemReason();

// fopen for any path, wide ones included.
FilePtr OpenFile(const std::filesystem::path& path, const char* mode);

// The whole content of a file as bytes; throws Error naming the file when it
// cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Creates the file empty when it is missing; leaves it alone otherwise.
void EnsureFileExists(const std::filesystem::path& path);

// Appends bytes to a file (created when missing) and checks that they reached it.
void AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// Replaces a file's content so that a crash or a full disk leaves either the
// old content or the new one, never half of it: write a temporary file beside
// the target, flush it, then rename it over the target.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// The pieces replacements are made of, for callers that replace several
// files as one step: write a new file whole, rename it over another, remove one.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
void RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);
void RemoveFile(const std::filesystem::path& path); // a missing file is fine

// The temporary file a replacement of target is written to first.
std::filesystem::path TemporaryFor(const std::filesystem::path& target);

} // namespace tabrinth
