#include "core/statistics_files.h"

#include "text/records.h"

#include <array>
#include <utility>

namespace tabrinth {

namespace {

// A statistics file is a table of text cells, one record a row and one
// field a cell, in the order of the row's members given. The end of the
// file is tested once per record, so a record that lacks a field fails when
// that field is read.
template <typename Row, std::size_t N>
void LoadRows(std::string_view bytes, const std::filesystem::path& file, std::vector<Row>& table,
              const std::array<std::string Row::*, N>& cells) {
    FieldReader reader(bytes, file);
    while (!reader.AtEnd()) {
        Row row;
        for (std::string Row::*cell : cells)
            row.*cell = reader.Text();
        table.push_back(std::move(row));
    }
}

template <typename Row, std::size_t N>
std::string RowsBytes(const std::vector<Row>& table, const std::array<std::string Row::*, N>& cells) {
    RecordWriter records;
    for (const auto& row : table) {
        for (std::string Row::*cell : cells)
            records.Text(row.*cell);
        records.EndRecord();
    }
    return records.bytes();
}

constexpr std::array kTallyCells = {&TallyRow::name, &TallyRow::count, &TallyRow::firstLevel};
constexpr std::array kFactionCells = {&FactionRow::group, &FactionRow::factor};
constexpr std::array kTimeCells = {&TimeRow::name, &TimeRow::seconds};

} // namespace

void LoadTallyTable(std::string_view bytes, const std::filesystem::path& file, TallyRows& table) {
    LoadRows(bytes, file, table, kTallyCells);
}

void LoadFactionTable(std::string_view bytes, const std::filesystem::path& file, FactionRows& table) {
    LoadRows(bytes, file, table, kFactionCells);
}

void LoadTimeTable(std::string_view bytes, const std::filesystem::path& file, TimeRows& table) {
    LoadRows(bytes, file, table, kTimeCells);
}

std::string TallyFileBytes(const TallyRows& table) { return RowsBytes(table, kTallyCells); }

std::string FactionFileBytes(const FactionRows& table) { return RowsBytes(table, kFactionCells); }

std::string TimeFileBytes(const TimeRows& table) { return RowsBytes(table, kTimeCells); }

} // namespace tabrinth
