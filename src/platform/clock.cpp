/*
 * Reads the system time once and splits it into local calendar fields, so the seconds and the
 * milliseconds belong to the same instant.
 */
#include "platform/clock.hpp"

#include <ctime>
#include <sys/time.h>

namespace tavisk {

void date_and_time_values(std::int32_t values[8]) {
    timeval now{};
    gettimeofday(&now, nullptr);
    std::time_t seconds = now.tv_sec;
    std::tm local{};
    localtime_r(&seconds, &local);
    values[0] = local.tm_year + 1900;
    values[1] = local.tm_mon + 1;
    values[2] = local.tm_mday;
    // tm_gmtoff counts seconds east of UTC: 3600 gives 60.
    values[3] = static_cast<std::int32_t>(local.tm_gmtoff / 60);
    values[4] = local.tm_hour;
    values[5] = local.tm_min;
    values[6] = local.tm_sec;
    values[7] = static_cast<std::int32_t>(now.tv_usec / 1000);
}

}  // namespace tavisk
