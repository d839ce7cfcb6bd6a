// The system clock in local time.
#include "schedule/Clock.h"

#include <time.h>

namespace korvane {

// localtime_r splits the real-time seconds into local fields, and the value is rebuilt as the date
// plus the time of day. At 14:05:09.250 this adds ((14*60+5)*60+9)*1000+250 = 50709250
// milliseconds.
DateTime SystemClock::now() const {
    timespec instant{};
    clock_gettime(CLOCK_REALTIME, &instant);
    tm local{};
    localtime_r(&instant.tv_sec, &local);
    const DateTime date = makeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second (tm_sec 60) is shown as the last second of its minute.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    const std::int64_t milliseconds =
        ((static_cast<std::int64_t>(local.tm_hour) * 60 + local.tm_min) * 60 + second) * 1000 +
        instant.tv_nsec / 1'000'000;
    return DateTime::fromMilliseconds(date.milliseconds() + milliseconds);
}

std::chrono::system_clock::time_point instantOf(DateTime local) {
    const DateTimeFields fields = local.fields();
    tm parts{};
    parts.tm_year = fields.year - 1900;
    parts.tm_mon = fields.month - 1;
    parts.tm_mday = fields.day;
    parts.tm_hour = fields.hour;
    parts.tm_min = fields.minute;
    parts.tm_sec = fields.second;
    // With -1, mktime decides from the zone's rules whether daylight saving time applies, instead
    // of taking it from the caller.
    parts.tm_isdst = -1;
    const time_t seconds = mktime(&parts);
    return std::chrono::system_clock::from_time_t(seconds) +
           std::chrono::milliseconds(fields.millisecond);
}

}  // namespace korvane
