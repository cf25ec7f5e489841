#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace tabrinth::platform {

// The few calls the standard library does not offer: flushing to the disk,
// truncating a file another program holds open, telling one file from
// another. One implementation per platform; nothing else in the core calls
// the platform.

// Which file a handle or a path leads to: the device and the file's number
// on it (volume serial and file index on Windows).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

enum class OpenMode {
    Read,      // existing file, reading
    ReadWrite, // existing file, reading anywhere and writing at its end only (a log the game appends to)
    Create,    // new or emptied file, writing
    Append,    // writing at the end; created when missing
};

// Whether a symbolic link (a reparse point on Windows) standing at the path
// itself is followed. A link planted where the program writes its own files
// would lead its writes to a file anywhere: files are created and rewritten
// only where they stand (Create and Append never follow one). The game's log
// may be a link the player made, and is followed.
enum class Links {
    Follow,
    Refuse, // fails with std::errc::too_many_symbolic_link_levels
};

class FileLock;

// An open file. Every file is opened sharing reading, writing and deleting
// with other programs, as the game shares its log. Opening refuses anything
// but a regular file (a folder, a pipe, a device) without blocking, with
// std::errc::invalid_argument.
class NativeFile {
public:
    NativeFile() = default;
    ~NativeFile();
    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    static NativeFile Open(const std::filesystem::path& path, OpenMode mode, std::error_code& ec,
                           Links links = Links::Follow);

    explicit operator bool() const noexcept { return handle_ != kClosed; }

    // Reads at the current position; 0 at the end.
    std::size_t Read(char* buffer, std::size_t size, std::error_code& ec);
    // Reads at an offset without moving the current position (where the
    // platform allows); 0 at the end.
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::error_code& ec);
    // Writes every byte (at the end, for ReadWrite and Append).
    void Write(std::string_view bytes, std::error_code& ec);
    void Truncate(std::uint64_t size, std::error_code& ec);
    // Makes what was written survive a power cut.
    void Flush(std::error_code& ec);
    std::uint64_t Size(std::error_code& ec) const;
    FileIdentity Identity(std::error_code& ec) const;
    void Close(std::error_code& ec);

private:
#ifdef _WIN32
    using Handle = void*;
    static inline Handle const kClosed = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
#else
    using Handle = int;
    static constexpr Handle kClosed = -1;
#endif
    explicit NativeFile(Handle handle) : handle_(handle) {}
    friend class FileLock;
    Handle handle_ = kClosed;
};

// An exclusive lock on a file, held while the object lives. The system lets
// go of it when the process ends, however it ends, so a crash never leaves it
// held; the file itself stays where it is.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&&) noexcept = default;
    FileLock& operator=(FileLock&&) noexcept;

    // Opens the file (created when missing, never through a link) and takes
    // the lock without waiting. Returns an empty lock with ec clear when
    // another holder has it, with ec set when the file cannot be opened. On a
    // file system that cannot lock at all the lock is taken without effect.
    static FileLock TryTake(const std::filesystem::path& path, std::error_code& ec);

    explicit operator bool() const noexcept { return static_cast<bool>(file_); }
    // The file locked, to tell whether the path still leads to it: a holder
    // may remove the lock file while a waiter has the old one open.
    FileIdentity Identity(std::error_code& ec) const { return file_.Identity(ec); }

private:
    void Release() noexcept;
    NativeFile file_;
};

// The identity of the file a path leads to, or nullopt when there is none.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// How long ago the file was last written to (zero when that is unknown or
// in the future).
std::chrono::milliseconds SinceLastWrite(const std::filesystem::path& path);

// Makes the renames and removals in a folder survive a power cut (POSIX; on
// Windows a rename is flushed with the file system's own log).
void FlushFolder(const std::filesystem::path& folder, std::error_code& ec);

// What this process has written to files and how often it flushed a file
// or a folder to the disk, for the benchmarks of what a run costs the disk.
struct WriteCounts {
    std::uint64_t bytes = 0;
    std::uint64_t flushes = 0;
};
WriteCounts WritesSoFar();

// Renames a file over another one, in one step.
void RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

// Makes a file of the program's own replaceable and writable in place:
// Windows refuses to rename over a file with the read-only attribute, so
// the attribute is cleared. A POSIX rename does not look at the file's mode.
// A missing file is fine.
void AllowReplacing(const std::filesystem::path& path, std::error_code& ec);

// Whether the file system takes a path this long (Windows: 260 characters,
// unless long paths are on for the program; elsewhere the limit for one name
// in a folder and for the whole path).
bool PathFits(const std::filesystem::path& path);

} // namespace tabrinth::platform
