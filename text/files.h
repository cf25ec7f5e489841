#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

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

// A set of files to replace together. Commit() writes every temporary file
// first, so that a full disk is found before any target changes, then
// renames them over their targets in the order they were added.
class FileBatch {
public:
    FileBatch() = default;
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;
    ~FileBatch();

    void Add(std::filesystem::path target, std::string bytes);
    void Commit();
    bool empty() const noexcept { return files_.empty(); }

private:
    struct Pending {
        std::filesystem::path target;
        std::string bytes;
        std::filesystem::path temporary;
    };
    std::vector<Pending> files_;
};

} // namespace tabrinth
