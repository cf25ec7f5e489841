/*
 * Reads and writes the character's history file of progress moments, and gathers a run's kept
 * events into a pending file. Each record holds a kind word, a time, a name and a value.
 * LoadHistory parses records with FieldReader, and HistoryFileBytes writes them back through
 * RecordWriter in the same field order. HistoryRecorder turns events into records, buffers them,
 * and spills them in blocks to the pending file; Finish then flushes and closes that file.
 * RequireWholeHistory checks that an existing history ends in CR LF before anything is appended to
 * it.
 */
#include "core/history.h"

#include "text/error.h"
#include "text/numbers.h"
#include "text/records.h"

#include <array>
#include <optional>

namespace tabrinth {
namespace {

using Kind = HistoryRecord::Kind;

// Both loading and writing go through this table, so renaming a word makes files written with the
// old word fail to load.
constexpr std::array<std::pair<Kind, std::string_view>, 6> kKindWords{{
    {Kind::SkillUp, "Skill"},
    {Kind::LevelGained, "Level Gained"},
    {Kind::LevelLost, "Level Lost"},
    {Kind::Death, "Death"},
    {Kind::ZoneEntered, "Zone"},
    {Kind::LevelShown, "Level Shown"},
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
    // Reached only for a kind missing from the table, which then gets an empty word.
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
        // The range keeps the cast to long defined: 999999999 is kept, while 1e9 or -1e9 is
        // refused.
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

// The pending file is opened on the first spill only, so a run that keeps nothing creates no file.
// written_ counts bytes, not records.
void HistoryRecorder::Spill() {
    if (!file_)
        file_ = OpenOrThrow(pending_, OpenMode::Create, "created");
    WriteOrThrow(file_, pending_, gathered_, "writing the history of a run");
    written_ += gathered_.size();
    gathered_.clear();
}

// Returns 0 when nothing was ever kept, because file_ was never opened.
std::uintmax_t HistoryRecorder::Finish() {
    if (!gathered_.empty())
        Spill();
    if (file_) {
        FlushOrThrow(file_, pending_);
        std::error_code ec;
        file_.Close(ec);
        if (ec)
            throw Error(pending_, 0, "could not be written" + Reason(ec));
    }
    return written_;
}

void RequireWholeHistory(const std::filesystem::path& history) {
    std::error_code ec;
    if (!std::filesystem::exists(history, ec))
        return;
    NativeFile file = OpenOrThrow(history, OpenMode::Read, "opened");
    const std::uintmax_t size = file.Size(ec);
    char last[2] = {};
    // An empty history is accepted as whole, but a one-byte file fails the check below because it
    // cannot end with CR LF.
    if (size == 0)
        return;
    if (size < 2 || file.ReadAt(size - 2, last, 2, ec) != 2 || last[0] != '\r' || last[1] != '\n')
        throw Error(history, 0, "does not end with a whole record (CR LF), so nothing can follow it");
}

void HistoryRecorder::OnEvent(const RunEvent& event) {
    // Each kept record is appended to gathered_, which is spilled once it reaches 65536 bytes;
    // this bounds memory on a long log.
    auto keep = [&](Kind kind, std::string_view name, long value) {
        record_.Clear();
        record_.Text(HistoryKindWord(kind)).Text(event.time).Text(name).Number(static_cast<double>(value)).EndRecord();
        gathered_ += record_.bytes();
        if (gathered_.size() >= (1u << 16))
            Spill();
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
    case RunEvent::Kind::LevelShown:
        keep(Kind::LevelShown, {}, event.to);
        break;
    case RunEvent::Kind::Death:
        keep(Kind::Death, event.name, 0);
        break;
    case RunEvent::Kind::ZoneEntered:
        keep(Kind::ZoneEntered, event.name, 0);
        break;
    // These kinds are not kept in the history, but they still reach the next sink below.
    case RunEvent::Kind::Kill:
    case RunEvent::Kind::Faction:
    case RunEvent::Kind::Catch:
    case RunEvent::Kind::Experience:
        break;
    }
    if (next_)
        next_->OnEvent(event);
}

} // namespace tabrinth
