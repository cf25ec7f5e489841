#include "text/files.h"

#include "text/error.h"
#include "text/fault_points.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

std::string SystemReason() {
    int error = errno;
    return error ? std::string(": ") + std::strerror(error) : std::string();
}

FilePtr OpenFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
    std::wstring wideMode(mode, mode + std::strlen(mode));
    return FilePtr(_wfopen(path.c_str(), wideMode.c_str()));
#else
    return FilePtr(std::fopen(path.c_str(), mode));
#endif
}

fs::path TemporaryFor(const fs::path& target) {
    fs::path temporary = target;
    temporary += ".tmp";
    return temporary;
}

void WriteWholeFile(const fs::path& path, std::string_view bytes) {
    FaultPoint("writing a file");
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw Error(path, 0, "cannot be created" + SystemReason());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out)
        throw Error(path, 0, "could not be written (is the disk full?)" + SystemReason());
    out.close();
    if (!out)
        throw Error(path, 0, "could not be written (is the disk full?)" + SystemReason());
}

void RenameOver(const fs::path& from, const fs::path& to) {
    FaultPoint("replacing a file");
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec)
        throw Error(to, 0, "could not be replaced: " + ec.message());
}

void RemoveFile(const fs::path& path) {
    FaultPoint("removing a file");
    std::error_code ec;
    fs::remove(path, ec);
    if (ec)
        throw Error(path, 0, "could not be removed: " + ec.message());
}

std::string ReadWholeFile(const fs::path& path) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(path, 0, "cannot be opened" + SystemReason());
    std::string bytes;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(bytes.data(), size);
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        throw Error(path, 0, "could not be read" + SystemReason());
    return bytes;
}

void EnsureFileExists(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(path, ec))
        return;
    FaultPoint("creating a file");
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out)
        throw Error(path, 0, "cannot be created" + SystemReason());
}

void AppendToFile(const fs::path& path, std::string_view bytes) {
    FaultPoint("appending to a file");
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out)
        throw Error(path, 0, "cannot be opened for appending" + SystemReason());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw Error(path, 0, "could not be written (is the disk full?)" + SystemReason());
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
}

} // namespace tabrinth
