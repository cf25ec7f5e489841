#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tabrinth {

// Paths and file names as the core's text: the file system's own bytes on
// POSIX, UTF-8 on Windows. Windows keeps names in UTF-16, and its narrow code
// page (which path::string() and path(std::string) go through there) cannot
// hold every name: a name it cannot hold would come back as another file.
std::string PathText(const std::filesystem::path& path);
std::filesystem::path TextPath(std::string_view text);

} // namespace tabrinth
