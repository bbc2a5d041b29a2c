/*
 * Tests of the run loop, which serves timers and file descriptors on the calling thread, and of
 * two small helpers for absolute time and UUIDs. Most loop cases register callbacks that record
 * what ran, drive the loop with runInMode, run or dispatchReady, and then check both the record
 * and the reason the call returned. A loop with no sources left finishes by itself, so several
 * cases remove their last source to end a run. Pipes make a descriptor ready at a chosen moment.
 */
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

// The later timer is added first, so the order seen can only come from the due times. The
// repeating timer removes itself at its third firing, and with both single timers spent the loop
// is empty and finishes long before its 5 seconds.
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
    // Nothing has been written yet, so the wait runs its full 20 ms.
    EXPECT_EQ(loop.runInMode(0.02, true), RunLoop::RunResult::TimedOut);
    ASSERT_EQ(write(fds[1], "ab", 2), 2);
    // Two bytes are waiting but the callback reads one per call, so a run that returns after one
    // source leaves "b" in the pipe.
    EXPECT_EQ(loop.runInMode(1, true), RunLoop::RunResult::HandledSource);
    EXPECT_EQ(received, "a");
    loop.remove(id);
    EXPECT_FALSE(loop.contains(id));
    EXPECT_EQ(loop.runInMode(1, false), RunLoop::RunResult::Finished);
    close(fds[0]);
    close(fds[1]);
}

TEST(RunLoop, EveryReadySourceRunsInOneTurnAndANumberUsedAgainIsWatched) {
    RunLoop loop;
    // Sources of two descriptors, one with two sources; all are ready.
    int a[2], b[2];
    ASSERT_EQ(pipe(a), 0);
    ASSERT_EQ(pipe(b), 0);
    // A multiset, so a callback that ran twice would show as a duplicate.
    std::multiset<std::string> ran;
    // Declared ahead of the first source, whose callback captures it by reference and reads the id
    // only when it runs.
    RunLoop::SourceId second = 0;
    char byte;
    const auto first = loop.addFdSource(a[0], [&] {
        ran.insert("a1");
        ASSERT_EQ(read(a[0], &byte, 1), 1);
        loop.remove(second);  // removed in the turn: it does not run
    });
    second = loop.addFdSource(a[0], [&] { ran.insert("a2"); });
    const auto other = loop.addFdSource(b[0], [&] {
        ran.insert("b");
        ASSERT_EQ(read(b[0], &byte, 1), 1);
    });
    ASSERT_EQ(write(a[1], "x", 1), 1);
    ASSERT_EQ(write(b[1], "x", 1), 1);
    loop.dispatchReady();
    EXPECT_EQ(ran, (std::multiset<std::string>{"a1", "b"}));

    // A descriptor closed before its source went: its number, given to a new pipe, is watched
    // for the new source.
    int c[2], d[2];
    ASSERT_EQ(pipe(c), 0);
    const auto stale = loop.addFdSource(c[0], [] {});
    close(c[0]);
    ASSERT_EQ(pipe(d), 0);
    // pipe hands out the lowest free numbers, so d[0] gets the one just closed. The case proves
    // nothing unless this holds.
    ASSERT_EQ(d[0], c[0]);
    ran.clear();
    const auto fresh = loop.addFdSource(d[0], [&] { ran.insert("fresh"); });
    ASSERT_EQ(write(d[1], "x", 1), 1);
    loop.dispatchReady();
    EXPECT_EQ(ran, (std::multiset<std::string>{"fresh"}));
    for (const auto id : {first, other, stale, fresh}) loop.remove(id);
    // c[0] is left out because its number now belongs to d[0] and must be closed only once.
    for (int fd : {a[0], a[1], b[0], b[1], c[1], d[0], d[1]}) close(fd);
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
        // The callback sleeps 20 ms against an interval of 5 ms, so the timer is due again
        // whenever it returns. A loop that served due timers first every time would never reach
        // the pipe.
        const auto slow = loop.addTimer(0, 0.005, [] { usleep(20000); });
        ASSERT_EQ(write(fds[1], "x", 1), 1);
        // With oneSource a call may return after the timer alone, so the descriptor gets up to
        // four calls to be served.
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
    // Removing the keeper empties the loop while it would otherwise wait 100 seconds for it; the
    // run has to notice this right after the callback.
    loop.addTimer(0.01, 0, [&] { loop.remove(keeper); });
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(loop.runInMode(20, false), RunLoop::RunResult::Finished);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
}

TEST(RunLoop, AWaitEndsForATimerAddedDuringItEarlierThanTheOneItWaitedFor) {
    // A source's callback and then a timer's each add a timer due long before the one the loop
    // waits for; the loop fires each at its moment, not at the later one's.
    RunLoop loop;
    // Due after the 20 second limit of each run below, so it never fires here.
    loop.addTimer(30, 0, [] {});
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::vector<std::string> fired;
    loop.addFdSource(fds[0], [&] {
        char c;
        if (read(fds[0], &c, 1) != 1) return;
        loop.addTimer(0.01, 0, [&] {
            fired.push_back("from a source");
            loop.addTimer(0.01, 0, [&] { fired.push_back("from a timer"); });
        });
    });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    const auto begin = std::chrono::steady_clock::now();
    // Three calls, one callback each: the pipe's reader, the timer it added, and the timer added
    // by that one. A fired timer counts as a handled source too.
    EXPECT_EQ(loop.runInMode(20, true), RunLoop::RunResult::HandledSource);
    EXPECT_EQ(loop.runInMode(20, true), RunLoop::RunResult::HandledSource);
    EXPECT_EQ(loop.runInMode(20, true), RunLoop::RunResult::HandledSource);
    EXPECT_EQ(fired, (std::vector<std::string>{"from a source", "from a timer"}));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    close(fds[0]);
    close(fds[1]);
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
    // This timer fulfils the promise from inside the run, so the other thread calls stop only once
    // the loop is running.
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
        // 32 hexadecimal digits and 4 hyphens.
        ASSERT_EQ(id.size(), 36u);
        EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos);
        // The set merges equal ids, so a repeated one would leave fewer than 50.
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
}
