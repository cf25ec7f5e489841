#include "core/place_search.h"

#include "core/run_commit.h"
#include "text/error.h"
#include "text/file_names.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <tuple>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongestAnchor = 4096;
// A line standing more often in a row than this counts as this often, the
// line before the counted copies being one more copy.
constexpr std::uintmax_t kMostRepeats = 16;
static_assert(kMostRepeats < RecentLineStarts::kKept);
constexpr std::size_t kBlock = 1 << 20;

// As the reader cuts lines: an LF ends one; a CR never does.
bool IsLineEnd(char c) { return c == '\n'; }

} // namespace

void TakeAnchors(NativeFile& log, const fs::path& path, LogPlace& place, const RecentLineStarts& lines) {
    place.lastLine = {};
    place.lineBefore = {};
    place.repeats = 1;
    const std::optional<std::uintmax_t> lastStart = lines.Back(0);
    if (!lastStart || *lastStart >= place.offset || place.offset - *lastStart > kLongestAnchor)
        return;
    const auto length = static_cast<std::size_t>(place.offset - *lastStart);
    const std::string last = ReadRange(log, path, *lastStart, length);
    if (last.size() != length)
        return;
    place.lastLine = {length, AnchorHash(last)};
    std::size_t repeats = 1;
    for (; repeats < kMostRepeats; ++repeats) {
        const std::optional<std::uintmax_t> start = lines.Back(repeats);
        if (!start || *lines.Back(repeats - 1) - *start != length || ReadRange(log, path, *start, length) != last)
            break;
    }
    place.repeats = repeats;
    if (const std::optional<std::uintmax_t> start = lines.Back(repeats)) {
        const std::uintmax_t before = *lines.Back(repeats - 1) - *start;
        if (before > 0 && before <= kLongestAnchor)
            place.lineBefore = {before,
                                AnchorHash(ReadRange(log, path, *start, static_cast<std::size_t>(before)))};
    }
}

std::uintmax_t AnchoredLength(const LogPlace& place) {
    if (place.lastLine.length == 0 || place.repeats > kMostRepeats)
        return 0;
    const std::uintmax_t length = place.repeats * place.lastLine.length + place.lineBefore.length;
    return length <= place.offset ? length : 0;
}

namespace {

// The end of the line `line`, standing `repeats` times in a row, looked for
// at every line end where such a line starts. One preceded by `previous`
// wins, then one repeated exactly as often, then the one nearest `near`.
std::optional<FoundPlace> FindLine(NativeFile& log, const fs::path& path, std::uintmax_t size,
                                   const PlaceAnchor& line, std::uintmax_t repeats, const PlaceAnchor& previous,
                                   std::uintmax_t near) {
    const std::uintmax_t last = line.length;
    const std::uintmax_t before = previous.length;
    if (last == 0 || last > kLongestAnchor || before > kLongestAnchor || repeats == 0 || repeats > kMostRepeats)
        return std::nullopt;
    const auto length = static_cast<std::size_t>(last);
    const auto copies = static_cast<std::size_t>(repeats * last);
    // When the line before is one more copy, "exactly as often" tells nothing.
    const bool countable = !(before == last && previous.hash == line.hash);
    const std::size_t keep = copies + static_cast<std::size_t>(std::max(before, last)) + 1;
    std::optional<FoundPlace> best;
    int bestRank = -1;
    auto distance = [&](std::uintmax_t at) { return at > near ? at - near : near - at; };
    // Blocks overlap by the anchors' length, so lines across two blocks are
    // seen whole in the second.
    std::string window;
    std::uintmax_t windowStart = 0;
    std::size_t firstEnd = 1; // the first line end in window not looked at yet
    for (std::uintmax_t at = 0; at < size;) {
        const auto count = static_cast<std::size_t>(std::min<std::uintmax_t>(kBlock, size - at));
        const std::string block = ReadRange(log, path, at, count);
        if (block.empty())
            break;
        window += block;
        at += block.size();
        const std::string_view bytes(window);
        std::size_t end = firstEnd;
        for (; end <= window.size(); ++end) {
            if (!IsLineEnd(window[end - 1]))
                continue;
            if (end < length)
                continue;
            const std::size_t lineStart = end - length;
            // The match must be a whole line: it starts the log or follows a line end.
            if (lineStart > 0 ? !IsLineEnd(window[lineStart - 1]) : windowStart > 0)
                continue;
            const std::string_view found = bytes.substr(lineStart, length);
            if (AnchorHash(found) != line.hash)
                continue;
            bool asOften = end >= copies;
            for (std::size_t k = 2; asOften && k <= repeats; ++k)
                asOften = bytes.substr(end - k * length, length) == found;
            const std::size_t runStart = asOften ? end - copies : 0;
            const bool strong = asOften && before > 0 && runStart >= before &&
                                AnchorHash(bytes.substr(runStart - static_cast<std::size_t>(before),
                                                        static_cast<std::size_t>(before))) == previous.hash;
            const bool exactly =
                asOften && countable && !(runStart >= length && bytes.substr(runStart - length, length) == found);
            const int rank = strong ? 2 : exactly ? 1 : 0;
            const std::uintmax_t place = windowStart + end;
            if (rank > bestRank || (rank == bestRank && distance(place) < distance(best->at))) {
                best = FoundPlace{place, rank == 2 ? copies + before : rank == 1 ? copies : last};
                bestRank = rank;
            }
        }
        // Keep the last bytes for the next block.
        const std::size_t tail = std::min(window.size(), keep + 1);
        const std::size_t dropped = window.size() - tail;
        windowStart += dropped;
        window.erase(0, dropped);
        firstEnd = end - dropped;
    }
    return best;
}

// "[Wed Apr 24 20:00:00 2002]" as a number that grows with the time.
std::optional<std::uint64_t> FullStampKey(std::string_view line) {
    if (line.size() < 26 || line[0] != '[' || line[25] != ']')
        return std::nullopt;
    constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const std::size_t month = kMonths.find(line.substr(5, 3));
    if (month == std::string_view::npos || month % 3 != 0)
        return std::nullopt;
    std::uint64_t key = 0;
    auto digits = [&](std::size_t from, std::size_t count, std::uint64_t scale) {
        std::uint64_t value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            const char c = line[i] == ' ' ? '0' : line[i];
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        key = key * scale + value;
        return true;
    };
    if (!digits(21, 4, 1))
        return std::nullopt;
    key = key * 12 + month / 3;
    if (!digits(9, 2, 32) || !digits(12, 2, 24) || !digits(15, 2, 60) || !digits(18, 2, 60))
        return std::nullopt;
    return key;
}

// The stamps of a log's first and last stamped lines, among its first and
// last bytes.
struct StampSpan {
    std::optional<std::uint64_t> first, last;
};
StampSpan StampsOf(NativeFile& file, const fs::path& path, std::uintmax_t size) {
    constexpr std::size_t kLookedAt = 1 << 13; // an archive may be one of hundreds
    auto scan = [](std::string_view bytes, bool wantLast) {
        std::optional<std::uint64_t> found;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t end = bytes.find_first_of("\r\n", at);
            if (const auto key = FullStampKey(bytes.substr(at, end == std::string::npos ? end : end - at))) {
                found = key;
                if (!wantLast)
                    break;
            }
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
        return found;
    };
    const auto head = static_cast<std::size_t>(std::min<std::uintmax_t>(size, kLookedAt));
    const std::uintmax_t tailFrom = size > kLookedAt ? size - kLookedAt : 0;
    StampSpan stamps{scan(ReadRange(file, path, 0, head), false),
                     scan(ReadRange(file, path, tailFrom, static_cast<std::size_t>(size - tailFrom)), true)};
    if (!stamps.last)
        stamps.last = stamps.first;
    return stamps;
}

// A log's first line (its first bytes, at most a few hundred): a copy of a
// log, whatever was added to it or deleted from it later, begins with it.
std::string FirstLine(NativeFile& file, const fs::path& path, std::uintmax_t size) {
    constexpr std::size_t kLongest = 512;
    std::string head = ReadRange(file, path, 0, static_cast<std::size_t>(std::min<std::uintmax_t>(size, kLongest)));
    head.resize(std::min(head.size(), head.find_first_of("\r\n")));
    return head;
}

} // namespace

std::optional<FoundPlace> FindPlace(NativeFile& log, const fs::path& path, std::uintmax_t size,
                                    const LogPlace& place) {
    if (auto found = FindLine(log, path, size, place.lastLine, place.repeats, place.lineBefore, place.offset))
        return found;
    // The last line itself was deleted: the place follows the line before it.
    if (place.lastLine.length == 0)
        return std::nullopt;
    return FindLine(log, path, size, place.lineBefore, 1, {}, place.offset);
}

std::vector<fs::path> ArchivesOf(const CharacterFiles& files) {
    std::vector<fs::path> archives;
    const std::string stem = FileNameText(files.log.stem());
    std::vector<fs::path> folders{files.eqDirectory};
    std::error_code ec;
    for (fs::directory_iterator it(files.eqDirectory, ec), end; !ec && it != end; it.increment(ec))
        if (FoldedName(FileNameText(it->path().filename())) == "logs" && it->is_directory(ec))
            folders.push_back(it->path());
    for (const fs::path& folder : folders) {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = FileNameText(it->path().filename());
            if (name.size() > stem.size() + 5 && name.starts_with(stem + "-") && name.ends_with(".txt") &&
                it->is_regular_file(ec))
                archives.push_back(it->path());
        }
        ec.clear();
    }
    std::sort(archives.begin(), archives.end());
    return archives;
}

std::vector<ArchivedTail> FindArchivedTails(const CharacterFiles& files, const LogPlace& place, NativeFile& log,
                                            const fs::path& logPath) {
    struct Candidate {
        fs::path path;
        NativeFile file;
        std::uintmax_t size = 0;
        StampSpan stamps;
        std::optional<std::uintmax_t> from; // where its lines after the place start, when it holds the place
    };
    std::vector<Candidate> candidates;
    for (const fs::path& path : ArchivesOf(files)) {
        std::error_code ec;
        NativeFile file = NativeFile::Open(path, OpenMode::Read, ec);
        if (!file)
            continue;
        const std::uintmax_t size = file.Size(ec);
        if (ec)
            continue;
        Candidate c{path, std::move(file), size, {}, std::nullopt};
        c.stamps = StampsOf(c.file, c.path, size);
        if (size >= place.offset && FingerprintOfFile(c.file, c.path, place.offset) == place.fingerprint) {
            c.from = place.offset;
        } else if (const platform::FileIdentity identity = c.file.Identity(ec);
                   !ec && place.identity && identity == *place.identity) {
            // The log itself, renamed by the game, and edited above the place.
            if (const auto found = FindPlace(c.file, c.path, size, place))
                c.from = found->at;
        }
        candidates.push_back(std::move(c));
    }
    // Of the archives holding the place, the longest: a copy taken earlier
    // holds fewer of the lines that follow it.
    Candidate* holder = nullptr;
    for (Candidate& c : candidates)
        if (c.from && (!holder || c.size > holder->size))
            holder = &c;
    std::vector<ArchivedTail> tails;
    if (!holder)
        return tails;
    // Then the logs begun after it was archived and archived before the log
    // now read began, by their stamps; a log that begins with the same line
    // as the archive, the log now read or another of them is a copy of it,
    // taken earlier or edited, and only the longest of them is read.
    std::error_code ec;
    const std::uintmax_t logSize = log.Size(ec);
    const StampSpan logStamps = ec ? StampSpan{} : StampsOf(log, logPath, logSize);
    const std::string logFirst = ec ? std::string() : FirstLine(log, logPath, logSize);
    const std::string holderFirst = FirstLine(holder->file, holder->path, holder->size);
    std::vector<std::pair<std::string, Candidate*>> later;
    for (Candidate& c : candidates) {
        if (c.from || !c.stamps.first || !holder->stamps.last || *c.stamps.first < *holder->stamps.last ||
            (logStamps.first && *c.stamps.last > *logStamps.first))
            continue;
        std::string first = FirstLine(c.file, c.path, c.size);
        if (first == holderFirst || (!logFirst.empty() && first == logFirst))
            continue;
        auto same = std::find_if(later.begin(), later.end(), [&](const auto& other) { return other.first == first; });
        if (same == later.end())
            later.emplace_back(std::move(first), &c);
        else if (c.size > same->second->size)
            same->second = &c;
    }
    std::sort(later.begin(), later.end(), [](const auto& x, const auto& y) {
        const Candidate& a = *x.second;
        const Candidate& b = *y.second;
        return std::tie(*a.stamps.first, *a.stamps.last, a.size) < std::tie(*b.stamps.first, *b.stamps.last, b.size);
    });
    tails.push_back({holder->path, std::move(holder->file), *holder->from, holder->size});
    for (auto& [first, c] : later)
        tails.push_back({c->path, std::move(c->file), 0, c->size});
    return tails;
}

} // namespace tabrinth
