#pragma once

#include "text/platform.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace tabrinth {

using platform::Links;
using platform::NativeFile;
using platform::OpenMode;

// ": " and the system's words for the last error (errno), or nothing.
std::string SystemReason();
// ": " and the words for an error code, or nothing.
std::string Reason(const std::error_code& ec);

// Opens a file, throwing Error naming it when it cannot be opened or is not
// a regular file; what says what it was opened for ("cannot be <what>").
NativeFile OpenOrThrow(const std::filesystem::path& path, OpenMode mode, const char* what,
                       Links links = Links::Follow);

// Throws Error naming the file when something that is not a regular file
// (a folder, a pipe, a device, or a link unless links are followed) stands
// where one is expected. A missing file is fine. The program's own files are
// never links; only the game's log may be one.
void RequireRegularOrMissing(const std::filesystem::path& path, Links links = Links::Refuse);

// Writes every byte and checks that they reached the file. A fault point
// before the write and one halfway through it let the crash test stop here.
void WriteOrThrow(NativeFile& file, const std::filesystem::path& path, std::string_view bytes, const char* what);
// Flushes the file to the disk, throwing Error naming it when that fails.
void FlushOrThrow(NativeFile& file, const std::filesystem::path& path);

// The whole content of a file as bytes; throws Error naming the file when it
// cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Bytes [from, from + count) of an open file, fewer at its end; throws Error
// naming the file when it cannot be read.
std::string ReadRange(NativeFile& file, const std::filesystem::path& path, std::uintmax_t from, std::size_t count);

// Creates the file empty when it is missing; leaves it alone otherwise.
void EnsureFileExists(const std::filesystem::path& path);

// Appends bytes to a file (created when missing), flushed to the disk.
void AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// Replaces a file's content so that a crash, a power cut or a full disk
// leaves either the old content or the new one, never half of it: write a
// temporary file beside the target, flush it to the disk, rename it over the
// target, then flush the folder.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// The pieces replacements are made of, for callers that replace several
// files as one step: write a new file whole (flushed to the disk; a file or
// link left at its path by an earlier run is removed first, never written
// through), rename it over another, remove one, flush the folder after
// renames and removals.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
void RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);
void RemoveFile(const std::filesystem::path& path); // a missing file is fine
void FlushFolderOf(const std::filesystem::path& file);

// The temporary file a replacement of target is written to first.
std::filesystem::path TemporaryFor(const std::filesystem::path& target);

} // namespace tabrinth
