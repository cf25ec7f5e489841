/*
 * Keeps a numbered log of the events a run has told, along with session summaries, and moves it to
 * and from a file of tagged text records. Add and ParseToldEvents both hold the log to its newest
 * kToldKept entries, while last keeps counting. Add numbers each entry from last, so a log loaded
 * from a file continues that file's numbering.
 */
#include "core/told_events.h"

#include "text/error.h"
#include "text/files.h"
#include "text/records.h"

#include <system_error>

namespace tabrinth {
namespace {

constexpr std::string_view kTag = "Tabrinth told events";

// Each word's position is its RunEvent::Kind value, used both to write a kind and to read it back.
// The assert checks only the count, so a new kind needs its word at the matching place.
constexpr std::string_view kKindWords[] = {"skill", "level",   "level-lost", "zone",       "kill",
                                           "death", "faction", "catch",      "experience", "level-shown"};
static_assert(std::size(kKindWords) == static_cast<std::size_t>(RunEvent::Kind::LevelShown) + 1,
              "one word for each kind of event");

// Reads an optional minus followed by digits. Capping the size at one billion keeps it within any
// long: "-12" gives -12, while "-2000000000" is refused.
long SignedNumber(FieldReader& reader) {
    const std::string text = reader.Text();
    const bool negative = !text.empty() && text[0] == '-';
    const std::uintmax_t value = FieldReader::WholeNumber(negative ? std::string_view(text).substr(1) : text, reader);
    if (value > 1'000'000'000u)
        throw Error(reader.file(), reader.line(), "holds a number out of range");
    return negative ? -static_cast<long>(value) : static_cast<long>(value);
}

} // namespace

// The counter only grows, so an entry dropped from the front never frees its number for reuse.
void ToldEvents::Add(ToldEntry entry) {
    entry.number = ++last;
    entries.push_back(std::move(entry));
    if (entries.size() > kToldKept)
        entries.pop_front();
}

ToldEvents ParseToldEvents(std::string_view bytes, const std::filesystem::path& file) {
    ToldEvents told;
    FieldReader reader(bytes, file);
    ReadTaggedRecords(reader, kTag, "a file of told events", [&](const std::string& kind, long line) {
        // Entries are checked against the last value read so far, so this record must come before
        // them, as ToldEventsBytes writes it.
        if (kind == "last") {
            told.last = reader.WholeNumber();
            return true;
        }
        ToldEntry entry;
        entry.number = reader.WholeNumber();
        // Numbers must rise strictly and not pass last. With last 7, entries 5, 6, 7 load, while 5
        // then 5, or an 8, fail.
        if (entry.number > told.last || (!told.entries.empty() && entry.number <= told.entries.back().number))
            throw Error(file, line, "holds an entry out of order");
        if (kind == "session") {
            entry.isSession = true;
            entry.time = reader.Text();
            Session& session = entry.session;
            session.start = reader.Text();
            session.end = reader.Text();
            // These eight counts are read in the order ToldEventsBytes writes them, so changing
            // one list means changing both.
            for (std::int64_t* value : {&session.levelsGained, &session.levelsLost, &session.gains, &session.figured,
                                        &session.thousandths, &session.skillUps, &session.kills, &session.deaths})
                *value = static_cast<std::int64_t>(reader.WholeNumber());
            // The writer puts "abandoned", "camped" or an empty field here; any other text sets
            // neither flag.
            const std::string camp = reader.Text();
            session.camped = camp == "camped";
            entry.abandoned = camp == "abandoned";
            const std::uintmax_t zones = reader.WholeNumber();
            // The count is capped before the loop, so a damaged file cannot make it read without
            // bound.
            if (zones > 10000)
                throw Error(file, line, "holds too many zones");
            for (std::uintmax_t i = 0; i < zones; ++i)
                session.zones.push_back(reader.Text());
        } else {
            std::size_t index = 0;
            while (index < std::size(kKindWords) && kKindWords[index] != kind)
                ++index;
            if (index == std::size(kKindWords))
                return false;
            entry.kind = static_cast<RunEvent::Kind>(index);
            entry.time = reader.Text();
            entry.name = reader.Text();
            entry.from = SignedNumber(reader);
            entry.to = SignedNumber(reader);
        }
        told.entries.push_back(std::move(entry));
        return true;
    });
    // A file may list more entries than kToldKept; only the newest are kept, as Add does.
    while (told.entries.size() > kToldKept)
        told.entries.pop_front();
    return told;
}

std::string ToldEventsBytes(const ToldEvents& told) {
    // A log that never numbered an entry writes no bytes at all, not even the tag.
    if (told.last == 0)
        return {};
    RecordWriter records = TaggedRecords(kTag);
    records.Text("last").Text(std::to_string(told.last)).EndRecord();
    for (const ToldEntry& entry : told.entries) {
        if (entry.isSession) {
            const Session& session = entry.session;
            records.Text("session").Text(std::to_string(entry.number)).Text(entry.time).Text(session.start).Text(
                session.end);
            for (std::int64_t value : {session.levelsGained, session.levelsLost, session.gains, session.figured,
                                       session.thousandths, session.skillUps, session.kills, session.deaths})
                records.Text(std::to_string(value));
            records.Text(entry.abandoned ? "abandoned" : session.camped ? "camped" : "").Text(std::to_string(session.zones.size()));
            for (const std::string& zone : session.zones)
                records.Text(zone);
        } else {
            records.Text(kKindWords[static_cast<std::size_t>(entry.kind)])
                .Text(std::to_string(entry.number))
                .Text(entry.time)
                .Text(entry.name)
                .Text(std::to_string(entry.from))
                .Text(std::to_string(entry.to));
        }
        records.EndRecord();
    }
    return records.bytes();
}

// With the error_code overload a failed check does not throw; it counts as no file and gives an
// empty log.
ToldEvents LoadToldEvents(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return {};
    return ParseToldEvents(ReadWholeFile(file), file);
}

void ToldRecorder::OnEvent(const RunEvent& event) {
    ToldEntry entry;
    entry.kind = event.kind;
    entry.time = event.time;
    entry.name = event.name;
    entry.from = event.from;
    entry.to = event.to;
    told_.Add(std::move(entry));
    if (next_)
        next_->OnEvent(event);
}

} // namespace tabrinth
