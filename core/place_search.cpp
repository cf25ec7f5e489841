#include "core/place_search.h"

#include "core/run_commit.h"
#include "text/error.h"
#include "text/file_names.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongestAnchor = 4096;
constexpr std::size_t kBlock = 1 << 20;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The start of the line that ends at end in bytes (which end with a line
// end), no further back than kLongestAnchor bytes.
std::size_t LineStart(std::string_view bytes, std::size_t end) {
    const char terminator = bytes[end - 1];
    const std::size_t limit = end > kLongestAnchor ? end - kLongestAnchor : 0;
    std::size_t at = end - 1;
    while (at > limit && bytes[at - 1] != terminator)
        --at;
    // A CR LF pair ends its line at the LF; the CR belongs to the line.
    return at;
}

} // namespace

void TakeAnchors(NativeFile& log, const fs::path& path, LogPlace& place) {
    place.lastLine = {};
    place.lineBefore = {};
    if (place.offset == 0)
        return;
    const std::uintmax_t from = place.offset > 2 * kLongestAnchor ? place.offset - 2 * kLongestAnchor : 0;
    const std::string bytes = ReadRange(log, path, from, static_cast<std::size_t>(place.offset - from));
    if (bytes.empty() || !IsLineEnd(bytes.back()))
        return;
    const std::size_t lastStart = LineStart(bytes, bytes.size());
    place.lastLine = {bytes.size() - lastStart, AnchorHash(std::string_view(bytes).substr(lastStart))};
    if (lastStart > 0 && IsLineEnd(bytes[lastStart - 1])) {
        const std::size_t beforeStart = LineStart(bytes, lastStart);
        place.lineBefore = {lastStart - beforeStart,
                            AnchorHash(std::string_view(bytes).substr(beforeStart, lastStart - beforeStart))};
    }
}

namespace {

// The end of the line `line`, looked for at every line end; one preceded by
// `previous` (when it has a length) wins, then the one nearest `near`.
std::optional<std::uintmax_t> FindLine(NativeFile& log, const fs::path& path, std::uintmax_t size,
                                       const PlaceAnchor& line, const PlaceAnchor& previous, std::uintmax_t near) {
    const std::uintmax_t last = line.length;
    const std::uintmax_t before = previous.length;
    if (last == 0 || last > kLongestAnchor || before > kLongestAnchor)
        return std::nullopt;
    const std::size_t keep = static_cast<std::size_t>(last + before);
    std::optional<std::uintmax_t> best;
    bool bestStrong = false;
    auto distance = [&](std::uintmax_t at) { return at > near ? at - near : near - at; };
    // Blocks overlap by the anchors' length, so a line across two blocks is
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
        const bool more = at < size;
        std::size_t end = firstEnd;
        for (; end <= window.size(); ++end) {
            if (!IsLineEnd(window[end - 1]))
                continue;
            if (window[end - 1] == '\r') {
                // A CR LF pair is one line end: the place follows its LF. A
                // CR at the window's end waits for the byte after it.
                if (end == window.size() && more)
                    break;
                if (end < window.size() && window[end] == '\n')
                    continue;
            }
            if (end < last)
                continue;
            const std::size_t lineStart = end - static_cast<std::size_t>(last);
            if (AnchorHash(std::string_view(window).substr(lineStart, static_cast<std::size_t>(last))) !=
                line.hash)
                continue;
            const bool strong =
                before > 0 && lineStart >= before &&
                AnchorHash(std::string_view(window).substr(lineStart - static_cast<std::size_t>(before),
                                                           static_cast<std::size_t>(before))) == previous.hash;
            const std::uintmax_t found = windowStart + end;
            if (!best || (strong && !bestStrong) || (strong == bestStrong && distance(found) < distance(*best))) {
                best = found;
                bestStrong = strong;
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

} // namespace

std::optional<std::uintmax_t> FindPlace(NativeFile& log, const fs::path& path, std::uintmax_t size,
                                        const LogPlace& place) {
    if (auto found = FindLine(log, path, size, place.lastLine, place.lineBefore, place.offset))
        return found;
    // The last line itself was deleted: the place follows the line before it.
    return FindLine(log, path, size, place.lineBefore, {}, place.offset);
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

std::optional<ArchivedTail> FindArchivedTail(const CharacterFiles& files, const LogPlace& place) {
    struct Candidate {
        fs::path path;
        NativeFile file;
        std::uintmax_t size = 0;
        bool sameFile = false;
        fs::file_time_type written;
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
        const platform::FileIdentity identity = file.Identity(ec);
        const bool sameFile = !ec && place.identity && identity == *place.identity;
        const auto written = fs::last_write_time(path, ec);
        candidates.push_back({path, std::move(file), size, sameFile, written});
    }
    auto found = [](Candidate& c, std::uintmax_t from) {
        return std::optional<ArchivedTail>(ArchivedTail{c.path, std::move(c.file), from, c.size});
    };
    auto holdsPlace = [&](Candidate& c) {
        return c.size >= place.offset && FingerprintOfFile(c.file, c.path, place.offset) == place.fingerprint;
    };
    for (Candidate& c : candidates) {
        if (!c.sameFile)
            continue;
        if (holdsPlace(c))
            return found(c, place.offset);
        if (const auto at = FindPlace(c.file, c.path, c.size, place))
            return found(c, *at);
    }
    for (Candidate& c : candidates)
        if (holdsPlace(c))
            return found(c, place.offset);
    // Looking for the lines reads a whole archive: only the newest few,
    // where a log archived since the last run is.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.written > b.written; });
    constexpr std::size_t kNewest = 3;
    for (std::size_t i = 0; i < candidates.size() && i < kNewest; ++i)
        if (const auto at = FindPlace(candidates[i].file, candidates[i].path, candidates[i].size, place))
            return found(candidates[i], *at);
    return std::nullopt;
}

} // namespace tabrinth
