#include "core/log_stream.h"

#include "core/line_handlers.h"
#include "text/byte_words.h"
#include "text/error.h"
#include "text/fault_points.h"
#include "text/files.h"
#include "text/stamps.h"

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

// The handlers whose phrase starts at byte i of the line. Many phrases share
// their first eight bytes ("You have " starts nine), so the next eight tell
// them apart; a phrase of 16 bytes or fewer is then matched whole (no phrase
// holds a zero byte, so a line too short for it cannot match), and only a
// longer one has its rest compared.
unsigned HandlersAt(std::string_view line, std::size_t i) {
    const std::string_view rest = line.substr(i);
    const std::uint64_t head = LoadWord(rest.data());
    const std::uint64_t next = rest.size() >= 16 ? LoadWord(rest.data() + 8) : SecondWord(rest);
    unsigned handlers = 0;
    for (const Phrase& phrase : kPhrases)
        if (head == phrase.head && (next & phrase.nextMask) == phrase.next &&
            (phrase.text.size() <= 16 || rest.starts_with(phrase.text)))
            handlers |= phrase.handler;
    return handlers;
}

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

// Whether eight bytes are the first eight of some phrase, without a branch.
bool AnyPhraseHead(std::uint64_t head) {
    bool any = false;
    for (std::uint64_t phraseHead : kHeads)
        any |= head == phraseHead;
    return any;
}

bool MayStartPhrase(char c) { return c == 'Y' || c == 'W'; }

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
    errno = 0;
    file_ = OpenFile(path, "ab").release();
    if (!file_)
        throw Error(path, 0, "cannot be opened for appending" + SystemReason());
    // Most of the log goes in large runs of lines written straight through,
    // one write each; our own buffer gathers the rest.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    gathered_ = header;
}

// A run that fails takes back what it appended (GenerateRun's rollback);
// here the file is only closed.
BackupWriter::~BackupWriter() {
    if (file_)
        std::fclose(file_);
}

void BackupWriter::Write(std::string_view bytes) {
    FaultPoint("appending to the log backup");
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
    if (std::fclose(file) != 0)
        throw Error(path_, 0, "could not be written (is the disk full?)" + SystemReason());
}

void HandleLine(std::string_view line, RunState& state) { HandleEveryHandler(line, state); }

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
        // Names the line in an error; a log of billions of empty lines must
        // not wrap it (a long has 32 bits on Windows).
        if (lineNumber < std::numeric_limits<long>::max())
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

} // namespace tabrinth
