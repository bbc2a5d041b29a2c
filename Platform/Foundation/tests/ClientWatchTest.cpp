/*
 * Tests ClientWatch on a real run loop and clock with short limits. The descriptors 10, 11 and 12
 * are mere numbers here, and the tests report their activity by hand. Expiry is told through a
 * callback while the loop runs, so the tests turn the loop and compare the recorded moment with
 * one taken earlier.
 */
#include "ClientWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

class ClientWatchTest : public ::testing::Test {
  protected:
    static fnd::ClientLimits testLimits() {
        fnd::ClientLimits limits;
        limits.maxClients = 3;
        limits.idleSeconds = 1.0;
        limits.requestSeconds = 0.1;
        return limits;
    }
    // Runs the loop until client fd has expired (or 5 s pass): seconds since `from`, -1 when it did not.
    double expiryOf(int fd, Clock::time_point from) {
        // The callback records the moment itself, so a client that expired during an earlier call
        // still gives its true time. The 5 s bound lets a client that never expires fail the test
        // instead of hanging it.
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (!expired_.count(fd) && Clock::now() < end) loop_.runInMode(0.01, true);
        return expired_.count(fd) ? std::chrono::duration<double>(expired_[fd] - from).count() : -1;
    }

    fnd::RunLoop loop_;
    std::map<int, Clock::time_point> expired_;
    // Declared last, since it uses loop_ and its callback fills expired_: both are then built
    // before it and destroyed after it.
    fnd::ClientWatch watch_{loop_, testLimits(), [this](int fd) { expired_[fd] = Clock::now(); }};
};

}  // namespace

TEST_F(ClientWatchTest, ARequestMustArriveWholeWithinItsDeadlineFromTheFirstByte) {
    const auto start = Clock::now();
    watch_.add(10);
    watch_.activity(10, true);
    // More bytes of the same request do not move the deadline.
    for (int i = 0; i < 5; ++i) {
        loop_.runInMode(0.02, false);
        watch_.activity(10, true);
    }
    // Counted from before the client was added, so the measured time cannot come out shorter than
    // the deadline itself.
    const double after = expiryOf(10, start);
    EXPECT_GE(after, 0.1);
    EXPECT_LT(after, 1.0) << "the request deadline, not the idle time-out";
}

TEST_F(ClientWatchTest, IdleClientsGoAfterTheIdleTimeOutUnlessExempt) {
    const auto start = Clock::now();
    watch_.add(10);
    watch_.add(11);
    watch_.add(12);
    watch_.setExempt(12, true);
    watch_.activity(11, true);
    watch_.activity(11, false);  // a whole request: idle again from now
    EXPECT_GE(expiryOf(10, start), 1.0);
    EXPECT_GE(expiryOf(11, start), 1.0);
    // Client 12 was added before 11 last became idle, so without the exemption its time would have
    // run out by now too.
    EXPECT_FALSE(expired_.count(12)) << "a status listener waits without limit";

    // Once it has its news, its idle time runs from then.
    const auto released = Clock::now();
    watch_.setExempt(12, false);
    EXPECT_GE(expiryOf(12, released), 1.0);
}

TEST_F(ClientWatchTest, AFullServiceMakesRoomFromTheClientIdleLongest) {
    watch_.add(10);
    watch_.add(11);
    watch_.add(12);
    EXPECT_TRUE(watch_.full());
    watch_.activity(10, true);   // busy with a request
    watch_.setExempt(11, true);  // waiting for news
    EXPECT_EQ(watch_.longestIdle(), 12);
    watch_.activity(10, false);
    EXPECT_EQ(watch_.longestIdle(), 12) << "12 has been idle longer than 10";
    // Activity without a request under way starts the idle time afresh, which puts 12 behind 10.
    watch_.activity(12, false);
    EXPECT_EQ(watch_.longestIdle(), 10);
    watch_.remove(10);
    watch_.remove(12);
    EXPECT_FALSE(watch_.full());
    // Only 11 is left, and an exempt client is not offered for removal.
    EXPECT_EQ(watch_.longestIdle(), std::nullopt);
}

TEST(ClientWatch, AnIdleTimeOutShorterThanTheRequestDeadlineRunsFromTheRequestsEnd) {
    fnd::ClientLimits limits;
    limits.idleSeconds = 0.2;
    // Far above the idle time-out, so that the two limits cannot be mistaken for each other.
    limits.requestSeconds = 60;
    fnd::RunLoop loop;
    std::optional<Clock::time_point> expired;
    fnd::ClientWatch watch(loop, limits, [&](int) { expired = Clock::now(); });
    watch.add(10);
    watch.activity(10, true);
    // The wake-up for the idle time-out armed at the start comes and finds the request going on.
    loop.runInMode(0.5, false);
    ASSERT_FALSE(expired);
    const auto done = Clock::now();
    watch.activity(10, false);
    // 20 s leaves ample room for the 0.2 s idle time-out yet ends well before the 60 s deadline,
    // so a watch that waits for the latter fails.
    const auto end = done + std::chrono::seconds(20);
    while (!expired && Clock::now() < end) loop.runInMode(0.01, true);
    ASSERT_TRUE(expired) << "the client waited for the request's deadline";
    EXPECT_GE(std::chrono::duration<double>(*expired - done).count(), 0.2);
}

TEST(ClientLimits, SettingsComeFromTheEnvironment) {
    // Each row holds the texts of the two variables, null for unset, and the limits expected. "0",
    // "-3" and "many" must lead to the same 256 and 60 as unset variables.
    struct Case {
        const char* clients;
        const char* idle;
        std::size_t maxClients;
        double idleSeconds;
    } cases[] = {
        {nullptr, nullptr, 256, 60},
        {"1000", "1.5", 1000, 1.5},
        {"0", "-3", 256, 60},
        {"many", "60s", 256, 60},
    };
    // The environment belongs to the whole process, so each row sets or clears both variables, and
    // both are cleared after the last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clients ? c.clients : "unset");
        if (c.clients)
            ::setenv("SKL_MAX_CLIENTS", c.clients, 1);
        else
            ::unsetenv("SKL_MAX_CLIENTS");
        if (c.idle)
            ::setenv("SKL_CLIENT_IDLE_SECONDS", c.idle, 1);
        else
            ::unsetenv("SKL_CLIENT_IDLE_SECONDS");
        const fnd::ClientLimits limits = fnd::ClientLimits::fromEnvironment();
        EXPECT_EQ(limits.maxClients, c.maxClients);
        EXPECT_DOUBLE_EQ(limits.idleSeconds, c.idleSeconds);
        // No row touches a setting for the request deadline, so it stays at 2 s throughout.
        EXPECT_DOUBLE_EQ(limits.requestSeconds, 2);
    }
    ::unsetenv("SKL_MAX_CLIENTS");
    ::unsetenv("SKL_CLIENT_IDLE_SECONDS");
}
