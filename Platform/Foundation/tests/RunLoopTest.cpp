#include "RunLoop.h"
#include "UUID.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

using fnd::RunLoop;

TEST(RunLoop, TimersFireInOrderAndRepeat) {
    RunLoop loop;
    std::vector<std::string> fired;
    int repeats = 0;
    RunLoop::SourceId repeating = 0;
    loop.addTimer(0.03, 0, [&] { fired.push_back("late"); });
    loop.addTimer(0.01, 0, [&] { fired.push_back("early"); });
    repeating = loop.addTimer(0.0, 0.005, [&] {
        if (++repeats == 3) loop.remove(repeating);
    });
    EXPECT_EQ(loop.runInMode(5, false), RunLoop::RunResult::Finished);
    EXPECT_EQ(fired, (std::vector<std::string>{"early", "late"}));
    EXPECT_EQ(repeats, 3);
}

TEST(RunLoop, FdSourceRunsWhenReadableAndCanReturnAfterOneSource) {
    RunLoop loop;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string received;
    auto id = loop.addFdSource(fds[0], [&] {
        char c;
        if (read(fds[0], &c, 1) == 1) received += c;
    });
    EXPECT_EQ(loop.runInMode(0.02, true), RunLoop::RunResult::TimedOut);
    ASSERT_EQ(write(fds[1], "ab", 2), 2);
    EXPECT_EQ(loop.runInMode(1, true), RunLoop::RunResult::HandledSource);
    EXPECT_EQ(received, "a");
    loop.remove(id);
    EXPECT_FALSE(loop.contains(id));
    EXPECT_EQ(loop.runInMode(1, false), RunLoop::RunResult::Finished);
    close(fds[0]);
    close(fds[1]);
}

TEST(RunLoop, TimersThatOutlastTheirIntervalsStillLetDescriptorsBeServed) {
    for (bool oneSource : {true, false}) {
        SCOPED_TRACE(oneSource ? "returning after one source" : "running for a time");
        RunLoop loop;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        bool served = false;
        const auto reader = loop.addFdSource(fds[0], [&] {
            char c;
            served = read(fds[0], &c, 1) == 1;
            loop.stop();
        });
        const auto slow = loop.addTimer(0, 0.005, [] { usleep(20000); });
        ASSERT_EQ(write(fds[1], "x", 1), 1);
        for (int call = 0; call < 4 && !served; ++call) loop.runInMode(0.1, oneSource);
        EXPECT_TRUE(served);
        loop.remove(reader);
        loop.remove(slow);
        close(fds[0]);
        close(fds[1]);
    }
}

TEST(RunLoop, RunEndsAtOnceWhenATimerRemovesTheLastSource) {
    RunLoop loop;
    const RunLoop::SourceId keeper = loop.addTimer(100, 100, [] {});
    loop.addTimer(0.01, 0, [&] { loop.remove(keeper); });
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(loop.runInMode(20, false), RunLoop::RunResult::Finished);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
}

TEST(RunLoop, StopFromAnotherThreadEndsRun) {
    RunLoop loop;
    const RunLoop::SourceId keeper = loop.addTimer(100, 100, [] {});  // the loop never runs dry
    bool guardFired = false;
    // Ends a run that the stop did not end, so that the test itself ends.
    loop.addTimer(10, 0, [&] {
        guardFired = true;
        loop.remove(keeper);
    });
    std::promise<void> running;
    loop.addTimer(0, 0, [&] { running.set_value(); });
    std::thread stopper([&] {
        running.get_future().wait();
        loop.stop();
    });
    loop.run();
    stopper.join();
    EXPECT_FALSE(guardFired) << "the stop from the other thread did not end the run";
}

TEST(RunLoop, AbsoluteTimeCountsFrom2001) {
    // 2020-01-01 lies 599,616,000 seconds after 2001-01-01.
    EXPECT_GT(fnd::absoluteTimeGetCurrent(), 599616000.0);
}

TEST(UUID, IsFreshAndUpperCase) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string id = fnd::createUUIDString();
        ASSERT_EQ(id.size(), 36u);
        EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
}
