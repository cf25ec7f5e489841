#include "core/run_commit.h"

#include "text/error.h"
#include "text/fault_points.h"
#include "text/files.h"
#include "text/numbers.h"
#include "text/records.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <thread>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalTag = "tabrinth-journal";
constexpr std::size_t kFingerprintSpan = 4096;

struct Journal {
    std::vector<std::string> replaced; // file names in the data folder
    std::uintmax_t handled = 0;        // 0: the log is left alone
    std::string fingerprint;
    bool tailSaved = false;
};

// Bytes [from, from + count) of a file, fewer at its end.
std::string ReadRange(const fs::path& path, std::uintmax_t from, std::uintmax_t count) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(path, 0, "cannot be opened" + SystemReason());
    in.seekg(static_cast<std::streamoff>(from));
    std::string bytes;
    if (!in)
        return bytes;
    constexpr std::size_t kBlock = 1 << 16;
    char buffer[kBlock];
    while (count > 0 && in) {
        in.read(buffer, static_cast<std::streamsize>(std::min<std::uintmax_t>(count, kBlock)));
        auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0)
            break;
        bytes.append(buffer, got);
        count -= got;
    }
    if (in.bad())
        throw Error(path, 0, "could not be read" + SystemReason());
    return bytes;
}

std::uintmax_t SizeOf(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// Identifies the handled part of the log by its length, its first bytes and
// its last bytes, so that a completed emptying is never done twice.
std::string Fingerprint(const fs::path& log, std::uintmax_t handled) {
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&](std::string_view bytes) {
        for (unsigned char c : bytes) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
    };
    mix(std::to_string(handled));
    mix(ReadRange(log, 0, std::min<std::uintmax_t>(handled, kFingerprintSpan)));
    std::uintmax_t lastFrom = handled > kFingerprintSpan ? handled - kFingerprintSpan : 0;
    mix(ReadRange(log, lastFrom, handled - lastFrom));
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool StillHoldsHandledLines(const fs::path& log, const Journal& journal) {
    return SizeOf(log) >= journal.handled && Fingerprint(log, journal.handled) == journal.fingerprint;
}

void WriteJournal(const CharacterFiles& files, const Journal& journal) {
    RecordWriter records;
    records.Text(kJournalTag).Text("1").EndRecord();
    for (const auto& name : journal.replaced)
        records.Text("replace").Text(name).EndRecord();
    if (journal.handled > 0)
        records.Text("trim")
            .Text(PlainText(static_cast<double>(journal.handled)))
            .Text(journal.fingerprint)
            .EndRecord();
    if (journal.tailSaved)
        records.Text("tail").Text("saved").EndRecord();
    ReplaceFile(files.journal, records.bytes());
}

Journal ReadJournal(const fs::path& path) {
    const std::string bytes = ReadWholeFile(path);
    FieldReader reader(bytes, path);
    if (reader.AtEnd() || reader.Text() != kJournalTag)
        throw Error(path, 1, "is not a journal of this program");
    reader.Text();
    Journal journal;
    while (!reader.AtEnd()) {
        const std::string kind = reader.Text();
        if (kind == "replace") {
            journal.replaced.push_back(reader.Text());
        } else if (kind == "trim") {
            journal.handled = static_cast<std::uintmax_t>(ValOf(reader.Text()));
            journal.fingerprint = reader.Text();
        } else if (kind == "tail") {
            reader.Text();
            journal.tailSaved = true;
        } else {
            throw Error(path, reader.line(), "holds an unknown record \"" + kind + "\"");
        }
    }
    return journal;
}

// Rewrites the log in place, since the game may hold it open for appending:
// renaming another file over it would send the game's next lines to a file
// nobody reads. Lines the game appends while we work must not be lost, so
// the last read, the emptying and the writing back follow each other at once,
// and our writes go to the end of the file, after any line the game got in.
void RewriteLog(const fs::path& log, std::string rest, std::uintmax_t readUpTo) {
    errno = 0;
    FilePtr appender = OpenFile(log, "ab");
    std::ifstream reader(log, std::ios::binary);
    if (!appender || !reader)
        throw Error(log, 0, "cannot be emptied" + SystemReason());
    // Shrinking a file another program appends to loses whatever it writes
    // between our last read and the shrinking, and no portable call avoids
    // that. The game writes a line now and then, so empty the log right after
    // we have seen it write one (its next line is then furthest away), or once
    // it has been quiet for a while.
    constexpr auto kQuietEnough = std::chrono::milliseconds(100);
    constexpr auto kLongestWait = std::chrono::seconds(2);
    const auto start = std::chrono::steady_clock::now();
    std::error_code ec;
    while (true) {
        reader.clear();
        reader.seekg(static_cast<std::streamoff>(readUpTo));
        bool grew = false;
        char buffer[1 << 16];
        while (reader.read(buffer, sizeof buffer) || reader.gcount() > 0) {
            rest.append(buffer, static_cast<std::size_t>(reader.gcount()));
            readUpTo += static_cast<std::uintmax_t>(reader.gcount());
            grew = true;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        const std::uintmax_t size = fs::file_size(log, ec);
        // A log that can no longer be measured, or one written to without a
        // pause, is not waited on any longer.
        if (ec || waited >= kLongestWait || (size == readUpTo && (grew || waited >= kQuietEnough)))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FaultPoint("emptying the log");
    fs::resize_file(log, 0, ec);
    if (ec)
        throw Error(log, 0, "cannot be emptied: " + ec.message());
    bool ok = true;
    if (!rest.empty()) {
        FaultPoint("writing back the rest of the log");
        ok = std::fwrite(rest.data(), 1, rest.size(), appender.get()) == rest.size();
    }
    ok = std::fclose(appender.release()) == 0 && ok;
    if (!ok)
        throw Error(log, 0, "could not be rewritten" + SystemReason());
}

void EmptyHandledLines(const CharacterFiles& files, Journal& journal) {
    if (journal.handled == 0)
        return;
    if (StillHoldsHandledLines(files.log, journal)) {
        // Keep the rest (an unfinished last line, lines the game wrote since)
        // in a file of its own first, so a crash while the log is rewritten
        // loses none of it.
        std::string rest = ReadRange(files.log, journal.handled, UINTMAX_MAX);
        ReplaceFile(files.journalTail, rest);
        journal.tailSaved = true;
        WriteJournal(files, journal);
        const std::uintmax_t readUpTo = journal.handled + rest.size();
        RewriteLog(files.log, std::move(rest), readUpTo);
    } else if (journal.tailSaved) {
        // Stopped while the log was rewritten: put the kept rest back before
        // whatever the game has written since.
        std::error_code ec;
        if (fs::exists(files.journalTail, ec)) {
            const std::string rest = ReadWholeFile(files.journalTail);
            const std::string now = ReadWholeFile(files.log);
            if (!std::string_view(now).starts_with(rest))
                RewriteLog(files.log, rest + now, now.size());
        }
    }
    // Otherwise the log was emptied already, or changed by someone else: leave it.
}

} // namespace

bool FinishInterruptedRun(const CharacterFiles& files) {
    std::error_code ec;
    if (!fs::exists(files.journal, ec))
        return false;
    Journal journal = ReadJournal(files.journal);
    // Only the character's own outputs are ever replaced, whatever a damaged
    // or foreign journal may name.
    const std::vector<fs::path> known = RunOutputFiles(files);
    for (const auto& name : journal.replaced) {
        const auto match =
            std::find_if(known.begin(), known.end(), [&](const fs::path& path) { return path.filename() == name; });
        if (match == known.end())
            throw Error(files.journal, 0, "names a file that is not this character's: \"" + name + "\"");
        const fs::path& target = *match;
        if (fs::exists(TemporaryFor(target), ec))
            RenameOver(TemporaryFor(target), target);
    }
    EmptyHandledLines(files, journal);
    RemoveFile(files.journalTail);
    RemoveFile(files.journal);
    return true;
}

void CommitRun(const CharacterFiles& files, const std::vector<RunOutput>& outputs,
               std::optional<std::uintmax_t> handledLogBytes) {
    PrepareCommit(files, outputs, handledLogBytes);
    FinishInterruptedRun(files);
}

void PrepareCommit(const CharacterFiles& files, const std::vector<RunOutput>& outputs,
                   std::optional<std::uintmax_t> handledLogBytes) {
    Journal journal;
    try {
        for (const auto& output : outputs) {
            WriteWholeFile(TemporaryFor(output.target), output.bytes);
            journal.replaced.push_back(output.target.filename().string());
        }
    } catch (...) {
        // A full disk: nothing was replaced yet; leave no temporary files behind.
        std::error_code ignored;
        for (const auto& output : outputs)
            fs::remove(TemporaryFor(output.target), ignored);
        throw;
    }
    if (handledLogBytes && *handledLogBytes > 0) {
        journal.handled = *handledLogBytes;
        journal.fingerprint = Fingerprint(files.log, journal.handled);
    }
    WriteJournal(files, journal);
}

} // namespace tabrinth
