#pragma once

#include <string>

namespace tabrinth {

// The date and time items of backups and printouts: the system's short date
// and time, as the user's locale writes them (e.g. 02/04/24 and 00:41:04).
struct ClockTexts {
    std::string date;
    std::string time;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual ClockTexts Now() const = 0;
};

class SystemClock final : public Clock {
public:
    ClockTexts Now() const override;
};

} // namespace tabrinth
