#include "core/history.h"

#include "text/error.h"
#include "text/numbers.h"
#include "text/records.h"

#include <array>
#include <optional>

namespace tabrinth {
namespace {

using Kind = HistoryRecord::Kind;

constexpr std::array<std::pair<Kind, std::string_view>, 5> kKindWords{{
    {Kind::SkillUp, "Skill"},
    {Kind::LevelGained, "Level Gained"},
    {Kind::LevelLost, "Level Lost"},
    {Kind::Death, "Death"},
    {Kind::ZoneEntered, "Zone"},
}};

std::optional<Kind> KindOfWord(std::string_view word) {
    for (const auto& [kind, text] : kKindWords)
        if (text == word)
            return kind;
    return std::nullopt;
}

} // namespace

std::string_view HistoryKindWord(Kind kind) {
    for (const auto& [k, text] : kKindWords)
        if (k == kind)
            return text;
    return {};
}

HistoryRecords LoadHistory(std::string_view bytes, const std::filesystem::path& file) {
    HistoryRecords records;
    FieldReader reader(bytes, file);
    while (!reader.AtEnd()) {
        HistoryRecord record;
        const std::string word = reader.Text();
        const std::optional<Kind> kind = KindOfWord(word);
        if (!kind)
            throw Error(file, reader.line(), "\"" + word + "\" is not a kind of history record");
        record.kind = *kind;
        record.time = reader.Text();
        record.name = reader.Text();
        const std::string value = reader.Text();
        if (!IsNumeric(value))
            throw Error(file, reader.line(), "the value \"" + value + "\" is not a number");
        // Skills and levels stay far below this; a larger number is damage.
        const double number = ValOf(value);
        if (!(number > -1e9 && number < 1e9))
            throw Error(file, reader.line(), "the value " + value + " is out of range");
        record.value = static_cast<long>(number);
        records.push_back(std::move(record));
    }
    return records;
}

std::string HistoryFileBytes(const HistoryRecords& records) {
    RecordWriter writer;
    for (const auto& record : records)
        writer.Text(HistoryKindWord(record.kind))
            .Text(record.time)
            .Text(record.name)
            .Number(static_cast<double>(record.value))
            .EndRecord();
    return writer.bytes();
}

void HistoryRecorder::OnEvent(const RunEvent& event) {
    auto keep = [&](Kind kind, std::string_view name, long value) {
        records_.push_back({kind, std::string(event.time), std::string(name), value});
    };
    switch (event.kind) {
    case RunEvent::Kind::SkillUp:
        keep(Kind::SkillUp, event.name, event.to);
        break;
    case RunEvent::Kind::LevelGained:
        keep(Kind::LevelGained, {}, event.to);
        break;
    case RunEvent::Kind::LevelLost:
        keep(Kind::LevelLost, {}, event.to);
        break;
    case RunEvent::Kind::Death:
        keep(Kind::Death, event.name, 0);
        break;
    case RunEvent::Kind::ZoneEntered:
        keep(Kind::ZoneEntered, event.name, 0);
        break;
    case RunEvent::Kind::Kill:
    case RunEvent::Kind::Faction:
    case RunEvent::Kind::Catch:
        break;
    }
    if (next_)
        next_->OnEvent(event);
}

} // namespace tabrinth
