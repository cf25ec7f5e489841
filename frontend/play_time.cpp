#include "frontend/play_time.h"

#include "frontend/character_export.h"

#include <algorithm>

namespace tabrinth {

std::optional<long long> StampSeconds(std::string_view stamp) {
    // IsoTime checks the stamp's columns and gives "2002-04-24 20:14:03", or
    // the text unchanged when it is no stamp.
    const std::string iso = IsoTime(stamp);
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
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe - 719468;
    return ((days * 24 + number(11, 2)) * 60 + number(14, 2)) * 60 + number(17, 2);
}

PlayedHours::PlayedHours(std::vector<long long> moments) : moments_(std::move(moments)) {
    std::sort(moments_.begin(), moments_.end());
    moments_.erase(std::unique(moments_.begin(), moments_.end()), moments_.end());
    played_.reserve(moments_.size());
    long long played = 0;
    for (std::size_t i = 0; i < moments_.size(); ++i) {
        if (i > 0 && moments_[i] - moments_[i - 1] <= kAwaySeconds)
            played += moments_[i] - moments_[i - 1];
        played_.push_back(played);
    }
}

PlayedHours PlayedHours::Of(const CharacterData& data) {
    std::vector<long long> moments;
    moments.reserve(data.history.size() + data.Experience.points.size());
    for (const HistoryRecord& record : data.history)
        if (const auto seconds = StampSeconds(record.time))
            moments.push_back(*seconds);
    for (const ExperiencePoint& point : data.Experience.points)
        if (const auto seconds = StampSeconds(point.time))
            moments.push_back(*seconds);
    return PlayedHours(std::move(moments));
}

double PlayedHours::At(long long seconds) const {
    const auto after = std::upper_bound(moments_.begin(), moments_.end(), seconds);
    if (after == moments_.begin())
        return 0;
    const auto i = static_cast<std::size_t>(after - moments_.begin()) - 1;
    long long played = played_[i];
    if (after != moments_.end() && *after - moments_[i] <= kAwaySeconds)
        played += seconds - moments_[i];
    return static_cast<double>(played) / 3600.0;
}

std::optional<double> PlayedHours::At(std::string_view stamp) const {
    const auto seconds = StampSeconds(stamp);
    if (!seconds)
        return std::nullopt;
    return At(*seconds);
}

} // namespace tabrinth
