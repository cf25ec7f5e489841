#include "core/statistics_files.h"

#include "text/records.h"

namespace tabrinth {

// The end of the file is tested once per record, so a record that lacks a
// field fails when that field is read.

void LoadTallyTable(std::string_view bytes, const std::filesystem::path& file, TallyRows& table) {
    FieldReader reader(bytes, file);
    while (!reader.AtEnd()) {
        TallyRow row;
        row.name = reader.Text();
        row.count = reader.Text();
        row.firstLevel = reader.Text();
        table.push_back(std::move(row));
    }
}

void LoadFactionTable(std::string_view bytes, const std::filesystem::path& file, FactionRows& table) {
    FieldReader reader(bytes, file);
    while (!reader.AtEnd()) {
        FactionRow row;
        row.group = reader.Text();
        row.factor = reader.Text();
        table.push_back(std::move(row));
    }
}

void LoadTimeTable(std::string_view bytes, const std::filesystem::path& file, TimeRows& table) {
    FieldReader reader(bytes, file);
    while (!reader.AtEnd()) {
        TimeRow row;
        row.name = reader.Text();
        row.seconds = reader.Text();
        table.push_back(std::move(row));
    }
}

std::string TallyFileBytes(const TallyRows& table) {
    RecordWriter records;
    for (const auto& row : table)
        records.Text(row.name).Text(row.count).Text(row.firstLevel).EndRecord();
    return records.bytes();
}

std::string FactionFileBytes(const FactionRows& table) {
    RecordWriter records;
    for (const auto& row : table)
        records.Text(row.group).Text(row.factor).EndRecord();
    return records.bytes();
}

std::string TimeFileBytes(const TimeRows& table) {
    RecordWriter records;
    for (const auto& row : table)
        records.Text(row.name).Text(row.seconds).EndRecord();
    return records.bytes();
}

} // namespace tabrinth
