#pragma once

#include "text/platform.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// With Keep Log, where a run stopped in a log: the log (named relative to
// the game folder, as a journal names it), the offset of the first byte not
// handled, the fingerprint of the bytes before it and the log's identity.
// The next run goes on from there only while the log is still that file and
// still holds those bytes.
struct LogPlace {
    std::string log;
    std::uintmax_t offset = 0;
    std::string fingerprint;
    std::optional<platform::FileIdentity> identity;
};

// The place file holds one record per log of the character (two logs may
// share a character's files). Throws Error with the file and the line when a
// record cannot be read.
std::vector<LogPlace> ParseLogPlaces(std::string_view bytes, const std::filesystem::path& file);
std::string LogPlacesBytes(const std::vector<LogPlace>& places);

} // namespace tabrinth
