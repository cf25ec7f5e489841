/*
 * Reads and writes the settings file in the program folder, whose first record holds the game
 * folder. LoadStoredDirectory creates a missing file before reading it, while ReadStoredDirectory
 * only looks; both parse through ParseStoredDirectory. The WriteSettings overloads rebuild the
 * file with either one record or three. IsWritableFolder tests a folder by creating a probe file
 * and then removing it.
 */
#include "settings/program_settings.h"

#include "text/file_names.h"
#include "text/files.h"
#include "text/path_text.h"
#include "text/records.h"

#include <fstream>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

std::optional<fs::path> LoadStoredDirectory(const fs::path& programDir) {
    const fs::path file = programDir / kSettingsFileName;
    EnsureFileExists(file);
    return ParseStoredDirectory(ReadWholeFile(file), file);
}

std::optional<fs::path> ReadStoredDirectory(const fs::path& programDir) {
    const fs::path file = programDir / kSettingsFileName;
    std::error_code ec;
    if (!fs::exists(file, ec))
        return std::nullopt;
    return ParseStoredDirectory(ReadWholeFile(file), file);
}

// The game folder is the first text field. An empty file or an empty first field means no folder
// is stored. Later fields, such as the Clear Log and Spoiler states, are not read here.
std::optional<fs::path> ParseStoredDirectory(std::string_view bytes, const fs::path& file) {
    FieldReader reader(bytes, file);
    if (reader.AtEnd())
        return std::nullopt;
    std::string directory = reader.Text();
    if (directory.empty())
        return std::nullopt;
    return PathFromText(directory);
}

void WriteSettings(const fs::path& programDir, const fs::path& eqDirectory) {
    RecordWriter records;
    records.Text(FileNameText(eqDirectory)).EndRecord();
    ReplaceFile(programDir / kSettingsFileName, records.bytes());
}

// Records are written in this order: folder, Clear Log state, Spoiler state. The two-argument
// overload writes only the folder record.
void WriteSettings(const fs::path& programDir, const fs::path& eqDirectory, int clearLogState, int spoilerState) {
    RecordWriter records;
    records.Text(FileNameText(eqDirectory)).EndRecord();
    records.Number(clearLogState).EndRecord();
    records.Number(spoilerState).EndRecord();
    ReplaceFile(programDir / kSettingsFileName, records.bytes());
}

bool IsWritableFolder(const fs::path& folder) {
    std::error_code ec;
    // The result of create_directories is not checked; the is_directory test below decides.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec))
        return false;
    const fs::path probe = folder / ".tabrinth-write-test";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
    }
    // A failure to remove the probe is ignored, and the folder still counts as writable.
    fs::remove(probe, ec);
    return true;
}

} // namespace tabrinth
