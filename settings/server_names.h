#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tabrinth {

// The display name of a server number from the server name file, or
// "Unknown Server (48)" when the file does not map it.
std::string ResolveServerName(const std::filesystem::path& programDir, const std::string& serverNumber);
// The name the bytes of a server name file give the number, if any.
std::optional<std::string> FindServerName(std::string_view bytes, const std::filesystem::path& file,
                                          const std::string& serverNumber);

// The display name the server name file gives the server, or nothing when it
// does not map it.
std::optional<std::string> LookUpServerName(const std::filesystem::path& programDir, const std::string& serverNumber);

// True for the name ResolveServerName gives when the server is not known.
bool IsUnknownServerName(const std::string& serverName);

// Adds one record to the server name file. Throws Error for a name that holds
// a double quote, which the file cannot hold.
void AppendServerName(const std::filesystem::path& programDir, const std::string& serverNumber,
                      const std::string& serverName);

} // namespace tabrinth
