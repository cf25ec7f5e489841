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

// An open file. Every file is opened sharing reading, writing and deleting
// with other programs, as the game shares its log. Opening refuses anything
// but a regular file (a folder, a pipe, a device) without blocking.
class NativeFile {
public:
    NativeFile() = default;
    ~NativeFile();
    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    static NativeFile Open(const std::filesystem::path& path, OpenMode mode, std::error_code& ec);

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
    Handle handle_ = kClosed;
};

// The identity of the file a path leads to, or nullopt when there is none.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// How long ago the file was last written to (zero when that is unknown or
// in the future).
std::chrono::milliseconds SinceLastWrite(const std::filesystem::path& path);

// Makes the renames and removals in a folder survive a power cut (POSIX; on
// Windows a rename is flushed with the file system's own log).
void FlushFolder(const std::filesystem::path& folder, std::error_code& ec);

// Renames a file over another one, in one step.
void RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

} // namespace tabrinth::platform
