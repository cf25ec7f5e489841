#include "core/generate_run.h"

#include "core/character_files.h"
#include "core/line_handlers.h"
#include "core/log_stream.h"
#include "core/sheet_data.h"
#include "core/statistics_files.h"
#include "report/sheet_report.h"
#include "text/byte_words.h"
#include "text/error.h"
#include "text/files.h"
#include "text/numbers.h"
#include "text/report_line.h"
#include "text/stamps.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

std::string ProgressCaption(int percent) {
    return "LOADING, PLEASE WAIT... (" + TrimText(percent) + "%)";
}

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
    std::wstring wideMode(mode, mode + std::strlen(mode));
    return FilePtr(_wfopen(path.c_str(), wideMode.c_str()));
#else
    return FilePtr(std::fopen(path.c_str(), mode));
#endif
}

std::string SystemReason() { return errno ? std::string(": ") + std::strerror(errno) : std::string(); }

// "---------- 02/04/24 00:41:04 ----------"
std::string BackupHeader(const Clock& clock) {
    ClockTexts now = clock.Now();
    return "---------- " + now.date + " " + now.time + " ----------\r\n";
}

std::string ReadIfPresent(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec) ? ReadWholeFile(path) : std::string();
}

// Which handlers a line can concern, one bit each.
enum HandlerBit : unsigned {
    kLoginBit = 1u << 0,
    kKillBit = 1u << 1,
    kSlainByBit = 1u << 2,
    kDiedBit = 1u << 3,
    kFactionBit = 1u << 4,
    kSkillUpBit = 1u << 5,
    kZoneBit = 1u << 6,
    kLevelGainedBit = 1u << 7,
    kLevelLostBit = 1u << 8,
    kFishBit = 1u << 9,
};

struct Phrase {
    std::string_view text;
    unsigned handler;
    std::uint64_t head;
};
constexpr Phrase MakePhrase(std::string_view text, unsigned handler) {
    return {text, handler, WordOf(text)};
}

// The phrase each handler looks for (both wordings of a level gain). A
// handler acts only when its phrase stands in the columns where a phrase
// counts, so a line holding none of them there cannot concern it; the
// handler still applies its own rules to the lines that can.
constexpr Phrase kPhrases[] = {
    MakePhrase("Welcome to EverQuest!", kLoginBit),
    MakePhrase("You have slain ", kKillBit),
    MakePhrase("You have been slain by ", kSlainByBit),
    MakePhrase("You died.", kDiedBit),
    MakePhrase("Your faction standing with ", kFactionBit),
    MakePhrase("You have become better at ", kSkillUpBit),
    MakePhrase("You have entered ", kZoneBit),
    MakePhrase("You raise a level! Welcome to level ", kLevelGainedBit),
    MakePhrase("You have gained a level! Welcome to level ", kLevelGainedBit),
    MakePhrase("You LOST a level! You are now level ", kLevelLostBit),
    MakePhrase("You caught a fish!", kFishBit),
};

// A phrase counts only when it starts in columns 21 to 29.
constexpr std::size_t kFirstStart = 20;
constexpr std::size_t kLastStart = 28;
constexpr std::size_t kShortestPhrase = 9;

constexpr bool PhrasesFitTheScan() {
    for (const Phrase& phrase : kPhrases)
        if (phrase.text.size() < kShortestPhrase || (phrase.text[0] != 'Y' && phrase.text[0] != 'W'))
            return false;
    return true;
}
static_assert(PhrasesFitTheScan(), "the scan below looks for phrases of 9 bytes or more starting with Y or W");

// The handlers whose phrase starts at byte i of the line.
unsigned HandlersAt(std::string_view line, std::size_t i) {
    const std::uint64_t head = LoadWord(line.data() + i);
    const std::string_view rest = line.substr(i);
    unsigned handlers = 0;
    for (const Phrase& phrase : kPhrases)
        if (head == phrase.head && rest.starts_with(phrase.text))
            handlers |= phrase.handler;
    return handlers;
}

// The first eight bytes of the phrases, each once ("You have " starts five).
constexpr std::size_t CountHeads() {
    std::size_t count = 0;
    for (std::size_t i = 0; i < std::size(kPhrases); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j)
            seen = seen || kPhrases[j].head == kPhrases[i].head;
        count += seen ? 0 : 1;
    }
    return count;
}
constexpr auto kHeads = [] {
    std::array<std::uint64_t, CountHeads()> heads{};
    std::size_t count = 0;
    for (const Phrase& phrase : kPhrases) {
        bool seen = false;
        for (std::size_t j = 0; j < count; ++j)
            seen = seen || heads[j] == phrase.head;
        if (!seen)
            heads[count++] = phrase.head;
    }
    return heads;
}();

// Whether eight bytes are the first eight of some phrase, without a branch.
bool AnyPhraseHead(std::uint64_t head) {
    bool any = false;
    for (std::uint64_t phraseHead : kHeads)
        any |= head == phraseHead;
    return any;
}

bool MayStartPhrase(char c) {
    return c == 'Y' || c == 'W';
}

// The handlers whose phrase stands somewhere in the counting columns.
unsigned HandlersFor(std::string_view line) {
    if (line.size() < kFirstStart + kShortestPhrase)
        return 0;
    unsigned handlers = 0;
    if (line.size() >= kLastStart + kShortestPhrase) {
        // With the usual stamp, columns 21 to 27 hold its end (" 2002] ")
        // and the message starts in column 28. Whether it starts with a Y is
        // anybody's guess, so columns 28 and 29 are tested against the first
        // eight bytes of the phrases without a branch on their letters; only
        // a line that may hold a phrase is looked at closely.
        const std::uint64_t word = LoadWord(line.data() + kFirstStart); // columns 21 to 28
        std::uint64_t starts = BytesEqual(word, 'Y') | BytesEqual(word, 'W');
        constexpr std::uint64_t kColumns21To27 = (std::uint64_t{1} << 56) - 1;
        const bool mayHoldPhrase = ((starts & kColumns21To27) != 0) |
                                   AnyPhraseHead(LoadWord(line.data() + kLastStart - 1)) |
                                   AnyPhraseHead(LoadWord(line.data() + kLastStart));
        if (!mayHoldPhrase)
            return 0;
        for (; starts != 0; starts &= starts - 1)
            handlers |= HandlersAt(line, kFirstStart + static_cast<std::size_t>(std::countr_zero(starts)) / 8);
        if (MayStartPhrase(line[kLastStart]))
            handlers |= HandlersAt(line, kLastStart);
    } else {
        for (std::size_t i = kFirstStart; i + kShortestPhrase <= line.size(); ++i)
            if (MayStartPhrase(line[i]))
                handlers |= HandlersAt(line, i);
    }
    return handlers;
}

// floor(units / 76.95) for units that only grow, without a division per
// line: the percent is worked out again only once units reach the least
// value that gives the next one, found with the very same arithmetic.
class ProgressPercent {
public:
    explicit ProgressPercent(double units) { Recompute(units); }
    int Of(double units) {
        if (units >= nextAt_)
            Recompute(units);
        return percent_;
    }

private:
    static int Percent(double units) { return static_cast<int>(std::floor(units / 76.95)); }
    void Recompute(double units) {
        percent_ = Percent(units);
        const double next = percent_ + 1.0;
        double at = next * 76.95;
        while (at > units && Percent(at) >= percent_ + 1)
            at = std::nextafter(at, -HUGE_VAL);
        while (Percent(at) < percent_ + 1)
            at = std::nextafter(at, HUGE_VAL);
        nextAt_ = at;
    }

    int percent_ = 0;
    double nextAt_ = 0;
};

// Sets target to a stamp. Every stamp has the same length, so after the
// first one the bytes are copied over the old ones in place.
void KeepStamp(std::string& target, std::string_view stamp) {
    constexpr std::size_t kLength = 11;
    if (stamp.size() == kLength && target.size() == kLength)
        std::memcpy(target.data(), stamp.data(), kLength);
    else
        target = stamp;
}

// The body of HandleLine, inlined into the reading loop.
inline void HandleEveryHandler(std::string_view line, RunState& state) {
    const std::optional<std::string_view> stamp = Stamp(line);
    if (stamp && state.FirstStamp.empty()) {
        state.FirstStamp = *stamp;
        state.LevelStart = *stamp;
    }
    const unsigned handlers = HandlersFor(line);
    if (handlers & kLoginBit)
        OnLogin(line, state); // sees the stamp of the stamped line before this one
    if (stamp)
        KeepStamp(state.LastStamp, *stamp);
    if (handlers == 0)
        return;
    if (handlers & kKillBit)
        OnKill(line, state);
    if (handlers & kSlainByBit)
        OnSlainBy(line, state);
    if (handlers & kDiedBit)
        OnDied(line, state);
    if (handlers & kFactionBit)
        OnFaction(line, state);
    if (handlers & kSkillUpBit)
        OnSkillUp(line, state);
    if (handlers & kZoneBit)
        OnZoneEntered(line, state);
    if (handlers & kLevelGainedBit)
        OnLevelGained(line, state);
    if (handlers & kLevelLostBit)
        OnLevelLost(line, state);
    if (handlers & kFishBit)
        OnFish(line, state);
}

} // namespace

BackupWriter::BackupWriter(const fs::path& path, const std::string& header) : path_(path) {
    std::error_code ec;
    existed_ = fs::exists(path, ec);
    if (existed_) {
        sizeBefore_ = fs::file_size(path, ec);
        if (ec)
            throw Error(path, 0, "its size cannot be taken: " + ec.message());
    }
    errno = 0;
    file_ = OpenFile(path, "ab").release();
    if (!file_)
        throw Error(path, 0, "cannot be opened for appending" + SystemReason());
    // Most of the log goes in large runs of lines written straight through,
    // one write each; our own buffer gathers the rest.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    gathered_ = header;
}

BackupWriter::~BackupWriter() {
    if (!file_)
        return;
    // The run failed: take back what it added.
    std::fclose(file_);
    std::error_code ignored;
    if (existed_)
        fs::resize_file(path_, sizeBefore_, ignored);
    else
        fs::remove(path_, ignored);
}

void BackupWriter::Write(std::string_view bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw Error(path_, 0, "could not be written (is the disk full?)" + SystemReason());
}

void BackupWriter::WriteGathered() {
    if (!gathered_.empty())
        Write(gathered_);
    gathered_.clear();
}

void BackupWriter::AddLines(std::string_view bytes) {
    WriteGathered();
    Write(bytes);
}

void BackupWriter::AddLine(std::string_view line) {
    gathered_ += line;
    gathered_ += "\r\n";
    if (gathered_.size() >= kGatherLimit)
        WriteGathered();
}

void BackupWriter::Close() {
    WriteGathered();
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) {
        const std::string reason = SystemReason();
        std::error_code ignored;
        if (existed_)
            fs::resize_file(path_, sizeBefore_, ignored);
        else
            fs::remove(path_, ignored);
        throw Error(path_, 0, "could not be written (is the disk full?)" + reason);
    }
}

void HandleLine(std::string_view line, RunState& state) {
    HandleEveryHandler(line, state);
}

std::uintmax_t StreamLog(const fs::path& logPath, RunState& state, RunObserver& observer, BackupWriter* backup) {
    errno = 0;
    FilePtr log = OpenFile(logPath, "rb");
    if (!log)
        throw Error(logPath, 0, "cannot be opened" + SystemReason());
    // Reads straight into our chunk; no second buffer.
    std::setvbuf(log.get(), nullptr, _IONBF, 0);

    // Large reads and backup writes (each costs a system call), yet small
    // enough to stay in the processor's cache from the read to the handlers
    // and the backup copy.
    constexpr std::size_t kChunkSize = 1 << 20;
    std::unique_ptr<char[]> chunk(new char[kChunkSize]);
    std::string carried; // a line begun in an earlier chunk, or put together around a lone CR
    bool inCarried = false;
    bool pendingReturn = false;
    std::uintmax_t offset = 0; // of the chunk's first byte in the log
    std::uintmax_t handled = 0;
    long lineNumber = 0;
    const double unitsPerByte = state.LogSize ? kProgressFull / static_cast<double>(state.LogSize) : 0;
    double units = state.ProgressUnits; // in a register: for all the compiler knows, the calls change the state
    ProgressPercent percent(units);

    auto completeLine = [&](std::string_view line, std::uintmax_t end) {
        ++lineNumber;
        handled = end;
        if (!line.empty()) {
            units += static_cast<double>(line.size()) * unitsPerByte;
            state.ProgressUnits = units;
            observer.Progress(units, percent.Of(units));
        } else {
            observer.Progress(units, -1);
        }
        try {
            HandleEveryHandler(line, state);
        } catch (const std::out_of_range& e) {
            throw Error(logPath, lineNumber, e.what());
        }
    };

    while (offset < state.LogSize) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uintmax_t>(kChunkSize, state.LogSize - offset));
        const std::size_t got = std::fread(chunk.get(), 1, want, log.get());
        if (got == 0) {
            if (std::ferror(log.get()))
                throw Error(logPath, 0, "could not be read" + SystemReason());
            break; // the log shrank while we read it
        }
        const char* const begin = chunk.get();
        const char* const end = begin + got;
        const char* p = begin;
        // Lines that end in CR LF go to the backup exactly as they stand in
        // the log, so runs of them are copied in one piece.
        const char* copyFrom = nullptr;
        auto copyRun = [&] {
            if (backup && copyFrom)
                backup->AddLines({copyFrom, static_cast<std::size_t>(p - copyFrom)});
            copyFrom = nullptr;
        };
        auto at = [&](const char* q) { return offset + static_cast<std::uintmax_t>(q - begin); };

        while (p < end) {
            if (inCarried) {
                if (pendingReturn) {
                    pendingReturn = false;
                    const char c = *p++;
                    if (c == '\n') {
                        if (backup)
                            backup->AddLine(carried);
                        completeLine(carried, at(p));
                        carried.clear();
                        inCarried = false;
                    } else if (c == '\r') {
                        pendingReturn = true; // CR CR: the first is dropped, the second may still end the line
                    } else {
                        carried += c; // a lone carriage return inside a line is dropped
                    }
                    continue;
                }
                const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
                const char* stop = cr ? cr : end;
                carried.append(p, stop);
                p = cr ? cr + 1 : end;
                pendingReturn = cr != nullptr;
                continue;
            }
            const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
            if (cr && cr + 1 < end && cr[1] == '\n') {
                if (!copyFrom)
                    copyFrom = p;
                const char* next = cr + 2;
                completeLine({p, static_cast<std::size_t>(cr - p)}, at(next));
                p = next;
                continue;
            }
            // The line goes on in the next chunk, or holds a lone CR.
            copyRun();
            const char* stop = cr ? cr : end;
            carried.assign(p, stop);
            inCarried = true;
            p = cr ? cr + 1 : end;
            pendingReturn = cr != nullptr;
        }
        copyRun();
        offset += got;
    }
    // A final fragment without its line end (even one ending in a carriage
    // return) is neither handled nor copied: the game may still be writing it.
    return handled;
}

namespace {

// Empties the log up to the offset handled, keeping whatever follows it: the
// last unfinished line and anything the game wrote while we were reading.
// The log is changed in place, since the game may hold it open for appending.
void TrimLog(const fs::path& logPath, std::uintmax_t handled) {
    if (handled == 0)
        return;
    std::string tail;
    {
        errno = 0;
        FilePtr log = OpenFile(logPath, "rb");
        if (!log)
            throw Error(logPath, 0, "cannot be opened" + SystemReason());
#ifdef _WIN32
        if (_fseeki64(log.get(), static_cast<long long>(handled), SEEK_SET) != 0)
#else
        if (fseeko(log.get(), static_cast<off_t>(handled), SEEK_SET) != 0)
#endif
            throw Error(logPath, 0, "could not be read" + SystemReason());
        char buffer[1 << 16];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, log.get())) > 0)
            tail.append(buffer, got);
        if (std::ferror(log.get()))
            throw Error(logPath, 0, "could not be read" + SystemReason());
    }
    errno = 0;
    FilePtr log = OpenFile(logPath, "wb");
    if (!log)
        throw Error(logPath, 0, "cannot be emptied" + SystemReason());
    if (!tail.empty() && std::fwrite(tail.data(), 1, tail.size(), log.get()) != tail.size())
        throw Error(logPath, 0, "could not be rewritten" + SystemReason());
    if (std::fclose(log.release()) != 0)
        throw Error(logPath, 0, "could not be rewritten" + SystemReason());
}

} // namespace

void GenerateRun(const RunInputs& inputs, RunObserver& observer) { GenerateRun(inputs, observer, SystemClock()); }

void GenerateRun(const RunInputs& inputs, RunObserver& observer, const Clock& clock) {
    observer.RunStarted();
    const CharacterFiles files =
        MakeCharacterFiles(inputs.EqDirectory, inputs.ServerNumber, inputs.CharName, inputs.LogPath);

    std::error_code ec;
    if (!fs::is_regular_file(files.log, ec))
        throw Error(files.log, 0, "the log does not exist");
    fs::create_directories(files.dataFolder, ec);
    if (!fs::is_directory(files.dataFolder, ec))
        throw Error(files.dataFolder, 0, "the data folder cannot be created");

    // Everything is read and checked before anything is written, so a
    // malformed file stops the run with every file as it was.
    RunState state;
    state.options = inputs.Options;
    LoadTallyTable(ReadIfPresent(files.kills), files.kills, state.KillTable);
    LoadTallyTable(ReadIfPresent(files.deaths), files.deaths, state.DeathTable);
    LoadFactionTable(ReadIfPresent(files.factions), files.factions, state.FactionTable);
    LoadTimeTable(ReadIfPresent(files.zoneTimes), files.zoneTimes, state.ZoneTimeTable);
    LoadTimeTable(ReadIfPresent(files.levelTimes), files.levelTimes, state.LevelTimeTable);
    if (!state.ZoneTimeTable.empty())
        state.TimedZone = state.ZoneTimeTable.back().name;
    const std::string sheetBytes = ReadIfPresent(files.sheetData);
    ReadSheetData(sheetBytes, files.sheetData, state);

    for (const auto& path : {files.deaths, files.kills, files.factions, files.zoneTimes, files.levelTimes,
                             files.sheetData})
        EnsureFileExists(path);
    AppendToFile(files.sheetBackup, BackupHeader(clock) + sheetBytes + "\r\n");

    state.LogSize = fs::file_size(files.log, ec);
    if (ec)
        throw Error(files.log, 0, "its size cannot be taken: " + ec.message());
    std::uintmax_t handled = 0;
    if (state.options.ClearLog) {
        BackupWriter backup(files.logBackup, BackupHeader(clock));
        handled = StreamLog(files.log, state, observer, &backup);
        backup.Close();
    } else {
        StreamLog(files.log, state, observer, nullptr);
    }

    CloseZoneAtEnd(state);
    CloseLevelAtEnd(state);
    if (state.SheetZone.empty())
        state.SheetZone = "Unknown Zone";
    state.ProgressUnits = kProgressFull;
    observer.Progress(state.ProgressUnits, 100);

    // The sheet, then its optional sections in their fixed order.
    std::ostringstream reportText;
    ReportWriter report(reportText);
    WriteSheetSkills(report, {inputs.CharName, inputs.ServerName, inputs.CommentText}, state);
    const RunOptions& options = state.options;
    const bool printKills = options.Kills && !state.KillTable.empty();
    const bool printDeaths = options.Kills && !state.DeathTable.empty();
    const bool printFaction = options.Faction && !state.FactionTable.empty();
    const bool printZones = options.Time && !state.ZoneTimeTable.empty();
    const bool printLevels = options.Time && !state.LevelTimeTable.empty();
    if (printKills)
        WriteTallySection(report, state.KillTable, TallyKind::Kills);
    if (printDeaths)
        WriteTallySection(report, state.DeathTable, TallyKind::Deaths);
    if (printFaction)
        WriteFactionSection(report, state.FactionTable);
    if (printZones)
        ZoneTimeSection(report, state.ZoneTimeTable);
    if (printLevels)
        LevelTimeSection(report, state.LevelTimeTable);
    std::string sheet = std::move(reportText).str();

    // With Clear Log on, what this run counted is in no log any more: every
    // table goes back to its file, printed or not.
    const bool clear = options.ClearLog;
    FileBatch outputs;
    outputs.Add(files.sheetData, SheetDataBytes(state, inputs.CommentText));
    outputs.Add(files.report, sheet);
    if (printKills || clear)
        outputs.Add(files.kills, TallyFileBytes(state.KillTable));
    if (printDeaths || clear)
        outputs.Add(files.deaths, TallyFileBytes(state.DeathTable));
    if (printFaction || clear)
        outputs.Add(files.factions, FactionFileBytes(state.FactionTable));
    if (printZones || clear)
        outputs.Add(files.zoneTimes, TimeFileBytes(state.ZoneTimeTable));
    if (printLevels || clear)
        outputs.Add(files.levelTimes, TimeFileBytes(state.LevelTimeTable));
    outputs.Commit();

    if (clear)
        TrimLog(files.log, handled);
    observer.RunFinished(sheet);
}

} // namespace tabrinth
