#include "RunLoop.h"
#include "UUID.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

TEST(RunLoop, StopFromAnotherThreadEndsRun) {
    RunLoop loop;
    loop.addTimer(100, 0, [] {});
    std::thread stopper([&] {
        usleep(20000);
        loop.stop();
    });
    loop.run();
    stopper.join();
    SUCCEED();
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
