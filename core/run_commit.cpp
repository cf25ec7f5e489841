#include "core/run_commit.h"

#include "core/log_stream.h"
#include "text/error.h"
#include "text/fault_points.h"
#include "text/file_names.h"
#include "text/files.h"
#include "text/fingerprint.h"
#include "text/numbers.h"
#include "text/path_text.h"
#include "text/records.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalTag = "tabrinth-journal";
constexpr std::size_t kBlock = 1 << 20;

// An emptying the journal promises: the log (named relative to the game
// folder) loses its first `handled` bytes, but only while it is still the
// file that was read and still holds those bytes.
struct PendingTrim {
    std::string log;
    std::uintmax_t handled = 0;
    std::string fingerprint;
    std::optional<platform::FileIdentity> identity;
};

// An emptying under way. The log's rest (what followed the handled bytes)
// was saved in a tail file (slot 1 or 2), whose first `length` bytes are the
// rest as it was when the journal was written. Until the log is emptied it
// still holds its first preSize bytes (preFingerprint); once it was emptied
// the whole tail file is its rest, and the log holds a beginning of it
// followed by whatever the game wrote since.
struct SavedRest {
    std::string log;
    int slot = 1;
    std::uintmax_t length = 0;
    std::uintmax_t preSize = 0;
    std::string preFingerprint;
};

struct Journal {
    std::vector<std::string> replaced;       // file names in the data folder
    std::optional<std::uintmax_t> historyAt; // append the pending history there
    std::vector<PendingTrim> trims;
    std::optional<SavedRest> rest;
};

void Note(std::vector<std::string>* notes, const fs::path& file, const std::string& text) {
    if (notes)
        notes->push_back(file.string() + ": " + text);
}

std::string Whole(std::uintmax_t value) { return std::to_string(value); }

std::uintmax_t WholeField(FieldReader& reader) { return reader.WholeNumber(); }

} // namespace

// "eqlog_48_Bob.txt" or "Logs/eqlog_Bob_xegony.txt".
std::string RelativeLogName(const CharacterFiles& files, const fs::path& log) {
    const fs::path relative = log.lexically_normal().lexically_relative(files.eqDirectory.lexically_normal());
    std::string name;
    for (const auto& part : relative)
        name += (name.empty() ? "" : "/") + FileNameText(part);
    return name;
}

namespace {

// The log a journal names, once it is sure to be one of the character's own
// logs in the game folder or its Logs folder: a damaged or crafted journal
// can empty nothing else.
fs::path LogNamed(const CharacterFiles& files, const std::string& name, const fs::path& journal) {
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t slash = name.find('/', from);
        parts.push_back(name.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    bool ok = parts.size() <= 2 && IsLogOfCharacter(files, parts.back()) &&
              parts.back().find_first_of("\\:") == std::string::npos;
    if (ok && parts.size() == 2) {
        ok = FoldedName(parts.front()) == "logs";
    }
    if (!ok)
        throw Error(journal, 0, "names a log that is not this character's: \"" + name + "\"");
    fs::path log = files.eqDirectory;
    for (const std::string& part : parts)
        log /= PathFromText(part);
    return log;
}

void WriteJournal(const CharacterFiles& files, const Journal& journal,
                  const std::function<void()>& renamed = nullptr) {
    RecordWriter records;
    records.Text(kJournalTag).Text("2").EndRecord();
    for (const auto& name : journal.replaced)
        records.Text("replace").Text(name).EndRecord();
    if (journal.historyAt)
        records.Text("append").Text(FileNameText(files.history.filename())).Text(Whole(*journal.historyAt)).EndRecord();
    for (const auto& trim : journal.trims)
        records.Text("log")
            .Text(trim.log)
            .Text(Whole(trim.handled))
            .Text(trim.fingerprint)
            .Text(trim.identity ? Whole(trim.identity->device) : "")
            .Text(trim.identity ? Whole(trim.identity->index) : "")
            .EndRecord();
    if (const auto& rest = journal.rest) {
        records.Text("rest")
            .Text(rest->log)
            .Text(Whole(static_cast<std::uintmax_t>(rest->slot)))
            .Text(Whole(rest->length))
            .Text(Whole(rest->preSize))
            .Text(rest->preFingerprint)
            .EndRecord();
    }
    WriteWholeFile(TemporaryFor(files.journal), records.bytes());
    RenameOver(TemporaryFor(files.journal), files.journal);
    if (renamed)
        renamed();
    FlushFolderOf(files.journal);
}

Journal ReadJournal(const CharacterFiles& files) {
    const fs::path& path = files.journal;
    const std::string bytes = ReadWholeFile(path);
    FieldReader reader(bytes, path);
    if (reader.AtEnd() || reader.Text() != kJournalTag)
        throw Error(path, 1, "is not a journal of this program");
    const std::string version = reader.Text();
    Journal journal;
    while (!reader.AtEnd()) {
        const std::string kind = reader.Text();
        if (kind == "replace") {
            journal.replaced.push_back(reader.Text());
        } else if (kind == "append") {
            const std::string name = reader.Text();
            if (name != FileNameText(files.history.filename()))
                throw Error(path, reader.line(),
                            "appends to a file that is not this character's history: \"" + name + "\"");
            journal.historyAt = WholeField(reader);
        } else if (kind == "log") {
            PendingTrim trim;
            trim.log = reader.Text();
            trim.handled = WholeField(reader);
            trim.fingerprint = reader.Text();
            const std::string device = reader.Text();
            const std::string index = reader.Text();
            if (!device.empty() || !index.empty())
                trim.identity = platform::FileIdentity{FieldReader::WholeNumber(device, reader),
                                                       FieldReader::WholeNumber(index, reader)};
            journal.trims.push_back(std::move(trim));
        } else if (kind == "rest") {
            SavedRest rest;
            rest.log = reader.Text();
            const std::uintmax_t slot = WholeField(reader);
            if (slot != 1 && slot != 2)
                throw Error(path, reader.line(), "names no tail file");
            rest.slot = static_cast<int>(slot);
            rest.length = WholeField(reader);
            rest.preSize = WholeField(reader);
            rest.preFingerprint = reader.Text();
            journal.rest = std::move(rest);
        } else if (kind == "trim" && version == "1") {
            // An earlier version's journal: the log the character was found by.
            PendingTrim trim;
            trim.log = RelativeLogName(files, files.log);
            trim.handled = WholeField(reader);
            trim.fingerprint = reader.Text();
            journal.trims.push_back(std::move(trim));
        } else if (kind == "tail" && version == "1" && journal.trims.size() == 1) {
            // Its tail file held the rest as it was when it was saved; while
            // the log still holds its handled bytes, the rest is in the log.
            reader.Text();
            const PendingTrim& trim = journal.trims.front();
            journal.rest = SavedRest{trim.log, 1, 0, trim.handled, trim.fingerprint};
        } else {
            throw Error(path, reader.line(), "holds an unknown record \"" + kind + "\"");
        }
    }
    for (const auto& trim : journal.trims)
        LogNamed(files, trim.log, path);
    if (journal.rest)
        LogNamed(files, journal.rest->log, path);
    return journal;
}

} // namespace

std::string FingerprintOfFile(NativeFile& file, const fs::path& path, std::uintmax_t length) {
    const auto headSize = static_cast<std::size_t>(std::min<std::uintmax_t>(length, kFingerprintSpan));
    const std::uintmax_t tailFrom = length > kFingerprintSpan ? length - kFingerprintSpan : 0;
    return LogFingerprint(length, ReadRange(file, path, 0, headSize),
                          ReadRange(file, path, tailFrom, static_cast<std::size_t>(length - tailFrom)));
}

namespace {

std::uintmax_t SizeOf(const NativeFile& file, const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = file.Size(ec);
    if (ec)
        throw Error(path, 0, "cannot be measured" + Reason(ec));
    return size;
}

// Appends bytes [from, to) of one file to another, a block at a time, so that
// memory stays small whatever their number.
void CopyRange(NativeFile& source, const fs::path& sourcePath, std::uintmax_t from, std::uintmax_t to,
               NativeFile& target, const fs::path& targetPath, const char* what) {
    std::unique_ptr<char[]> block(new char[kBlock]);
    while (from < to) {
        std::error_code ec;
        const std::size_t got =
            source.ReadAt(from, block.get(), static_cast<std::size_t>(std::min<std::uintmax_t>(kBlock, to - from)), ec);
        if (ec)
            throw Error(sourcePath, 0, "could not be read" + Reason(ec));
        if (got == 0)
            break; // it shrank meanwhile
        WriteOrThrow(target, targetPath, {block.get(), got}, what);
        from += got;
    }
}

// How many bytes a's bytes from aFrom on and b's from bFrom on have in common
// at their start.
std::uintmax_t CommonStart(NativeFile& a, const fs::path& aPath, std::uintmax_t aFrom, NativeFile& b,
                           const fs::path& bPath, std::uintmax_t bFrom) {
    std::uintmax_t common = 0;
    while (true) {
        const std::string left = ReadRange(a, aPath, aFrom + common, kBlock);
        const std::string right = ReadRange(b, bPath, bFrom + common, kBlock);
        const std::size_t both = std::min(left.size(), right.size());
        const auto mismatch =
            std::mismatch(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(both), right.begin());
        const auto same = static_cast<std::size_t>(mismatch.first - left.begin());
        common += same;
        if (same < kBlock)
            return common;
    }
}

// Shrinking a file another program appends to loses whatever it writes
// between our last read and the shrinking, and no portable call avoids that.
// The game writes a line now and then: when the log was written to just now,
// wait until it has been quiet for a while, or until we see it write (its
// next line is then furthest away).
QuietWait quietWait;

void WaitForAQuietMoment(const NativeFile& log, const fs::path& path) {
    const auto kQuietEnough = quietWait.quietEnough;
    const auto kLongestWait = quietWait.longest;
    if (kLongestWait.count() == 0 || platform::SinceLastWrite(path) >= kQuietEnough)
        return;
    std::error_code ec;
    const std::uintmax_t size = log.Size(ec);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kLongestWait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (log.Size(ec) != size || ec || platform::SinceLastWrite(path) >= kQuietEnough)
            return;
    }
}

NativeFile OpenLogForRewriting(const fs::path& log) {
    std::error_code ec;
    NativeFile file = NativeFile::Open(log, OpenMode::ReadWrite, ec);
    if (!file && ec == std::errc::no_such_file_or_directory) {
        // Gone since the crash: made anew with its rest, so no line is lost.
        OpenOrThrow(log, OpenMode::Append, "created");
        file = NativeFile::Open(log, OpenMode::ReadWrite, ec);
    }
    if (ec == std::errc::invalid_argument)
        throw Error(log, 0, "is not a regular file");
    if (!file)
        throw Error(log, 0, "cannot be emptied" + Reason(ec));
    return file;
}

// A fingerprint of every byte, for the small logs a recovery rewrites: a
// rewrite that was stopped must never be taken for one not yet begun.
std::string FullFingerprint(NativeFile& file, const fs::path& path, std::uintmax_t length) {
    Fingerprint hash;
    for (std::uintmax_t at = 0; at < length;) {
        const std::string block =
            ReadRange(file, path, at, static_cast<std::size_t>(std::min<std::uintmax_t>(kBlock, length - at)));
        if (block.empty())
            break;
        hash.Mix(block);
        at += block.size();
    }
    return "full:" + std::to_string(length) + ":" + std::to_string(hash.Value());
}

bool StillHolds(NativeFile& file, const fs::path& path, std::uintmax_t size, const std::string& fingerprint) {
    if (SizeOf(file, path) < size)
        return false;
    if (fingerprint.starts_with("full:"))
        return FullFingerprint(file, path, size) == fingerprint;
    return FingerprintOfFile(file, path, size) == fingerprint;
}

// Where the log's own beginning of its rest ends. The game starts each line
// with "[", so a log that goes on with one after the common bytes holds the
// game's line there; otherwise the common bytes may reach into a line of
// the game's that merely starts as ours does (the same date and hour), and
// the cut goes back to the start of our line.
std::uintmax_t EndOfRestInLog(NativeFile& log, const fs::path& logPath, NativeFile& tail, const fs::path& tailPath,
                              std::uintmax_t common) {
    const std::string next = ReadRange(log, logPath, common, 1);
    if (next == "[")
        return common;
    std::uintmax_t at = common;
    while (at > 0) {
        const std::uintmax_t from = at > kBlock ? at - kBlock : 0;
        const std::string block = ReadRange(tail, tailPath, from, static_cast<std::size_t>(at - from));
        const std::size_t newline = block.rfind('\n');
        if (newline != std::string::npos)
            return from + newline + 1;
        at = from;
    }
    return 0;
}

// Gives the log its rest back after the emptying the journal's rest record
// describes, from wherever a crash stopped it. Every step can be done again.
void CompleteRewrite(const CharacterFiles& files, Journal& journal, std::vector<std::string>* notes) {
    auto slotPath = [&](int slot) { return slot == 1 ? files.journalTail : files.journalTail2; };
    while (true) {
        SavedRest& rest = *journal.rest;
        const fs::path log = LogNamed(files, rest.log, files.journal);
        const fs::path tailPath = slotPath(rest.slot);
        NativeFile file = OpenLogForRewriting(log);
        std::error_code missing;
        if (!fs::exists(tailPath, missing)) {
            // The saved rest is gone (a cleaner, a hand). While the log was
            // not emptied yet it still holds the rest: save it again from
            // there. Once it was emptied, the log is left as it stands.
            if (!StillHolds(file, log, rest.preSize, rest.preFingerprint)) {
                Note(notes, tailPath,
                     "is missing, and with it the end of the log it kept; the log was left as it stands");
                return;
            }
            NativeFile again = OpenOrThrow(tailPath, OpenMode::Create, "created");
            CopyRange(file, log, rest.preSize - rest.length, rest.preSize, again, tailPath,
                      "saving the rest of the log");
            FlushOrThrow(again, tailPath);
        }
        NativeFile tail = OpenOrThrow(tailPath, OpenMode::ReadWrite, "opened", Links::Refuse);

        if (StillHolds(file, log, rest.preSize, rest.preFingerprint)) {
            // Not emptied yet. What the game wrote since the rest was saved
            // joins it, and is on the disk before the log is emptied.
            std::error_code ec;
            if (SizeOf(tail, tailPath) != rest.length) {
                FaultPoint("trimming the saved rest of the log");
                tail.Truncate(rest.length, ec);
                if (ec)
                    throw Error(tailPath, 0, "could not be written" + Reason(ec));
            }
            WaitForAQuietMoment(file, log);
            std::uintmax_t from = rest.preSize;
            for (int round = 0; round < 20; ++round) {
                const std::uintmax_t size = SizeOf(file, log);
                if (size <= from)
                    break;
                CopyRange(file, log, from, size, tail, tailPath, "saving the rest of the log");
                FlushOrThrow(tail, tailPath);
                from = size;
            }
            FaultPoint("emptying the log");
            file.Truncate(0, ec);
            if (ec)
                throw Error(log, 0, "cannot be emptied" + Reason(ec));
            CopyRange(tail, tailPath, 0, SizeOf(tail, tailPath), file, log, "writing back the rest of the log");
            FlushOrThrow(file, log);
            return;
        }
        // Emptied already: the log starts with part of its rest (all of it
        // when the writing back was done), then whatever the game wrote since.
        const std::uintmax_t tailSize = SizeOf(tail, tailPath);
        const std::uintmax_t logSize = SizeOf(file, log);
        const std::uintmax_t common = CommonStart(file, log, 0, tail, tailPath, 0);
        if (common == tailSize)
            return;
        if (common == logSize) {
            // Stopped while writing back, and nothing written since: the
            // rest of the rest follows.
            CopyRange(tail, tailPath, common, tailSize, file, log, "writing back the rest of the log");
            FlushOrThrow(file, log);
            return;
        }
        // The game wrote after part of the rest: the log is rewritten as the
        // whole rest followed by the game's lines, put together in the other
        // tail file first, as an emptying of its own.
        const std::uintmax_t cut = EndOfRestInLog(file, log, tail, tailPath, common);
        const int other = 3 - rest.slot;
        NativeFile next = OpenOrThrow(slotPath(other), OpenMode::Create, "created");
        CopyRange(tail, tailPath, 0, tailSize, next, slotPath(other), "saving the rest of the log");
        CopyRange(file, log, cut, logSize, next, slotPath(other), "saving the rest of the log");
        FlushOrThrow(next, slotPath(other));
        journal.rest =
            SavedRest{rest.log, other, tailSize + logSize - cut, logSize, FullFingerprint(file, log, logSize)};
        WriteJournal(files, journal);
    }
}

// The run's history records go after the history as it was when the run
// began; whatever a crash left of an earlier try is cut off first.
void AppendPendingHistory(const CharacterFiles& files, std::uintmax_t historyAt) {
    RequireRegularOrMissing(files.history);
    { OpenOrThrow(files.history, OpenMode::Append, "created"); }
    NativeFile history = OpenOrThrow(files.history, OpenMode::ReadWrite, "opened for appending", Links::Refuse);
    NativeFile pending = OpenOrThrow(files.historyPending, OpenMode::Read, "opened");
    std::error_code ec;
    if (SizeOf(history, files.history) > historyAt) {
        FaultPoint("cutting the history back");
        history.Truncate(historyAt, ec);
        if (ec)
            throw Error(files.history, 0, "could not be written" + Reason(ec));
    }
    CopyRange(pending, files.historyPending, 0, SizeOf(pending, files.historyPending), history, files.history,
              "appending to the history");
    FlushOrThrow(history, files.history);
    pending.Close(ec);
    RemoveFile(files.historyPending);
}

enum class TrimOutcome { Done, LeftAlone, Kept };

TrimOutcome CompleteTrim(const CharacterFiles& files, Journal& journal, const PendingTrim& trim,
                         std::vector<std::string>* notes) {
    const bool started = journal.rest && journal.rest->log == trim.log;
    if (!started) {
        const fs::path log = LogNamed(files, trim.log, files.journal);
        const auto identity = platform::IdentityOf(log);
        if (!identity) {
            Note(notes, log,
                 "is missing; the lines the last run counted will be taken out of it when it is back, "
                 "before they could be counted again");
            return TrimOutcome::Kept;
        }
        if (trim.identity && *identity != *trim.identity) {
            Note(notes, log, "was replaced by another file while it was read; that file was left as it is");
            return TrimOutcome::LeftAlone;
        }
        std::error_code ec;
        NativeFile file = NativeFile::Open(log, OpenMode::ReadWrite, ec);
        if (!file) {
            Note(notes, log,
                 "cannot be emptied now" + Reason(ec) +
                     "; the lines the last run counted will be taken out of it by a later run");
            return TrimOutcome::Kept;
        }
        const std::uintmax_t size = SizeOf(file, log);
        // Emptied already (the crash came after that), or by someone else.
        if (size < trim.handled || FingerprintOfFile(file, log, trim.handled) != trim.fingerprint)
            return TrimOutcome::LeftAlone;
        // The rest (an unfinished last line, lines the game wrote since) is
        // saved to the disk, and the journal says so, before the log is
        // emptied.
        const std::uintmax_t preSize = size;
        NativeFile tail = OpenOrThrow(files.journalTail, OpenMode::Create, "created");
        CopyRange(file, log, trim.handled, preSize, tail, files.journalTail, "saving the rest of the log");
        FlushOrThrow(tail, files.journalTail);
        tail.Close(ec);
        journal.rest = SavedRest{trim.log, 1, preSize - trim.handled, preSize, FingerprintOfFile(file, log, preSize)};
        WriteJournal(files, journal);
    }
    CompleteRewrite(files, journal, notes);
    return TrimOutcome::Done;
}

} // namespace

void SetQuietWait(QuietWait wait) { quietWait = wait; }

LogTrim TrimOfLogAsItIs(const fs::path& log, std::uintmax_t handled) {
    NativeFile file = OpenOrThrow(log, OpenMode::Read, "opened");
    std::error_code ec;
    LogTrim trim{log, handled, FingerprintOfFile(file, log, handled), std::nullopt};
    const platform::FileIdentity identity = file.Identity(ec);
    if (!ec)
        trim.identity = identity;
    return trim;
}

bool FinishInterruptedRun(const CharacterFiles& files, std::vector<std::string>* notes) {
    RequireRegularOrMissing(files.journal);
    RequireRegularOrMissing(files.journalTail);
    RequireRegularOrMissing(files.journalTail2);
    RequireRegularOrMissing(files.historyPending);
    std::error_code ec;
    if (!fs::exists(files.journal, ec))
        return false;
    Journal journal = ReadJournal(files);
    // Only the character's own outputs are ever replaced, whatever a damaged
    // or foreign journal may name.
    const std::vector<fs::path> known = RunOutputFiles(files);
    std::vector<fs::path> targets;
    for (const auto& name : journal.replaced) {
        const auto match = std::find_if(known.begin(), known.end(),
                                        [&](const fs::path& path) { return path.filename() == TextPath(name); });
        if (match == known.end())
            throw Error(files.journal, 0, "names a file that is not this character's: \"" + name + "\"");
        targets.push_back(*match);
    }
    bool renamed = false;
    for (const fs::path& target : targets) {
        if (fs::exists(TemporaryFor(target), ec)) {
            RenameOver(TemporaryFor(target), target);
            renamed = true;
        }
    }
    if (journal.historyAt && fs::exists(files.historyPending, ec)) {
        AppendPendingHistory(files, *journal.historyAt);
        renamed = true; // the pending file goes too
    }
    if (renamed)
        FlushFolderOf(files.journal);

    // The emptying a crash stopped half-way comes first: the tail file holds
    // its rest, which no other emptying may overwrite.
    std::vector<PendingTrim> trims = journal.trims;
    if (journal.rest) {
        const std::string& started = journal.rest->log;
        auto first = std::find_if(trims.begin(), trims.end(), [&](const PendingTrim& t) { return t.log == started; });
        if (first == trims.end())
            trims.insert(trims.begin(), PendingTrim{started, 0, {}, std::nullopt});
        else
            std::rotate(trims.begin(), first, first + 1);
    }
    std::vector<PendingTrim> kept;
    for (const PendingTrim& trim : trims) {
        if (CompleteTrim(files, journal, trim, notes) == TrimOutcome::Kept)
            kept.push_back(trim);
        else if (journal.rest && journal.rest->log == trim.log)
            journal.rest.reset();
    }
    if (kept.empty()) {
        RemoveFile(files.journal);
    } else {
        // Only the emptyings that wait are left to do: the replacements and
        // the history were done, and must not be done again over the
        // leftovers of a later run that a crash stops before its commit.
        journal.replaced.clear();
        journal.historyAt.reset();
        journal.trims = kept;
        journal.rest.reset();
        WriteJournal(files, journal);
    }
    RemoveFile(files.journalTail);
    RemoveFile(files.journalTail2);
    FlushFolderOf(files.journal);
    return true;
}

std::optional<LogTrim> PendingTrimOf(const CharacterFiles& files, const fs::path& log) {
    std::error_code ec;
    if (!fs::exists(files.journal, ec))
        return std::nullopt;
    const Journal journal = ReadJournal(files);
    const std::string name = RelativeLogName(files, log);
    for (const PendingTrim& trim : journal.trims)
        if (trim.log == name)
            return LogTrim{log, trim.handled, trim.fingerprint, trim.identity};
    return std::nullopt;
}

void CommitRun(const CharacterFiles& files, const std::vector<RunOutput>& outputs, std::optional<LogTrim> trim,
               std::vector<std::string>* notes) {
    PrepareCommit(files, outputs, std::move(trim));
    FinishInterruptedRun(files, notes);
}

void PrepareCommit(const CharacterFiles& files, const std::vector<RunOutput>& outputs, std::optional<LogTrim> trim,
                   std::optional<HistoryAppend> history, const std::function<void()>& committed) {
    Journal journal;
    if (history)
        journal.historyAt = history->historyAt;
    std::error_code ec;
    if (fs::exists(files.journal, ec))
        journal.trims = ReadJournal(files).trims; // emptyings that wait for their logs
    try {
        for (const auto& output : outputs) {
            WriteWholeFile(TemporaryFor(output.target), output.bytes);
            journal.replaced.push_back(PathText(output.target.filename()));
        }
    } catch (...) {
        // A full disk: nothing was replaced yet; leave no temporary files behind.
        std::error_code ignored;
        for (const auto& output : outputs)
            fs::remove(TemporaryFor(output.target), ignored);
        throw;
    }
    if (trim && trim->handled > 0)
        journal.trims.push_back({RelativeLogName(files, trim->log), trim->handled, trim->fingerprint, trim->identity});
    // From the rename on, the run is committed: recovery completes it, so
    // nothing it made may be undone any more, even when flushing the folder
    // fails after it.
    WriteJournal(files, journal, committed);
}

} // namespace tabrinth
