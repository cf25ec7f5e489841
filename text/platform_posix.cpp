/*
 * Implements the platform layer with POSIX descriptors. NativeFile owns one descriptor, closes it
 * on destruction or move-assignment, and retries open, read, pread, write and flock when a signal
 * interrupts them. Files are opened non-blocking, checked with fstat to be regular, then set back
 * to blocking. Process-wide atomic counters record bytes written and flushes for WritesSoFar.
 * FileLock owns a NativeFile holding an flock, released by Release on destruction or assignment.
 */
#include "text/platform.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabrinth::platform {
namespace fs = std::filesystem;

namespace {

// Relaxed ordering suffices: the counters are only read for reporting and order no other data.
std::atomic<std::uint64_t> bytesWritten{0};
std::atomic<std::uint64_t> flushesMade{0};

// Must run right after the failing call, before anything else can change errno.
std::error_code LastError() { return {errno, std::generic_category()}; }

// Anything but a regular file (a folder, a pipe, a device) is refused once
// it is open, whatever its name said.
std::error_code RegularFileError(int fd) {
    struct stat status {};
    // fstat on the descriptor checks what was actually opened, not what the path leads to now.
    if (::fstat(fd, &status) != 0)
        return LastError();
    return S_ISREG(status.st_mode) ? std::error_code() : std::make_error_code(std::errc::invalid_argument);
}

} // namespace

NativeFile::~NativeFile() {
    if (handle_ != kClosed)
        ::close(handle_);
}

// The moved-from object holds kClosed, so its destructor does not close the descriptor now owned
// here.
NativeFile::NativeFile(NativeFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    // Without this guard a self-move would close the handle and then keep it.
    if (this != &other) {
        if (handle_ != kClosed)
            ::close(handle_);
        handle_ = other.handle_;
        other.handle_ = kClosed;
    }
    return *this;
}

NativeFile NativeFile::Open(const fs::path& path, OpenMode mode, std::error_code& ec, Links links) {
    ec.clear();
    int flags = O_CLOEXEC | O_NONBLOCK; // a pipe must not keep us waiting for a writer
    switch (mode) {
    case OpenMode::Read:
        flags |= O_RDONLY;
        break;
    case OpenMode::ReadWrite:
        flags |= O_RDWR | O_APPEND;
        break;
    case OpenMode::Create:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        // Create and Append refuse links whatever the caller passed.
        links = Links::Refuse;
        break;
    case OpenMode::Append:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        links = Links::Refuse;
        break;
    }
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    int fd;
    do
        fd = ::open(path.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // O_NOFOLLOW says ELOOP for a link (some systems EMLINK or EFTYPE).
        ec = links == Links::Refuse && (errno == ELOOP || errno == EMLINK)
                 ? std::make_error_code(std::errc::too_many_symbolic_link_levels)
                 : LastError();
        return {};
    }
    NativeFile file(fd);
    // The descriptor is already owned by file, so returning here closes it.
    if ((ec = RegularFileError(fd)))
        return {};
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

std::size_t NativeFile::Read(char* buffer, std::size_t size, std::error_code& ec) {
    ec.clear();
    while (true) {
        // A short read returns what it got; callers such as ReadWholeFile loop for the rest.
        const ssize_t got = ::read(handle_, buffer, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR) {
            ec = LastError();
            return 0;
        }
    }
}

std::size_t NativeFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::error_code& ec) {
    ec.clear();
    while (true) {
        const ssize_t got = ::pread(handle_, buffer, size, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR) {
            ec = LastError();
            return 0;
        }
    }
}

void NativeFile::Write(std::string_view bytes, std::error_code& ec) {
    ec.clear();
    while (!bytes.empty()) {
        // write may take fewer bytes than given: 10 bytes with 4 put leave 6 for the next pass.
        const ssize_t put = ::write(handle_, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            ec = LastError();
            return;
        }
        // A write that takes nothing is reported as a full disk, so the loop cannot spin forever.
        if (put == 0) {
            ec = std::make_error_code(std::errc::no_space_on_device);
            return;
        }
        // Only bytes that reached the file are counted.
        bytesWritten.fetch_add(static_cast<std::uint64_t>(put), std::memory_order_relaxed);
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

void NativeFile::Truncate(std::uint64_t size, std::error_code& ec) {
    ec.clear();
    if (::ftruncate(handle_, static_cast<off_t>(size)) != 0)
        ec = LastError();
}

void NativeFile::Flush(std::error_code& ec) {
    ec.clear();
    // Counted before the call, so failed flushes count as well.
    flushesMade.fetch_add(1, std::memory_order_relaxed);
#ifdef __APPLE__
    // F_FULLFSYNC asks the drive to empty its own cache; if it fails, plain fsync is tried.
    if (::fcntl(handle_, F_FULLFSYNC) == 0)
        return;
#endif
    if (::fsync(handle_) != 0)
        ec = LastError();
}

std::uint64_t NativeFile::Size(std::error_code& ec) const {
    ec.clear();
    struct stat status {};
    if (::fstat(handle_, &status) != 0) {
        ec = LastError();
        return 0;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

FileIdentity NativeFile::Identity(std::error_code& ec) const {
    ec.clear();
    struct stat status {};
    if (::fstat(handle_, &status) != 0) {
        ec = LastError();
        return {};
    }
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

void NativeFile::Close(std::error_code& ec) {
    ec.clear();
    if (handle_ == kClosed)
        return;
    const int fd = handle_;
    // The handle is marked closed before close, so neither a failure nor an interrupted close lets
    // the destructor close it again.
    handle_ = kClosed;
    if (::close(fd) != 0 && errno != EINTR)
        ec = LastError();
}

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
    struct stat status {};
    // stat follows links, so the identity is the target's; any failure, a missing file included,
    // gives nullopt.
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

std::chrono::milliseconds SinceLastWrite(const fs::path& path) {
    struct stat status {};
    struct timespec now {};
    if (::stat(path.c_str(), &status) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return std::chrono::milliseconds(0);
    // Example: written at 10.2 s, now 12.5 s on the same wall clock gives 2300 ms.
    const auto written = std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    const auto current = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    if (current <= written)
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(current - written);
}

void FlushFolder(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    // O_DIRECTORY makes the open fail on anything but a folder; an empty path, as parent_path
    // gives for a bare name, means ".".
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ec = LastError();
        return;
    }
    flushesMade.fetch_add(1, std::memory_order_relaxed);
    // Some file systems cannot flush a folder; the renames are then as safe
    // as they can be made there.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        ec = LastError();
    ::close(fd);
}

void RenameOver(const fs::path& from, const fs::path& to, std::error_code& ec) {
    ec.clear();
    if (::rename(from.c_str(), to.c_str()) != 0)
        ec = LastError();
}

FileLock::~FileLock() { Release(); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // Release comes first, so this object's own lock and descriptor go before it takes the
        // other's.
        Release();
        file_ = std::move(other.file_);
    }
    return *this;
}

void FileLock::Release() noexcept {
    // Closing the last descriptor lets go of the lock; saying so first keeps
    // a waiting run from depending on when that happens.
    if (file_)
        ::flock(file_.handle_, LOCK_UN);
    // Errors are ignored because Release is noexcept and runs in the destructor.
    std::error_code ignored;
    file_.Close(ignored);
}

FileLock FileLock::TryTake(const fs::path& path, std::error_code& ec) {
    ec.clear();
    int fd;
    do
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    // A lock file a read-only folder keeps, or one made read-only, locks as well.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Same codes as NativeFile::Open gives: a link becomes too_many_symbolic_link_levels, a
        // folder invalid_argument.
        ec = errno == ELOOP || errno == EMLINK ? std::make_error_code(std::errc::too_many_symbolic_link_levels)
             : errno == EISDIR                 ? std::make_error_code(std::errc::invalid_argument)
                                               : LastError();
        return {};
    }
    FileLock lock;
    // Owned before the regular-file check, so the early return closes the descriptor.
    lock.file_ = NativeFile(fd);
    if ((ec = RegularFileError(fd)))
        return {};
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0)
        return lock;
    // ec stays clear here, which is how a caller tells a lock held elsewhere from a failure.
    if (errno == EWOULDBLOCK)
        return {};
    // A file system that keeps no locks (some network and shared folders)
    // must not lock the player out of their character.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)
        return lock;
    ec = LastError();
    return {};
}

// Only clears ec, so callers see success.
void AllowReplacing(const fs::path&, std::error_code& ec) { ec.clear(); }

bool PathFits(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // The name limit is asked of the folder's file system; NAME_MAX stands in when pathconf gives
    // none.
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    std::error_code ec;
    // If absolute fails the path as given is measured. PATH_MAX counts the closing null, hence
    // "<": a PATH_MAX of 4096 admits 4095 bytes.
    const fs::path whole = fs::absolute(path, ec);
    return path.filename().native().size() <= static_cast<std::size_t>(nameMax) &&
           (ec ? path : whole).native().size() < PATH_MAX;
}

WriteCounts WritesSoFar() {
    return {bytesWritten.load(std::memory_order_relaxed), flushesMade.load(std::memory_order_relaxed)};
}

} // namespace tabrinth::platform
