#include "settings/server_names.h"

#include "settings/program_settings.h"
#include "text/files.h"
#include "text/records.h"

#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {
constexpr std::string_view kUnknownPrefix = "Unknown Server (";
}

std::optional<std::string> LookUpServerName(const fs::path& programDir, const std::string& serverNumber) {
    const fs::path file = programDir / kServerNameFileName;
    // Reading never writes: a missing file maps nothing, and the folder may
    // be one the player cannot write to. Set Server makes the file.
    RequireRegularOrMissing(file);
    std::error_code ec;
    if (!fs::exists(file, ec))
        return std::nullopt;
    return FindServerName(ReadWholeFile(file), file, serverNumber);
}

std::optional<std::string> FindServerName(std::string_view bytes, const fs::path& file,
                                          const std::string& serverNumber) {
    FieldReader reader(bytes, file);
    // Fields are compared one at a time, not as pairs: whatever field follows
    // a field equal to the number is the name.
    while (!reader.AtEnd()) {
        if (reader.Text() == serverNumber && !reader.AtEnd())
            return reader.Text();
    }
    return std::nullopt;
}

std::string ResolveServerName(const fs::path& programDir, const std::string& serverNumber) {
    return LookUpServerName(programDir, serverNumber).value_or(std::string(kUnknownPrefix) + serverNumber + ")");
}

bool IsUnknownServerName(const std::string& serverName) { return serverName.starts_with(kUnknownPrefix); }

void AppendServerName(const fs::path& programDir, const std::string& serverNumber, const std::string& serverName) {
    RecordWriter records;
    records.Text(serverNumber).Text(serverName).EndRecord();
    AppendToFile(programDir / kServerNameFileName, records.bytes());
}

} // namespace tabrinth
