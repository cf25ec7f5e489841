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

// The message of a line: what follows its bracketed time stamp.
std::string_view MessageOf(std::string_view line) {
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

} // namespace

bool BearsOnDeath(std::string_view line) {
    const std::string_view message = MessageOf(line);
    // Anything said by somebody is talk, whatever words it quotes.
    if (message.find(", '") != std::string_view::npos)
        return false;
    // Damage either way, melee and spells, and attacks on the character that
    // missed: "a gnoll hits YOU for 12 points of damage.", "You hit a gnoll
    // for 8 points of damage.", "a gnoll tries to hit YOU, but misses!",
    // "You have taken 20 points of damage.", "... points of non-melee damage."
    static constexpr std::array<std::string_view, 4> kAnywhere{"damage", " YOU", "begins to cast", "begins casting"};
    for (std::string_view words : kAnywhere)
        if (message.find(words) != std::string_view::npos)
            return true;
    // Spells of the character and those that land on it.
    static constexpr std::array<std::string_view, 6> kStarts{
        "You begin casting", "Your spell", "Your target resisted", "You feel", "You resist", "You are stunned"};
    for (std::string_view words : kStarts)
        if (message.starts_with(words))
            return true;
    return false;
}

void DeathRecaps::Notice(std::string_view line) {
    // No message of the game is this long; a line that is would only bloat
    // the file the recent lines are carried in.
    constexpr std::size_t kLongestLine = 1024;
    if (line.size() > kLongestLine || !BearsOnDeath(line) || !Stamp(line))
        return;
    // The oldest string's storage is taken over, so that a long fight does
    // not allocate a line each time.
    if (recent.size() >= kRecapLines) {
        std::string reused = std::move(recent.front());
        recent.pop_front();
        reused.assign(line);
        QuotesToApostrophes(reused);
        recent.push_back(std::move(reused));
    } else {
        recent.push_back(Storable(line));
    }
}

void DeathRecaps::Died(std::string_view line, std::string_view killer, int level) {
    DeathRecap recap;
    recap.time = Storable(RunState::GameTime(line));
    recap.killer = killer;
    recap.level = std::max(level, 0);
    if (const auto stamp = Stamp(line)) {
        for (const std::string& earlier : recent) {
            const auto when = Stamp(earlier);
            if (!when)
                continue;
            const double before = SecondsBetween(*when, *stamp);
            if (before >= 0 && before <= kRecapSeconds)
                recap.lines.push_back(earlier);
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
    if (reader.AtEnd())
        return recaps;
    const bool tagged = reader.Text() == kTag;
    const long headerLine = reader.line();
    if (!tagged || reader.Text() != "1" || reader.line() != headerLine)
        throw Error(file, headerLine, "is not a death recap file of a version this program reads");
    while (!reader.AtEnd()) {
        const std::string kind = reader.Text();
        const long line = reader.line();
        // A record short of fields would have the next one read into it:
        // the error names the short record.
        try {
        if (kind == "death") {
            DeathRecap recap;
            recap.time = reader.Text();
            recap.killer = reader.Text();
            const std::uintmax_t level = reader.WholeNumber();
            if (level > static_cast<std::uintmax_t>(std::numeric_limits<std::int16_t>::max()))
                throw Error(file, line, "holds a level too large to be one");
            recap.level = static_cast<int>(level);
            recaps.deaths.push_back(std::move(recap));
        } else if (kind == "line") {
            if (recaps.deaths.empty())
                throw Error(file, line, "holds a line that belongs to no death");
            recaps.deaths.back().lines.push_back(reader.Text());
        } else if (kind == "recent") {
            recaps.recent.push_back(reader.Text());
        } else {
            throw Error(file, line, "holds an unknown record \"" + kind + "\"");
        }
        } catch (const Error&) {
            if (reader.line() != line)
                throw Error(file, line, "holds a record of too few fields");
            throw;
        }
        if (reader.line() != line)
            throw Error(file, line, "holds a record of too few fields");
    }
    return recaps;
}

std::string RecapFileBytes(const DeathRecaps& recaps) {
    if (recaps.deaths.empty() && recaps.recent.empty())
        return {};
    RecordWriter records;
    records.Text(kTag).Text("1").EndRecord();
    for (const DeathRecap& recap : recaps.deaths) {
        records.Text("death").Text(recap.time).Text(recap.killer).Text(std::to_string(recap.level)).EndRecord();
        for (const std::string& line : recap.lines)
            records.Text("line").Text(line).EndRecord();
    }
    for (const std::string& line : recaps.recent)
        records.Text("recent").Text(line).EndRecord();
    return records.bytes();
}

} // namespace tabrinth
