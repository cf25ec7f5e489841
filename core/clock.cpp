#include "core/clock.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace tabrinth {

ClockTexts SystemClock::Now() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // Only the date and time texts follow the user's locale; numbers are
    // always written the same way, so the global locale is left alone.
    std::locale userLocale = std::locale::classic();
    try {
        userLocale = std::locale("");
    } catch (const std::runtime_error&) {
    }
    auto format = [&](const char* pattern) {
        std::ostringstream out;
        out.imbue(userLocale);
        out << std::put_time(&local, pattern);
        return out.str();
    };
    return {format("%x"), format("%X")};
}

} // namespace tabrinth
