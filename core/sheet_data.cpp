#include "core/sheet_data.h"

#include "text/error.h"
#include "text/files.h"
#include "text/records.h"

#include <system_error>

namespace tabrinth {

void ReadSheetData(std::string_view bytes, const std::filesystem::path& file, RunState& state) {
    FieldReader reader(bytes, file);
    if (reader.AtEnd()) {
        // No line has shown the level yet: the level field says 0, as the
        // sheet's "Unknown Level" does, until one does. A file that says 1
        // was written from a line that showed it (or by an older version,
        // whose 1 stands), so it stays 1.
        state.Level = kLevelNotKnown;
        state.SheetZone.clear();
        return;
    }
    state.Level = reader.Int16();
    state.SheetZone = reader.Text();
    reader.Text(); // the stored comment: the run writes back the one it was given
    state.FishCount = reader.Int32();
    while (!reader.AtEnd()) {
        std::string name = reader.Text();
        std::int16_t value = reader.Int16();
        state.LongestSkillName = std::max(state.LongestSkillName, name.size());
        state.skills.Append(std::move(name), value);
    }
}

std::string SheetDataBytes(const RunState& state, const std::string& commentText) {
    RecordWriter records;
    records.Number(state.Level).Text(state.SheetZone).EndRecord();
    records.Text(commentText).Number(state.FishCount).EndRecord();
    for (const auto& row : state.skills.rows())
        records.Text(row.name).Number(row.value).EndRecord();
    return records.bytes();
}

std::string ReadSheetComment(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return {};
    const std::string bytes = ReadWholeFile(file);
    FieldReader reader(bytes, file);
    try {
        if (reader.AtEnd())
            return {};
        reader.Text();
        reader.Text();
        return reader.Text();
    } catch (const Error&) {
        return {}; // too short: the next run reports the fault
    }
}

} // namespace tabrinth
