#pragma once

#include "text/file_names.h"

namespace tabrinth {

// Paths as the core's text: the file system's own bytes on POSIX, UTF-8 on
// Windows (whose narrow code page cannot hold every name), as for file names.
inline std::string PathText(const std::filesystem::path& path) { return FileNameText(path); }
inline std::filesystem::path TextPath(std::string_view text) { return PathFromText(text); }

} // namespace tabrinth
