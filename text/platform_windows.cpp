/*
 * Windows side of the platform layer: NativeFile owns one Win32 handle and closes it, opens every
 * file with all sharing flags so other processes may read, write or delete it meanwhile, and
 * reports each failure through an error_code rather than an exception. Free functions cover what
 * needs only a path: a file's volume-and-index identity, the time since its last write, a
 * replacing rename with retries, clearing read-only, and whether a path fits. FileLock keeps an
 * exclusive byte-range lock on a NativeFile it owns and drops it on release. Two process-wide
 * atomic counters tally bytes written and flushes, and WritesSoFar reads them back.
 */
#include "text/platform.h"

#include <atomic>
#include <thread>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace tabrinth::platform {
namespace fs = std::filesystem;

namespace {

// Totals across every NativeFile in the process; relaxed order is enough because they are only
// added to and read as totals, never used to order other memory.
std::atomic<std::uint64_t> bytesWritten{0};
std::atomic<std::uint64_t> flushesMade{0};

// Wraps the thread's last Win32 error in system_category, so it must run before any other Win32
// call can overwrite that error.
std::error_code LastError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Builds one 64-bit value from the two 32-bit halves Windows reports; high 1 and low 5 give
// 4294967301.
std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// A folder cannot be opened as a file: Windows says "access denied", which
// would send the player looking at the folder's rights.
std::error_code OpenError(const fs::path& path) {
    // Saved first because GetFileAttributesW sets a last error of its own.
    const std::error_code ec = LastError();
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::invalid_argument);
    return ec;
}

// A failed query returns false, so a handle whose tag cannot be read counts as an ordinary file.
bool IsReparsePoint(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    return ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info) &&
           (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace

NativeFile::~NativeFile() {
    if (handle_ != kClosed)
        ::CloseHandle(handle_);
}

// The source is left holding kClosed so only one destructor closes the handle.
NativeFile::NativeFile(NativeFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    // A self-move is skipped, or the object would close the handle it keeps.
    if (this != &other) {
        if (handle_ != kClosed)
            ::CloseHandle(handle_);
        handle_ = other.handle_;
        other.handle_ = kClosed;
    }
    return *this;
}

// Read and ReadWrite open only an existing file and follow links unless links is Refuse; Create
// and Append make a missing file and always refuse links. On any failure ec is set and an empty
// NativeFile comes back.
NativeFile NativeFile::Open(const fs::path& path, OpenMode mode, std::error_code& ec, Links links) {
    ec.clear();
    DWORD access = 0;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
    case OpenMode::Read:
        access = GENERIC_READ;
        break;
    case OpenMode::ReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    case OpenMode::Create:
        // Emptied only once it is known not to be a link: CREATE_ALWAYS
        // would empty whatever a link leads to.
        access = GENERIC_WRITE;
        disposition = OPEN_ALWAYS;
        links = Links::Refuse;
        break;
    case OpenMode::Append:
        access = GENERIC_WRITE;
        disposition = OPEN_ALWAYS;
        links = Links::Refuse;
        break;
    }
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, so the check below
    // can see it and refuse it.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE handle = ::CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        ec = OpenError(path);
        return {};
    }
    // Owned from here on, so each early return below closes the handle through the destructor.
    NativeFile file(handle);
    if (links == Links::Refuse && IsReparsePoint(handle)) {
        ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return {};
    }
    // Pipes, consoles and devices are refused: the offset reads and end-of-file writes here need a
    // disk file.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return {};
    }
    // Truncating only after the checks above means a refused link or device is never emptied.
    if (mode == OpenMode::Create) {
        file.Truncate(0, ec);
        if (ec)
            return {};
    }
    return file;
}

std::size_t NativeFile::Read(char* buffer, std::size_t size, std::error_code& ec) {
    ec.clear();
    DWORD got = 0;
    // One call moves at most 1 GiB because the count is a DWORD; a larger request returns a short
    // count.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(handle_, buffer, want, &got, nullptr)) {
        ec = LastError();
        return 0;
    }
    return got;
}

std::size_t NativeFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::error_code& ec) {
    ec.clear();
    // The offset travels in OVERLAPPED as two 32-bit halves, so reads at any offset need no
    // separate seek.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(handle_, buffer, want, &got, &at)) {
        // A read at or past the end reports ERROR_HANDLE_EOF; it becomes 0 bytes with ec clear,
        // the end signal ReadAhead stops on.
        if (::GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        ec = LastError();
        return 0;
    }
    return got;
}

void NativeFile::Write(std::string_view bytes, std::error_code& ec) {
    ec.clear();
    // The game may append to the log while we write: writes to a shared file
    // go to its end, wherever that is at the moment, as appending does.
    while (!bytes.empty()) {
        OVERLAPPED end{};
        // Offset and OffsetHigh both set to 0xFFFFFFFF tell WriteFile to write at the file's
        // current end.
        end.Offset = 0xFFFFFFFF;
        end.OffsetHigh = 0xFFFFFFFF;
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(handle_, bytes.data(), want, &put, &end)) {
            ec = LastError();
            return;
        }
        // A successful write of nothing would loop forever, so it is reported as a full disk.
        if (put == 0) {
            ec = std::make_error_code(std::errc::no_space_on_device);
            return;
        }
        // Counted per chunk, so a write that fails midway still tallies the bytes that reached the
        // file.
        bytesWritten.fetch_add(put, std::memory_order_relaxed);
        bytes.remove_prefix(put);
    }
}

void NativeFile::Truncate(std::uint64_t size, std::error_code& ec) {
    ec.clear();
    FILE_END_OF_FILE_INFO end{};
    // Sets the end of file to exactly size, shortening or lengthening the file; Open's Create
    // passes 0.
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end))
        ec = LastError();
}

void NativeFile::Flush(std::error_code& ec) {
    ec.clear();
    // Counted before the call, so failed flushes are tallied too.
    flushesMade.fetch_add(1, std::memory_order_relaxed);
    if (!::FlushFileBuffers(handle_))
        ec = LastError();
}

std::uint64_t NativeFile::Size(std::error_code& ec) const {
    ec.clear();
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_, &size)) {
        ec = LastError();
        return 0;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

FileIdentity NativeFile::Identity(std::error_code& ec) const {
    ec.clear();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle_, &info)) {
        ec = LastError();
        return {};
    }
    // The volume serial and 64-bit file index together name one file, whatever path reached it.
    return {info.dwVolumeSerialNumber, Join(info.nFileIndexHigh, info.nFileIndexLow)};
}

void NativeFile::Close(std::error_code& ec) {
    ec.clear();
    if (handle_ == kClosed)
        return;
    // handle_ is cleared before CloseHandle, so even a failed close leaves the object closed and
    // the destructor does not close the handle again.
    HANDLE handle = handle_;
    handle_ = kClosed;
    if (!::CloseHandle(handle))
        ec = LastError();
}

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
    // FILE_READ_ATTRIBUTES with FILE_FLAG_BACKUP_SEMANTICS opens folders as well as files; with no
    // reparse flag a link gives its target's identity. Every failure gives nullopt, with no
    // reason.
    HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    // The result is kept so the handle is closed on both outcomes.
    const bool ok = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!ok)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, Join(info.nFileIndexHigh, info.nFileIndexLow)};
}

std::chrono::milliseconds SinceLastWrite(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A missing or unreadable file reads as just written: 0 ms.
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return std::chrono::milliseconds(0);
    FILETIME nowTime{};
    ::GetSystemTimeAsFileTime(&nowTime);
    const std::uint64_t written = Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    const std::uint64_t now = Join(nowTime.dwHighDateTime, nowTime.dwLowDateTime);
    // A clock behind the file's write time gives 0 rather than wrapping the unsigned difference.
    if (now <= written)
        return std::chrono::milliseconds(0);
    // FILETIME counts 100 ns units, 10000 to a millisecond: 15,000,000 units give 1500 ms.
    return std::chrono::milliseconds((now - written) / 10000); // 100 ns units
}

// Succeeds with nothing to do here; the path is not used.
void FlushFolder(const fs::path&, std::error_code& ec) { ec.clear(); }

void RenameOver(const fs::path& from, const fs::path& to, std::error_code& ec) {
    // An editor or a virus scanner holding the target open makes the rename
    // fail for a moment: try again briefly before giving up.
    for (int attempt = 0;; ++attempt) {
        ec.clear();
        // MOVEFILE_REPLACE_EXISTING overwrites the target; MOVEFILE_WRITE_THROUGH returns only
        // once the move is on disk.
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return;
        ec = LastError();
        const DWORD error = ::GetLastError();
        // Only access-denied and sharing violations are retried: attempts 0 to 20 make 21 tries 50
        // ms apart, about a second at most, and the last error stays in ec.
        if (attempt >= 20 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

FileLock::~FileLock() { Release(); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // The current lock is dropped before this object takes over the other's file.
        Release();
        file_ = std::move(other.file_);
    }
    return *this;
}

void FileLock::Release() noexcept {
    // Windows lets go of a closed handle's locks only when it gets to it: a
    // run waiting for this one should not depend on when that is.
    if (file_) {
        // Unlocks the range TryTake locked, from offset 0 with MAXDWORD in both length halves;
        // unlock and close errors are dropped because Release is noexcept.
        OVERLAPPED whole{};
        ::UnlockFileEx(file_.handle_, 0, MAXDWORD, MAXDWORD, &whole);
    }
    std::error_code ignored;
    file_.Close(ignored);
}

// Three outcomes: a lock that holds the file; an empty lock with ec clear when another handle
// holds it; an empty lock with ec set on failure. OPEN_ALWAYS makes the lock file if it is
// missing.
FileLock FileLock::TryTake(const fs::path& path, std::error_code& ec) {
    ec.clear();
    auto open = [&](DWORD access) {
        return ::CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    HANDLE handle = open(GENERIC_READ | GENERIC_WRITE);
    // A lock file a read-only folder keeps, or one made read-only, locks as well.
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
        handle = open(GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE) {
        ec = OpenError(path);
        return {};
    }
    FileLock lock;
    // Stored at once, so each early return below closes the handle when lock is destroyed.
    lock.file_ = NativeFile(handle);
    if (IsReparsePoint(handle)) {
        ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return {};
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return {};
    }
    OVERLAPPED whole{};
    // LOCKFILE_FAIL_IMMEDIATELY makes a lock held elsewhere fail now instead of waiting.
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
        return lock;
    const DWORD error = ::GetLastError();
    // Both codes mean another holder: the empty lock with ec clear tells the caller so.
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        return {};
    // A file system that keeps no locks must not lock the player out of
    // their character.
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)
        return lock;
    ec = {static_cast<int>(error), std::system_category()};
    return {};
}

void AllowReplacing(const fs::path& path, std::error_code& ec) {
    ec.clear();
    // A missing file gives INVALID_FILE_ATTRIBUTES and counts as nothing to do, with ec clear.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY))
        return;
    // Only the read-only bit is cleared; every other attribute is written back unchanged.
    if (!::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
        ec = LastError();
}

namespace {

// Whether this program may use paths beyond 260 characters: its manifest
// says it is aware of long paths and Windows has them switched on.
bool LongPathsOn() {
    using Query = BOOLEAN(WINAPI*)();
    // The function is looked up at run time: an ntdll without it, or no ntdll handle, gives false.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (!ntdll)
        return false;
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlAreLongPathsEnabled")));
    return query && query();
}

} // namespace

// A path fits when its last part is at most 255 characters and its absolute form is under MAX_PATH
// (260), or long paths are on; lengths count UTF-16 units. If absolute fails, the path is measured
// as given.
bool PathFits(const fs::path& path) {
    std::error_code ec;
    const fs::path whole = fs::absolute(path, ec);
    const std::size_t length = (ec ? path : whole).native().size();
    if (path.filename().native().size() > 255)
        return false;
    // Queried once per process, on the first call.
    static const bool longPaths = LongPathsOn();
    return length < MAX_PATH || longPaths;
}

WriteCounts WritesSoFar() {
    // Each counter is loaded on its own, so a snapshot taken while writing may pair counts from
    // slightly different moments.
    return {bytesWritten.load(std::memory_order_relaxed), flushesMade.load(std::memory_order_relaxed)};
}

} // namespace tabrinth::platform
