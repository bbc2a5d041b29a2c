// The store timer's ticks fall on local midnight plus whole store intervals.
#include "VTSessionsManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

// Local time is pinned to one zone so that midnight, from which the ticks are counted, is the same
// on each machine.
TEST(StoreTimer, TicksFallOnMidnightPlusWholeIntervals) {
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 6;
    local.tm_mday = 14;
    local.tm_isdst = -1;
    // Works on a copy because mktime rewrites the fields it is given; tm_isdst of -1 lets it work
    // out summer time itself.
    const auto at = [&](int hour, int minute, int second) {
        tm t = local;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        return ::mktime(&t);
    };
    EXPECT_DOUBLE_EQ(VTSessionsManager::firstStoreDelay(3600, at(10, 20, 0)), 40 * 60) << "10:20 stores first at 11:00";
    // The next multiple of 10 s after 10:20:03 is 10:20:10.
    EXPECT_DOUBLE_EQ(VTSessionsManager::firstStoreDelay(10, at(10, 20, 3)), 7);
    EXPECT_DOUBLE_EQ(VTSessionsManager::firstStoreDelay(10, at(10, 20, 10)), 0) << "on a tick: now";
    // Ticks of 7 h: 00:00, 07:00, 14:00, 21:00, then on from there (04:00).
    EXPECT_DOUBLE_EQ(VTSessionsManager::firstStoreDelay(7 * 3600, at(23, 0, 0)), 5 * 3600);
    ::unsetenv("TZ");
    ::tzset();
}
