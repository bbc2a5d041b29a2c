#pragma once
// Waiting in a test for what Qt's events bring about: a reply read, a timer fired, a signal
// delivered.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

// Runs Qt's events until `done` holds or `milliseconds` have passed: whether `done` held. Each
// round handles what is pending (for at most 20 ms while more keeps coming); a `pauseMs` above 0
// sleeps that long after each round, for a wait whose other side is a process or thread that
// wants the processor more than this loop does.
inline bool processEventsUntil(const std::function<bool()>& done, int milliseconds, int pauseMs = 0) {
    const QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (pauseMs > 0) QThread::msleep(pauseMs);
    }
    return true;
}
