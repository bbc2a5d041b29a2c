// The tests' shared wait: Qt's events run until a condition holds, within the bound a test gives.
#include "EventWait.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

class EventWaitTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "EventWaitTest";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

// The condition comes true only through Qt's events: a timer's, and one a worker thread posts.
TEST_F(EventWaitTest, RunsTheEventsThatMakeTheConditionTrue) {
    // Outside the loop: an event that a failed wait left pending finds them still there.
    bool fired = false;
    bool posted = false;
    for (const int pauseMs : {0, 5}) {
        fired = false;
        QTimer::singleShot(30, [&] { fired = true; });
        EXPECT_TRUE(processEventsUntil([&] { return fired; }, 10000, pauseMs)) << pauseMs;

        posted = false;
        std::thread worker([&] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&] { posted = true; }, Qt::QueuedConnection);
        });
        EXPECT_TRUE(processEventsUntil([&] { return posted; }, 10000, pauseMs)) << pauseMs;
        worker.join();
    }
}

// A condition that never holds ends the wait no sooner than the bound, with false; the events
// of that time still run.
TEST_F(EventWaitTest, GivesUpAtTheBound) {
    for (const int pauseMs : {0, 5}) {
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        QElapsedTimer waited;
        waited.start();
        EXPECT_FALSE(processEventsUntil([] { return false; }, 200, pauseMs)) << pauseMs;
        EXPECT_GE(waited.elapsed(), 200) << pauseMs;
        EXPECT_GT(ticks, 0) << pauseMs;
    }
}

}  // namespace
