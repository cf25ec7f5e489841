#include "core/log_stream.h"

#include "core/character_class.h"
#include "core/line_handlers.h"
#include "core/log_lines.h"
#include "text/byte_words.h"
#include "text/error.h"
#include "text/file_names.h"
#include "text/fault_points.h"
#include "text/files.h"
#include "text/fingerprint.h"
#include "text/stamps.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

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
    kExperienceBit = 1u << 10,
    kCampBit = 1u << 11,
};

// The bytes of a text from byte 8 on, at most eight of them, in a word (the
// rest zero), and a mask of the bytes it holds.
constexpr std::uint64_t SecondWord(std::string_view text) {
    std::uint64_t word = 0;
    for (std::size_t k = 8; k < 16 && k < text.size(); ++k)
        word |= std::uint64_t{static_cast<unsigned char>(text[k])} << (8 * (k - 8));
    return word;
}
constexpr std::uint64_t SecondWordMask(std::size_t size) {
    return size >= 16 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (size - 8))) - 1;
}

struct Phrase {
    std::string_view text;
    unsigned handler;
    std::uint64_t head;
    std::uint64_t next; // bytes 8 to 15, see SecondWord
    std::uint64_t nextMask;
};
constexpr Phrase MakePhrase(std::string_view text, unsigned handler) {
    return {text, handler, WordOf(text), SecondWord(text), SecondWordMask(text.size())};
}

// The phrases each handler looks for (every wording of a level change, every
// death without a named killer). A handler acts only when one of its phrases
// stands in the columns where a phrase counts, so a line holding none of them
// there cannot concern it; the handler still applies its own rules to the
// lines that can.
constexpr Phrase kPhrases[] = {
    MakePhrase(phrases::kLogin, kLoginBit),
    MakePhrase(phrases::kSlain, kKillBit),
    MakePhrase(phrases::kSlainBy, kSlainByBit),
    MakePhrase(phrases::kDied, kDiedBit),
    MakePhrase(phrases::kFell, kDiedBit),
    MakePhrase(phrases::kDrowned, kDiedBit),
    MakePhrase(phrases::kBurned, kDiedBit),
    MakePhrase(phrases::kFaction, kFactionBit),
    MakePhrase(phrases::kSkillUp, kSkillUpBit),
    MakePhrase(phrases::kEntered, kZoneBit),
    MakePhrase(phrases::kRaise, kLevelGainedBit),
    MakePhrase(phrases::kGained, kLevelGainedBit),
    MakePhrase(phrases::kGainedSeveral, kLevelGainedBit),
    MakePhrase(phrases::kLost, kLevelLostBit),
    MakePhrase(phrases::kLostSeveral, kLevelLostBit),
    MakePhrase(phrases::kCaught, kFishBit),
    MakePhrase(phrases::kGainSolo, kExperienceBit),
    MakePhrase(phrases::kGainedSolo, kExperienceBit),
    MakePhrase(phrases::kGainParty, kExperienceBit),
    MakePhrase(phrases::kGainedRaid, kExperienceBit),
    MakePhrase(phrases::kGainedSeveral, kExperienceBit), // amounts and ability points
    MakePhrase(phrases::kCamp, kCampBit),
    MakePhrase(phrases::kCampAbandoned, kCampBit),
};

// A phrase counts only when it starts in columns 21 to 29.
constexpr std::size_t kFirstStart = 20;
constexpr std::size_t kLastStart = 28;
constexpr std::size_t kShortestPhrase = 9;

constexpr bool PhrasesFitTheScan() {
    for (const Phrase& phrase : kPhrases)
        if (phrase.text.size() < kShortestPhrase ||
            (phrase.text[0] != 'Y' && phrase.text[0] != 'W' && phrase.text[0] != 'I'))
            return false;
    return true;
}
static_assert(PhrasesFitTheScan(), "the scan below looks for phrases of 9 bytes or more starting with Y, W or I");

// The first eight bytes of the phrases, each once ("You have " starts nine).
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

// Whether eight bytes are the first eight of some phrase, without a branch:
// a table with one slot per phrase head, found by a multiply and a shift
// that no two heads share (searched for when compiling), so that every line
// pays for one lookup rather than a comparison with each head.
constexpr unsigned kHeadSlotBits = 5;
constexpr std::size_t HeadSlot(std::uint64_t head, std::uint64_t multiplier) {
    return static_cast<std::size_t>((head * multiplier) >> (64 - kHeadSlotBits));
}
constexpr std::uint64_t FindHeadMultiplier() {
    for (std::uint64_t multiplier = 0x9E3779B97F4A7C15;; multiplier += 0x2545F4914F6CDD1E) {
        bool taken[1u << kHeadSlotBits] = {};
        bool clash = false;
        for (std::uint64_t head : kHeads) {
            clash = clash || taken[HeadSlot(head, multiplier | 1)];
            taken[HeadSlot(head, multiplier | 1)] = true;
        }
        if (!clash)
            return multiplier | 1;
    }
}
constexpr std::uint64_t kHeadMultiplier = FindHeadMultiplier();
constexpr auto kHeadSlots = [] {
    std::array<std::uint64_t, std::size_t{1} << kHeadSlotBits> slots{}; // an empty slot matches 8 NULs only
    for (std::uint64_t head : kHeads)
        slots[HeadSlot(head, kHeadMultiplier)] = head;
    return slots;
}();

// The phrases of each head slot, as bits of their index in kPhrases.
static_assert(std::size(kPhrases) <= 32, "a phrase is a bit of a 32-bit mask");
constexpr auto kSlotPhrases = [] {
    std::array<std::uint32_t, std::size_t{1} << kHeadSlotBits> phrases{};
    for (std::size_t i = 0; i < std::size(kPhrases); ++i)
        phrases[HeadSlot(kPhrases[i].head, kHeadMultiplier)] |= std::uint32_t{1} << i;
    return phrases;
}();

// The handlers whose phrase starts at byte i of the line. Many phrases share
// their first eight bytes ("You have " starts nine), so the next eight tell
// them apart; a phrase of 16 bytes or fewer is then matched whole (no phrase
// holds a zero byte, so a line too short for it cannot match), and only a
// longer one has its rest compared. Only the phrases of the head's slot are
// compared: no other phrase starts with those eight bytes.
unsigned HandlersAt(std::string_view line, std::size_t i) {
    const std::string_view rest = line.substr(i);
    const std::uint64_t head = LoadWord(rest.data());
    const std::size_t slot = HeadSlot(head, kHeadMultiplier);
    if (kHeadSlots[slot] != head)
        return 0;
    const std::uint64_t next = rest.size() >= 16 ? LoadWord(rest.data() + 8) : SecondWord(rest);
    unsigned handlers = 0;
    for (std::uint32_t of = kSlotPhrases[slot]; of != 0; of &= of - 1) {
        const Phrase& phrase = kPhrases[std::countr_zero(of)];
        if ((next & phrase.nextMask) == phrase.next && (phrase.text.size() <= 16 || rest.starts_with(phrase.text)))
            handlers |= phrase.handler;
    }
    return handlers;
}

bool AnyPhraseHead(std::uint64_t head) { return kHeadSlots[HeadSlot(head, kHeadMultiplier)] == head; }

bool MayStartPhrase(char c) { return c == 'Y' || c == 'W' || c == 'I'; }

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
        // All three tests are made, without a branch between them.
        const unsigned mayHoldPhrase = static_cast<unsigned>((starts & kColumns21To27) != 0) |
                                       static_cast<unsigned>(AnyPhraseHead(LoadWord(line.data() + kLastStart - 1))) |
                                       static_cast<unsigned>(AnyPhraseHead(LoadWord(line.data() + kLastStart)));
        if (!mayHoldPhrase)
            return 0;
        // The camp message alone starts with an I: only the lines that may
        // hold a phrase pay for looking for it, and it is found where a
        // message starts after the usual stamp, whose head the test above
        // knows.
        starts |= BytesEqual(word, 'I');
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

// What the first bytes of a message say of a /who entry, one byte each: a
// message that starts with a kWhoAlone byte may be one whatever follows; one
// that starts with two kWhoCapital bytes may be one too.
constexpr unsigned char kWhoAlone = 1;
constexpr unsigned char kWhoCapital = 2;
constexpr auto kWhoBytes = [] {
    std::array<unsigned char, 256> bytes{};
    for (unsigned char c : {'[', ' ', '<'})
        bytes[c] = kWhoAlone;
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        bytes[c] = kWhoCapital;
    return bytes;
}();

// Whether a line may be a /who entry: its message starts with the bracket,
// or with the capitals or marks of a flag before it (" AFK ", "<LINKDEAD>",
// "OFFLINE MODE"). Only the usual stamp is tested byte by byte; a line with
// another is left to the tracker. Every line that calls no handler asks, so
// the two bytes are looked up rather than compared one test at a time.
bool MayBeWhoEntry(std::string_view line) {
    constexpr std::size_t kMessage = 27;
    if (line.size() < kMessage + 8)
        return false;
    if (line[kMessage - 2] != ']' || line[kMessage - 1] != ' ')
        return true;
    const unsigned first = kWhoBytes[static_cast<unsigned char>(line[kMessage])];
    const unsigned second = kWhoBytes[static_cast<unsigned char>(line[kMessage + 1])];
    return ((first & kWhoAlone) | (first & second & kWhoCapital)) != 0;
}

// The body of HandleLine, inlined into the reading loop.
inline void HandleEveryHandler(std::string_view line, RunState& state) {
    const std::optional<std::string_view> stamp = Stamp(line);
    if (stamp && state.FirstStamp.empty()) {
        state.FirstStamp = *stamp;
        state.LevelStart = *stamp;
    }
    const unsigned handlers = HandlersFor(line);
    if (stamp && state.options.Counts()) {
        if (StampStepsBack(state.LastStamp, *stamp)) [[unlikely]]
            OnStampStepBack(*stamp, state);
        if (!state.Sessions.SameHour(line)) [[unlikely]]
            state.Sessions.HourTurned(line, state.LastStamp, (handlers & kLoginBit) != 0);
    }
    if (handlers & kLoginBit)
        OnLogin(line, state); // sees the stamp of the stamped line before this one
    if (stamp)
        KeepStamp(state.LastStamp, *stamp);
    // Any stamped line may be one a later death's recap shows.
    if (stamp && state.options.Counts())
        state.Recaps.Notice(line);
    if (handlers == 0) {
        if (state.classTracker && MayBeWhoEntry(line)) [[unlikely]] {
            if (const int shown = state.classTracker->OnLine(line)) {
                const long before = state.Level;
                const bool news = shown != before || state.LevelUnknown;
                OnLevelShown(state, shown, shown);
                if (news)
                    state.Tell(RunEvent::Kind::LevelShown, line, {}, before, shown);
            }
        }
        return;
    }
    if (handlers & kKillBit)
        OnKill(line, state);
    if (handlers & kSlainByBit)
        OnSlainBy(line, state);
    if (handlers & kDiedBit)
        OnDied(line, state);
    if (handlers & kFactionBit)
        OnFaction(line, state);
    if (handlers & kSkillUpBit) {
        OnSkillUp(line, state);
        if (state.classTracker)
            state.classTracker->OnLine(line);
    }
    if (handlers & kZoneBit)
        OnZoneEntered(line, state);
    if (handlers & kLevelGainedBit)
        OnLevelGained(line, state);
    if (handlers & kLevelLostBit)
        OnLevelLost(line, state);
    if (handlers & kFishBit)
        OnFish(line, state);
    if (handlers & kExperienceBit)
        OnExperience(line, state);
    if (handlers & kCampBit)
        OnCamp(line, state);
}

} // namespace

BackupWriter::BackupWriter(const fs::path& path, const std::string& header)
    : path_(path), file_(OpenOrThrow(path, OpenMode::Append, "opened for appending")) {
    std::error_code ec;
    written_ = finished_ = file_.Size(ec);
    if (ec)
        throw Error(path, 0, "cannot be measured" + Reason(ec));
    gathered_ = header;
}

void BackupWriter::Write(std::string_view bytes) {
    WriteOrThrow(file_, path_, bytes, "appending to the log backup");
    written_ += bytes.size();
}

// What is gathered is whole lines (and the header) only.
void BackupWriter::WriteGathered() {
    if (gathered_.empty())
        return;
    Write(gathered_);
    gathered_.clear();
    finished_ = written_;
}

void BackupWriter::AddLines(std::string_view bytes) {
    WriteGathered();
    Write(bytes);
    finished_ = written_;
}

void BackupWriter::AddLine(std::string_view line) {
    gathered_ += line;
    gathered_ += "\r\n";
    if (gathered_.size() >= kGatherLimit)
        WriteGathered();
}

void BackupWriter::AddUnfinished(std::string_view part) {
    WriteGathered();
    Write(part);
}

void BackupWriter::FinishLine() {
    Write("\r\n");
    finished_ = written_;
}

void BackupWriter::DropUnfinished() {
    if (written_ == finished_)
        return;
    FaultPoint("taking an unfinished line out of the log backup");
    std::error_code ec;
    file_.Truncate(finished_, ec);
    if (ec)
        throw Error(path_, 0, "could not be written" + Reason(ec));
    written_ = finished_;
}

void BackupWriter::Close() {
    WriteGathered();
    FlushOrThrow(file_, path_);
    std::error_code ec;
    file_.Close(ec);
    if (ec)
        throw Error(path_, 0, "could not be written (is the disk full?)" + Reason(ec));
}

void HandleLine(std::string_view line, RunState& state) {
    HandleEveryHandler(line, state);
    state.Recaps.Settle(); // the caller's line may be gone once this returns
}

void HandleLines(const std::vector<std::string_view>& lines, RunState& state) {
    for (std::string_view line : lines)
        HandleEveryHandler(line, state);
    state.Recaps.Settle();
}

std::string LogFingerprint(std::uintmax_t length, std::string_view head, std::string_view tail) {
    Fingerprint hash;
    hash.Mix(std::to_string(length));
    hash.Mix(head);
    hash.Mix(tail);
    return hash.Hex();
}

namespace {

// The fingerprint of the handled part, from the bytes as they pass: the
// log's first bytes, and the last bytes before the end of the last complete
// line, which lie in the chunk that completed it or just before it.
class StreamedFingerprint {
public:
    // After each chunk: its bytes, where it starts in the log, and where the
    // handled part ends now.
    void Chunk(std::string_view bytes, std::uintmax_t chunkStart, std::uintmax_t handled) {
        if (head_.size() < kFingerprintSpan)
            head_.append(bytes.substr(0, kFingerprintSpan - head_.size()));
        if (handled > handledAt_) { // a line ended in this chunk
            const auto inChunk = static_cast<std::size_t>(handled - chunkStart);
            if (inChunk >= kFingerprintSpan) {
                handledTail_.assign(bytes.substr(inChunk - kFingerprintSpan, kFingerprintSpan));
            } else {
                const std::size_t before = std::min(before_.size(), kFingerprintSpan - inChunk);
                handledTail_.assign(before_, before_.size() - before, before);
                handledTail_.append(bytes.substr(0, inChunk));
            }
            handledAt_ = handled;
        }
        if (bytes.size() >= kFingerprintSpan) {
            before_.assign(bytes.substr(bytes.size() - kFingerprintSpan));
        } else {
            before_.append(bytes);
            if (before_.size() > kFingerprintSpan)
                before_.erase(0, before_.size() - kFingerprintSpan);
        }
    }
    std::string Of() const {
        return LogFingerprint(handledAt_,
                              std::string_view(head_).substr(0, std::min<std::uintmax_t>(handledAt_, kFingerprintSpan)),
                              handledTail_);
    }

private:
    std::string head_;
    std::string before_; // the last bytes before the next chunk
    std::string handledTail_;
    std::uintmax_t handledAt_ = 0;
};

// Where the lines the cutter finds in a chunk go: the backup, then the
// handlers (complete).
template <class Complete>
struct ChunkSink {
    BackupWriter* backup;
    Complete complete; // (line, just past its LF in the chunk)
    // Lines that stand in the log as line, CR, LF go to the backup exactly
    // as they stand, so runs of them are copied in one piece.
    const char* runFrom = nullptr;
    const char* runTo = nullptr;

    void Line(std::string_view line, const char* after, LogLineCutter::Stands how) {
        if (how == LogLineCutter::Stands::AsCrLf) {
            if (!runFrom)
                runFrom = line.data();
            runTo = after;
        } else if (backup) {
            // Every other line gets a CR LF in the backup.
            CopyRun();
            if (how == LogLineCutter::Stands::Spilled)
                backup->FinishLine();
            else
                backup->AddLine(line);
        }
        complete(line, after);
    }
    void Spill(std::string_view bytes) {
        if (backup) {
            CopyRun();
            backup->AddUnfinished(bytes);
        }
    }
    void CopyRun() {
        if (backup && runFrom)
            backup->AddLines({runFrom, static_cast<std::size_t>(runTo - runFrom)});
        runFrom = nullptr;
    }
};
template <class Complete>
ChunkSink(BackupWriter*, Complete) -> ChunkSink<Complete>;

// The number of the line that starts at offset `start` of the log, counted
// from the log's first byte: an LF ends every line before it. Read again
// only when a line must be named, so that reading costs no count per line;
// 0 when the log cannot be read.
long LineNumberAt(NativeFile& log, std::uintmax_t start) {
    std::vector<char> buffer(std::size_t{1} << 16);
    std::uintmax_t ends = 0;
    for (std::uintmax_t offset = 0; offset < start;) {
        std::error_code ec;
        const std::size_t got = log.ReadAt(
            offset, buffer.data(), static_cast<std::size_t>(std::min<std::uintmax_t>(buffer.size(), start - offset)), ec);
        if (ec || got == 0)
            return 0;
        ends += static_cast<std::uintmax_t>(std::count(buffer.data(), buffer.data() + got, '\n'));
        offset += got;
    }
    // A log of billions of empty lines must not wrap it (a long has 32 bits
    // on Windows).
    return ends < static_cast<std::uintmax_t>(std::numeric_limits<long>::max()) ? static_cast<long>(ends + 1)
                                                                                 : std::numeric_limits<long>::max();
}

// The lines no sheet can hold (a value beyond what its file keeps), passed
// over so that one such line stops no run, now or later.
class PassedOver {
public:
    void Add(std::uintmax_t start, const std::string& why) {
        if (count_++ == 0) {
            first_ = start;
            why_ = why;
        }
        last_ = start;
    }
    // Told once a run, after its last line.
    void Tell(NativeFile& log, const fs::path& logPath, RunObserver& observer) const {
        if (count_ == 0)
            return;
        const std::string name = FileNameText(logPath.filename());
        const std::string first = std::to_string(LineNumberAt(log, first_));
        if (count_ == 1) {
            observer.Notice(name + ", line " + first + ": passed over, as it cannot be counted (" + why_ +
                            "); the rest of the log was read");
            return;
        }
        observer.Notice(name + ": " + std::to_string(count_) +
                        " lines were passed over, as they cannot be counted, the first at line " + first + " (" +
                        why_ + "), the last at line " + std::to_string(LineNumberAt(log, last_)) +
                        "; the rest of the log was read");
    }

private:
    std::uintmax_t count_ = 0;
    std::uintmax_t first_ = 0;
    std::uintmax_t last_ = 0;
    std::string why_;
};

} // namespace

StreamedLog StreamLog(const fs::path& logPath, RunState& state, RunObserver& observer, BackupWriter* backup) {
    NativeFile log = OpenOrThrow(logPath, OpenMode::Read, "opened");
    return StreamLog(log, logPath, state, observer, backup);
}

StreamedLog StreamLog(NativeFile& log, const fs::path& logPath, RunState& state, RunObserver& observer,
                      BackupWriter* backup, std::uintmax_t startAt, std::uintmax_t countFrom) {
    // The handlers look at the start of a line only; of a longer one (no game
    // message is) memory keeps this much, and the backup still gets it whole.
    constexpr std::size_t kLongestKeptLine = 1 << 20;
    LogLineCutter cutter(kLongestKeptLine);
    std::uintmax_t offset = startAt; // of the chunk's first byte in the log
    std::uintmax_t handled = startAt;
    const std::uintmax_t toRead = state.LogSize > startAt ? state.LogSize - startAt : 0;
    const double unitsPerByte = toRead ? kProgressFull / static_cast<double>(toRead) : 0;
    double units = state.ProgressUnits; // in a register: for all the compiler knows, the calls change the state
    ProgressPercent percent(units);
    StreamedFingerprint fingerprint;
    RecentLineStarts lines;
    std::uintmax_t counted = 0;
    PassedOver passedOver;

    // Large reads (each costs a system call), yet small enough to stay in
    // the processor's cache from the read to the handlers and the backup
    // copy. (Reading ahead on a second thread was tried: handing the bytes
    // from one core's cache to the other's cost more than the read.)
    constexpr std::size_t kChunkSize = 1 << 20;
    std::unique_ptr<char[]> chunk(new char[kChunkSize]);

    auto completeLine = [&](std::string_view line, std::uintmax_t end) {
        const std::uintmax_t start = handled; // the line began where the one before it ended
        lines.Add(start);
        handled = end;
        if (!line.empty()) {
            units += static_cast<double>(line.size()) * unitsPerByte;
            state.ProgressUnits = units;
            observer.Progress(units, percent.Of(units));
        } else {
            observer.Progress(units, -1);
        }
        if (end <= countFrom)
            return; // counted by an earlier run: only copied
        ++counted;
        try {
            HandleEveryHandler(line, state);
        } catch (const std::out_of_range& e) {
            passedOver.Add(start, e.what());
        } catch (const Error& e) {
            // What a line made impossible passes that line over; a file
            // that failed stops the run.
            if (!e.file().empty())
                throw;
            passedOver.Add(start, e.message());
        }
    };

    while (offset < state.LogSize) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uintmax_t>(kChunkSize, state.LogSize - offset));
        std::error_code ec;
        const std::size_t got = log.ReadAt(offset, chunk.get(), want, ec);
        if (ec)
            throw Error(logPath, 0, "could not be read" + Reason(ec));
        if (got == 0)
            break; // the log shrank while we read it
        const char* const begin = chunk.get();
        const auto inChunk = [&](const char* p) {
            const auto at = reinterpret_cast<std::uintptr_t>(p);
            return at >= reinterpret_cast<std::uintptr_t>(begin) && at <= reinterpret_cast<std::uintptr_t>(begin + got);
        };
        ChunkSink sink{backup, [&](std::string_view line, const char* after) {
                           completeLine(line, offset + static_cast<std::uintmax_t>(after - begin));
                           // A line put together lies in the cutter's own
                           // buffer, which the next line overwrites.
                           if (!inChunk(line.data())) [[unlikely]]
                               state.Recaps.Settle();
                       }};
        cutter.Cut(begin, begin + got, sink);
        sink.CopyRun();
        state.Recaps.Settle(); // before the chunk's bytes are read over
        fingerprint.Chunk({begin, got}, offset, handled);
        offset += got;
    }
    // A final fragment without its line end is neither handled nor copied:
    // the game may still be writing it. That includes a line whose last byte
    // is a CR: the game writes CR LF, and its LF may simply not be there yet.
    if (cutter.Spilled() && backup)
        backup->DropUnfinished();
    state.Recaps.Settle();
    state.LinesCounted += counted;
    passedOver.Tell(log, logPath, observer);
    return {handled, startAt == 0 ? fingerprint.Of() : std::string(), lines};
}

} // namespace tabrinth
