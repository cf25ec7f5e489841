#include "core/line_handlers.h"
#include "core/progress_data.h"
#include "text/byte_words.h"
#include "text/error.h"
#include "text/records.h"
#include "text/stamps.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace tabrinth {
namespace {

constexpr std::string_view kTag = "tabrinth-recaps";
// No message of the game is this long; a line that is would only bloat the
// file the recent lines are carried in.
constexpr std::size_t kLongestLine = 1024;

// The message of a line: what follows its bracketed time stamp.
std::string_view MessageOf(std::string_view line) {
    constexpr std::size_t kUsual = 27; // "[Wed Apr 24 20:00:00 2002] "
    if (line.size() >= kUsual && line[kUsual - 2] == ']' && line[kUsual - 1] == ' ')
        return line.substr(kUsual);
    if (line.starts_with('[')) {
        const std::size_t close = line.find("] ");
        if (close != std::string_view::npos && close < 40)
            return line.substr(close + 2);
    }
    return line;
}

std::string Storable(std::string_view line) {
    std::string text(line);
    QuotesToApostrophes(text);
    return text;
}

bool Contains(std::string_view text, std::string_view words) { return text.find(words) != std::string_view::npos; }

// What the character does ("You ..."): damage dealt and taken ("You slash a
// gnoll for 8 points of damage.", "You have taken 20 points of damage."),
// the character's spells and those that land on it, heals it received ("You
// have been healed for 120 points.", today's "You have been healed over time
// for 900 hit points by ..."), and its own attacks that missed ("You try to
// slash a gnoll, but miss!", today's "..., but a gnoll parries!"). The byte
// after "You" tells which of the starts may stand there, so that most lines
// compare none of them.
bool CharacterLineBears(std::string_view m) {
    const auto after = [&](std::size_t at) { return m.size() > at ? m[at] : '\0'; };
    switch (after(3)) {
    case 'r':
        if (m.starts_with("Your spell") || m.starts_with("Your target resisted"))
            return true;
        break;
    case ' ':
        switch (after(4)) {
        case 'b':
            if (m.starts_with("You begin casting"))
                return true;
            break;
        case 'f':
            if (m.starts_with("You feel"))
                return true;
            break;
        case 'r':
            if (m.starts_with("You resist"))
                return true;
            break;
        case 'a':
            if (m.starts_with("You are stunned"))
                return true;
            break;
        case 'h':
            if (m.starts_with("You have been healed") || m.starts_with("You healed yourself"))
                return true;
            break;
        case 't':
            if (m.starts_with("You try to ") && Contains(m, ", but "))
                return true;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return Contains(m, "damage");
}

// What others do to the character names it ("YOU", today's "you" as a
// word): "a gnoll hits YOU for 12 points of damage.", "a gnoll tries to hit
// YOU, but misses!", today's "A gnoll hits you for 12 points of damage.";
// heals from others: "Soandso has healed you for 120 points.", today's
// "Soandso healed you for 9875 hit points by ..."; and a spell begun nearby,
// the killer's perhaps, told by the first "begins " of the message: "a gnoll
// shaman begins to cast a spell.", today's "... begins casting Lightning
// Bolt." One pass eight bytes at a time finds where a Y, y or b stands, the
// only places any of these words can start; most fights by others ("Bob hits
// a gnoll for 157 points of damage.") hold few of them.
bool OthersLineBears(std::string_view m) {
    bool beginsSeen = false;
    const auto wordAt = [&](std::size_t at) {
        const std::string_view rest = m.substr(at);
        switch (rest[0]) {
        case 'Y':
            return rest.starts_with("YOU");
        case 'y':
            return at > 0 && m[at - 1] == ' ' && rest.starts_with("you ");
        default:
            if (beginsSeen || !rest.starts_with("begins "))
                return false;
            beginsSeen = true;
            return rest.substr(7).starts_with("to cast") || rest.substr(7).starts_with("casting");
        }
    };
    std::size_t at = 0;
    for (; at + 8 <= m.size(); at += 8) {
        const std::uint64_t word = LoadWord(m.data() + at);
        for (std::uint64_t starts = BytesEqual(word, 'Y') | BytesEqual(word, 'y') | BytesEqual(word, 'b'); starts != 0;
             starts &= starts - 1)
            if (wordAt(at + static_cast<std::size_t>(std::countr_zero(starts)) / 8))
                return true;
    }
    for (; at < m.size(); ++at)
        if ((m[at] == 'Y' || m[at] == 'y' || m[at] == 'b') && wordAt(at))
            return true;
    return false;
}

} // namespace

// Every line a death's recap may show passes here; each test looks for a
// letter that is rare in a log before it compares words.
bool BearsOnDeath(std::string_view line) {
    const std::string_view m = MessageOf(line);
    const bool bears = m.starts_with("You") ? CharacterLineBears(m) : OthersLineBears(m);
    // Anything said by somebody is talk, whatever words it quotes.
    return bears && !Contains(m, ", '");
}

void DeathRecaps::MakeRoom() {
    // Up to more lines than a chunk of the reader usually holds (1 MiB of
    // lines of 70 bytes or so), so that the reader's own Settle before it
    // reads the next chunk is the one that tests them; a smaller array
    // settled several times a chunk, each time testing the newest lines
    // again until kRecapLines of them bear on a death. It starts small, so
    // that a run over a few new lines does not make room for thousands.
    constexpr std::size_t kFirstNoticed = 1 << 10;
    constexpr std::size_t kMostNoticed = 1 << 14;
    if (noticed_.size() < kMostNoticed)
        noticed_.resize(noticed_.empty() ? kFirstNoticed : 2 * noticed_.size());
    else
        Settle();
}

void DeathRecaps::Settle() {
    // The newest noticed lines that bear on a death, newest first.
    std::size_t bearing[kRecapLines];
    std::size_t found = 0;
    for (std::size_t i = noticedCount_; i-- > 0 && found < kRecapLines;)
        if (noticed_[i].size() <= kLongestLine && BearsOnDeath(noticed_[i]))
            bearing[found++] = i;
    // The oldest string's storage is taken over, so that a long fight does
    // not allocate a line each time. A quote becomes an apostrophe only when
    // a line goes into a recap or the file: few lines ever do.
    while (found-- > 0) {
        const std::string_view line = noticed_[bearing[found]];
        if (recent.size() >= kRecapLines) {
            std::string reused = std::move(recent.front());
            recent.pop_front();
            reused.assign(line);
            recent.push_back(std::move(reused));
        } else {
            recent.emplace_back(line);
        }
    }
    noticedCount_ = 0;
}

void DeathRecaps::Died(std::string_view line, std::string_view killer, int level) {
    Settle();
    DeathRecap recap;
    recap.time = Storable(RunState::GameTime(line));
    recap.killer = killer;
    recap.level = std::max(level, 0);
    recap.lines.reserve(recent.size() + 1);
    if (const auto stamp = Stamp(line)) {
        // The recent lines are cleared below: those the recap keeps are
        // moved into it, not copied.
        for (std::string& earlier : recent) {
            const auto when = Stamp(earlier);
            if (!when)
                continue;
            const double before = SecondsBetween(*when, *stamp);
            if (before >= 0 && before <= kRecapSeconds) {
                QuotesToApostrophes(earlier);
                recap.lines.push_back(std::move(earlier));
            }
        }
    }
    recap.lines.push_back(Storable(line));
    // The lines of this death bear on no later one.
    recent.clear();
    deaths.push_back(std::move(recap));
    if (deaths.size() > kRecapsKept)
        deaths.erase(deaths.begin());
}

DeathRecaps ParseRecapFile(std::string_view bytes, const std::filesystem::path& file) {
    DeathRecaps recaps;
    FieldReader reader(bytes, file);
    ReadTaggedRecords(reader, kTag, "a death recap file", [&](const std::string& kind, long line) {
        if (kind == "death") {
            DeathRecap recap;
            recap.time = reader.Text();
            recap.killer = reader.Text();
            const std::uintmax_t level = reader.WholeNumber();
            if (level > static_cast<std::uintmax_t>(std::numeric_limits<std::int16_t>::max()))
                throw Error(file, line, "holds a level too large to be one");
            recap.level = static_cast<int>(level);
            recaps.deaths.push_back(std::move(recap));
            if (recaps.deaths.size() > kRecapsKept)
                recaps.deaths.erase(recaps.deaths.begin());
        } else if (kind == "line") {
            if (recaps.deaths.empty())
                throw Error(file, line, "holds a line that belongs to no death");
            // A file edited or made elsewhere is held to the limits a
            // run keeps: the newest lines of each, as a run would have.
            std::vector<std::string>& lines = recaps.deaths.back().lines;
            lines.push_back(reader.Text());
            if (lines.size() > kRecapLines + 1)
                lines.erase(lines.begin());
        } else if (kind == "recent") {
            std::string text = reader.Text();
            if (text.size() <= kLongestLine) {
                recaps.recent.push_back(std::move(text));
                if (recaps.recent.size() > kRecapLines)
                    recaps.recent.pop_front();
            }
        } else {
            return false;
        }
        return true;
    });
    return recaps;
}

std::string RecapFileBytes(const DeathRecaps& recaps) {
    if (recaps.deaths.empty() && recaps.recent.empty())
        return {};
    RecordWriter records = TaggedRecords(kTag);
    for (const DeathRecap& recap : recaps.deaths) {
        records.Text("death").Text(recap.time).Text(recap.killer).Text(std::to_string(recap.level)).EndRecord();
        for (const std::string& line : recap.lines)
            records.Text("line").Text(line).EndRecord();
    }
    for (const std::string& line : recaps.recent)
        records.Text("recent").Text(Storable(line)).EndRecord();
    return records.bytes();
}

} // namespace tabrinth
