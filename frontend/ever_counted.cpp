/*
 * Tells whether any of a character's three trace files exists and holds at least one byte; a file
 * that is missing or cannot be sized counts as empty, and nothing throws.
 */
#include "frontend/ever_counted.h"

#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

bool EverCounted(const CharacterFiles& files) {
    for (const fs::path& trace : {files.place, files.logBackup, files.history}) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(trace, ec);
        if (!ec && size > 0)
            return true;
    }
    return false;
}

} // namespace tabrinth
