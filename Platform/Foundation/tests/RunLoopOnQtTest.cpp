// The run loop served by Qt's event loop: timers and descriptors of the loop call back while Qt runs.
#include "RunLoopOnQt.h"

#include "EventWait.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The Qt application of one case.
struct QtApplication {
    int argc = 1;
    char name[16] = "RunLoopOnQtTest";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

// How long a case runs Qt's events for what it waits for.
constexpr int kWaitMs = 5000;

TEST(RunLoopOnQt, TheLoopsTimersAndDescriptorsCallBackWhileQtRuns) {
    QtApplication qt;
    fnd::RunLoop loop;
    fnd::RunLoopOnQt adapter(loop);

    int ticks = 0;
    const fnd::RunLoop::SourceId timer = loop.addTimer(0.01, 0.01, [&] { ++ticks; });
    ASSERT_TRUE(processEventsUntil([&] { return ticks >= 3; }, kWaitMs));
    loop.remove(timer);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string received;
    fnd::RunLoop::SourceId source = 0;
    source = loop.addFdSource(fds[0], [&] {
        char c;
        if (::read(fds[0], &c, 1) == 1) received += c;
        if (received == "ab") loop.remove(source);  // removed from inside its own callback
    });
    ASSERT_EQ(::write(fds[1], "a", 1), 1);
    ASSERT_TRUE(processEventsUntil([&] { return received == "a"; }, kWaitMs));
    // A source added by a callback of the loop is served too.
    bool once = false;
    loop.addTimer(0, 0, [&] { loop.addTimer(0.01, 0, [&] { once = true; }); });
    ASSERT_TRUE(processEventsUntil([&] { return once; }, kWaitMs));
    ASSERT_EQ(::write(fds[1], "bc", 2), 2);
    ASSERT_TRUE(processEventsUntil([&] { return received == "ab"; }, kWaitMs));
    EXPECT_FALSE(loop.contains(source));
    // The removed source is no longer served: "c" stays in the pipe.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    char rest = 0;
    EXPECT_EQ(::read(fds[0], &rest, 1), 1);
    EXPECT_EQ(rest, 'c');
    EXPECT_EQ(received, "ab");
    ::close(fds[0]);
    ::close(fds[1]);
}

QStringList warnings;

// A source removed outside the loop's callbacks (by a Qt event) whose descriptor its owner closes
// at once: Qt never watches the closed descriptor.
TEST(RunLoopOnQt, ARemovedSourcesDescriptorMayBeClosedAtOnce) {
    QtApplication qt;
    fnd::RunLoop loop;
    fnd::RunLoopOnQt adapter(loop);
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings.append(text); });
    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const fnd::RunLoop::SourceId source = loop.addFdSource(fds[0], [] {});
        bool closed = false;
        QTimer::singleShot(1, [&] {
            loop.remove(source);
            ::close(fds[0]);
            closed = true;
        });
        ASSERT_TRUE(processEventsUntil([&] { return closed; }, kWaitMs));
        // Qt's loop turns a few times after the close: it polls what it watches each time.
        int turns = 0;
        QTimer turner;
        QObject::connect(&turner, &QTimer::timeout, [&] { ++turns; });
        turner.start(1);
        ASSERT_TRUE(processEventsUntil([&] { return turns >= 3; }, kWaitMs));
        ::close(fds[1]);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.filter(QStringLiteral("Invalid socket")).isEmpty()) << warnings.join('\n').toStdString();
}

}  // namespace
