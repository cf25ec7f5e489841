/*
 * Reads game stamps as seconds on one calendar and maps any moment to the hours played by then.
 * PlayedHours sorts the sittings, trims each sitting's overlap with the ones before it, and keeps
 * a running total of the seconds played before each sitting. At finds the last sitting that starts
 * at or before the moment and adds the part of it already played. Of builds the sittings from the
 * character's sessions and drops any session whose start or end stamp cannot be read.
 */
#include "frontend/play_time.h"

#include "frontend/character_export.h"

#include <algorithm>

namespace tabrinth {

std::optional<long long> StampSeconds(std::string_view stamp) {
    // IsoTime checks the stamp's columns and gives "2002-04-24 20:14:03", or
    // the text unchanged when it is no stamp.
    const std::string iso = IsoTime(stamp);
    // IsoTime gives back the text unchanged when it is not a stamp, so an equal result means the
    // stamp was not read.
    if (iso.size() != 19 || iso[4] != '-' || iso == stamp)
        return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        long long value = 0;
        for (std::size_t i = from; i < from + count; ++i)
            value = value * 10 + (iso[i] - '0');
        return value;
    };
    long long y = number(0, 4);
    const long long m = number(5, 2), d = number(8, 2);
    // Days from 1970-01-01 (Howard Hinnant's days_from_civil).
    y -= m <= 2;
    // Years before 0 are shifted so that the division rounds down. For 2002-04-24: era 5, yoe 2,
    // doy 54, doe 784, days 11801.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe - 719468;
    return ((days * 24 + number(11, 2)) * 60 + number(14, 2)) * 60 + number(17, 2);
}

PlayedHours::PlayedHours(std::vector<std::pair<long long, long long>> sittings) : sittings_(std::move(sittings)) {
    std::sort(sittings_.begin(), sittings_.end());
    before_.reserve(sittings_.size());
    long long played = 0;
    long long reached = 0; // what the sittings so far covered: none is counted twice
    for (std::size_t i = 0; i < sittings_.size(); ++i) {
        auto& [start, end] = sittings_[i];
        // A sitting that ends before it starts counts as zero seconds.
        end = std::max(start, end);
        if (i > 0)
            start = std::max(start, std::min(reached, end));
        before_.push_back(played);
        played += end - start;
        reached = i > 0 ? std::max(reached, end) : end;
    }
}

PlayedHours PlayedHours::Of(const CharacterData& data) {
    std::vector<std::pair<long long, long long>> sittings;
    sittings.reserve(data.Sessions.size());
    for (const Session& session : data.Sessions) {
        const auto start = StampSeconds(session.start);
        const auto end = StampSeconds(session.end);
        if (start && end)
            sittings.emplace_back(*start, *end);
    }
    return PlayedHours(std::move(sittings));
}

double PlayedHours::At(long long seconds) const {
    // This finds the first sitting that starts after the moment; the sitting just before it is the
    // one that holds the moment or ended last before it.
    const auto after = std::upper_bound(sittings_.begin(), sittings_.end(), seconds,
                                        [](long long at, const auto& sitting) { return at < sitting.first; });
    if (after == sittings_.begin())
        return 0;
    const auto i = static_cast<std::size_t>(after - sittings_.begin()) - 1;
    const auto& [start, end] = sittings_[i];
    // Capping at the sitting's end keeps the total steady between sittings. At 110 in the example:
    // 100 + 10 seconds, about 0.031 hours.
    return static_cast<double>(before_[i] + std::min(seconds, end) - start) / 3600.0;
}

std::optional<double> PlayedHours::At(std::string_view stamp) const {
    const auto seconds = StampSeconds(stamp);
    if (!seconds)
        return std::nullopt;
    return At(*seconds);
}

} // namespace tabrinth
