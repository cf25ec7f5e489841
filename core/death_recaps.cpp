#include "core/line_handlers.h"
#include "core/progress_data.h"
#include "text/error.h"
#include "text/records.h"
#include "text/stamps.h"

#include <algorithm>
#include <array>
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

// " you " in a message, looked for by its rarer first letter.
bool YouAsAWord(std::string_view m) {
    for (std::size_t at = m.find("you "); at != std::string_view::npos; at = m.find("you ", at + 4))
        if (at > 0 && m[at - 1] == ' ')
            return true;
    return false;
}

} // namespace

// Every line a counting run reads passes here: what the character does is
// told by a message that starts with "You", what others do to it names it
// ("YOU", today's "you"), and each test looks for a letter that is rare in a
// log before it compares words.
bool BearsOnDeath(std::string_view line) {
    const std::string_view m = MessageOf(line);
    bool bears = false;
    if (m.starts_with("You")) {
        // Damage dealt and taken ("You slash a gnoll for 8 points of
        // damage.", "You have taken 20 points of damage."), the character's
        // spells and those that land on it, heals it received ("You have
        // been healed for 120 points.", today's "You have been healed over
        // time for 900 hit points by ..."), and its own attacks that missed
        // ("You try to slash a gnoll, but miss!", today's "..., but a gnoll
        // parries!").
        static constexpr std::array<std::string_view, 8> kStarts{
            "You begin casting", "Your spell",      "Your target resisted", "You feel",
            "You resist",        "You are stunned", "You have been healed", "You healed yourself"};
        bears = Contains(m, "damage") ||
                std::any_of(kStarts.begin(), kStarts.end(), [&](std::string_view s) { return m.starts_with(s); }) ||
                (m.starts_with("You try to ") && Contains(m, ", but "));
    } else {
        // Attacks on the character, those that missed too: "a gnoll hits
        // YOU for 12 points of damage.", "a gnoll tries to hit YOU, but
        // misses!", today's "A gnoll hits you for 12 points of damage.";
        // heals from others: "Soandso has healed you for 120 points.",
        // today's "Soandso healed you for 9875 hit points by ..."; and
        // a spell begun nearby, the killer's perhaps: "a gnoll shaman begins
        // to cast a spell.", today's "... begins casting Lightning Bolt."
        bears = Contains(m, "YOU") || YouAsAWord(m);
        if (!bears) {
            const std::size_t begins = m.find("begins ");
            bears = begins != std::string_view::npos &&
                    (m.substr(begins + 7).starts_with("to cast") || m.substr(begins + 7).starts_with("casting"));
        }
    }
    // Anything said by somebody is talk, whatever words it quotes.
    return bears && !Contains(m, ", '");
}

void DeathRecaps::MakeRoom() {
    constexpr std::size_t kNoticedLines = 1 << 12;
    if (noticed_.empty())
        noticed_.resize(kNoticedLines);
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
