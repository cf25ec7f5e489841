/*
 * Wraps the platform's NativeFile calls so that each failure becomes an Error naming the path, and
 * builds durable writes from them. ReplaceFile writes the whole content to a ".tmp" sibling
 * through WriteWholeFile, renames it over the target, then flushes the folder. AppendToFile
 * flushes the file and, only when it created the file, the folder too. Fault points before writes,
 * renames, removals and creation let a crash test stop the program at each step.
 */
#include "text/files.h"

#include "text/error.h"
#include "text/fault_points.h"

#include <cerrno>
#include <cstring>

namespace tabrinth {
namespace fs = std::filesystem;

// errno is copied first, so nothing done while building the text can change it; an errno of 0
// gives the empty string.
std::string SystemReason() {
    int error = errno;
    return error ? std::string(": ") + std::strerror(error) : std::string();
}

std::string Reason(const std::error_code& ec) { return ec ? ": " + ec.message() : std::string(); }

namespace {

constexpr const char* kLinkRefused = "is a link, not a regular file";

} // namespace

void RequireRegularOrMissing(const fs::path& path, Links links) {
    std::error_code ec;
    // With Follow, a link to a regular file reports its target, so the link check only fires under
    // Refuse. A missing path reports not_found, so exists is false and nothing is thrown.
    const fs::file_status status = links == Links::Follow ? fs::status(path, ec) : fs::symlink_status(path, ec);
    if (fs::is_symlink(status))
        throw Error(path, 0, kLinkRefused);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw Error(path, 0, "is not a regular file");
}

NativeFile OpenOrThrow(const fs::path& path, OpenMode mode, const char* what, Links links) {
    std::error_code ec;
    NativeFile file = NativeFile::Open(path, mode, ec, links);
    // NativeFile::Open reports a non-regular file as invalid_argument and a refused link as
    // too_many_symbolic_link_levels; both get the same words RequireRegularOrMissing uses.
    if (ec == std::errc::invalid_argument)
        throw Error(path, 0, "is not a regular file");
    if (ec == std::errc::too_many_symbolic_link_levels)
        throw Error(path, 0, kLinkRefused);
    if (ec)
        throw Error(path, 0, std::string("cannot be ") + what + Reason(ec));
    return file;
}

void WriteOrThrow(NativeFile& file, const fs::path& path, std::string_view bytes, const char* what) {
    FaultPoint(what);
    std::error_code ec;
    // Only for two bytes or more, so the half is neither empty nor the whole: 2 bytes write 1, 7
    // bytes write 3.
    if (bytes.size() >= 2 && FaultPointHalfway(what)) {
        file.Write(bytes.substr(0, bytes.size() / 2), ec);
        StopHere((std::string("halfway through ") + what).c_str());
    }
    file.Write(bytes, ec);
    if (ec)
        throw Error(path, 0, "could not be written (is the disk full?)" + Reason(ec));
}

void FlushOrThrow(NativeFile& file, const fs::path& path) {
    std::error_code ec;
    file.Flush(ec);
    if (ec)
        throw Error(path, 0, "could not be written to the disk" + Reason(ec));
}

fs::path TemporaryFor(const fs::path& target) {
    fs::path temporary = target;
    // Appends to the file name rather than replacing its extension: "a/b.txt" becomes
    // "a/b.txt.tmp".
    temporary += ".tmp";
    return temporary;
}

void WriteWholeFile(const fs::path& path, std::string_view bytes) {
    // Removing a link removes the link, not what it leads to. A folder stays
    // and is refused when opened.
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::is_symlink(status) || fs::is_regular_file(status))
        fs::remove(path, ec);
    // Create refuses a link at the path, so the removal above lets a fresh file be made instead of
    // failing.
    NativeFile file = OpenOrThrow(path, OpenMode::Create, "created");
    WriteOrThrow(file, path, bytes, "writing a file");
    FlushOrThrow(file, path);
    // Closed here so that a close error throws; the destructor would drop it.
    file.Close(ec);
    if (ec)
        throw Error(path, 0, "could not be written (is the disk full?)" + Reason(ec));
}

void RenameOver(const fs::path& from, const fs::path& to) {
    FaultPoint("replacing a file");
    std::error_code ec;
    platform::RenameOver(from, to, ec);
    if (ec)
        throw Error(to, 0, "could not be replaced" + Reason(ec));
}

void RemoveFile(const fs::path& path) {
    FaultPoint("removing a file");
    std::error_code ec;
    // The error_code form of remove returns false without setting ec when nothing is there, so a
    // missing file does not throw.
    fs::remove(path, ec);
    if (ec)
        throw Error(path, 0, "could not be removed" + Reason(ec));
}

void FlushFolderOf(const fs::path& file) {
    std::error_code ec;
    // parent_path of a bare name is empty; the POSIX FlushFolder then flushes ".".
    platform::FlushFolder(file.parent_path(), ec);
    if (ec)
        throw Error(file.parent_path(), 0, "could not be written to the disk" + Reason(ec));
}

std::string ReadWholeFile(const fs::path& path) {
    NativeFile file = OpenOrThrow(path, OpenMode::Read, "opened");
    std::error_code ec;
    std::string bytes;
    // If Size fails it gives 0 and the loop grows the buffer instead. Starting at the measured
    // size means one read usually fills it.
    bytes.resize(static_cast<std::size_t>(file.Size(ec)));
    std::size_t have = 0;
    while (true) {
        // Example: a 100-byte file fills 100 bytes, grows to 65636, the next read returns 0, and
        // the string shrinks back to 100.
        if (have == bytes.size())
            bytes.resize(have + (1 << 16)); // the file grew since we measured it
        const std::size_t got = file.Read(bytes.data() + have, bytes.size() - have, ec);
        if (ec)
            throw Error(path, 0, "could not be read" + Reason(ec));
        if (got == 0)
            break;
        have += got;
    }
    bytes.resize(have);
    return bytes;
}

std::string ReadRange(NativeFile& file, const fs::path& path, std::uintmax_t from, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t have = 0;
    while (have < count) {
        std::error_code ec;
        // ReadAt leaves the current position alone. At the end fewer bytes come back: from 90,
        // count 20 on a 100-byte file gives 10.
        const std::size_t got = file.ReadAt(from + have, bytes.data() + have, count - have, ec);
        if (ec)
            throw Error(path, 0, "could not be read" + Reason(ec));
        if (got == 0)
            break;
        have += got;
    }
    bytes.resize(have);
    return bytes;
}

void EnsureFileExists(const fs::path& path) {
    RequireRegularOrMissing(path);
    std::error_code ec;
    if (fs::exists(path, ec))
        return;
    FaultPoint("creating a file");
    // Append creates without truncating, so a file made after the exists check keeps its content;
    // the handle closes when the temporary is destroyed.
    OpenOrThrow(path, OpenMode::Append, "created");
}

void AppendToFile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    // Checked before opening, since opening creates the file; only a new name in the folder needs
    // the folder flushed.
    const bool created = !fs::exists(path, ec);
    NativeFile file = OpenOrThrow(path, OpenMode::Append, "opened for appending");
    WriteOrThrow(file, path, bytes, "appending to a file");
    FlushOrThrow(file, path);
    if (created)
        FlushFolderOf(path);
}

void ReplaceFile(const fs::path& path, std::string_view bytes) {
    fs::path temporary = TemporaryFor(path);
    try {
        WriteWholeFile(temporary, bytes);
        RenameOver(temporary, path);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    // Outside the try: the temporary has become the target, so there is nothing left to remove.
    FlushFolderOf(path);
}

} // namespace tabrinth
