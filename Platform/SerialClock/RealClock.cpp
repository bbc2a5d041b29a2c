#include "Clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unordered_map>

namespace serialclock {

// Runs the clients' schedules as Qt timers of the thread that made the clock.
class RealClock::Driver : public QObject {
  public:
    void Arm(ClockClient& client, qint64 realMs) {
        Disarm(client);
        const int id = startTimer(std::chrono::milliseconds(realMs), Qt::PreciseTimer);
        if (id == 0) {
            qWarning("Clock: no event loop here, a timer cannot run");
            return;
        }
        mById.emplace(id, &client);
        mByClient.emplace(&client, id);
    }

    void Disarm(ClockClient& client) {
        auto found = mByClient.find(&client);
        if (found == mByClient.end()) return;
        killTimer(found->second);
        mById.erase(found->second);
        mByClient.erase(found);
    }

  protected:
    void timerEvent(QTimerEvent* event) override {
        const int id = event->timerId();
        killTimer(id);
        auto found = mById.find(id);
        if (found == mById.end()) return;
        ClockClient* client = found->second;
        mById.erase(found);
        mByClient.erase(client);
        Fire(*client);
    }

  private:
    std::unordered_map<int, ClockClient*> mById;
    std::unordered_map<ClockClient*, int> mByClient;
};

double RealClock::ScaleFrom(const QByteArray& text) {
    if (text.isEmpty()) return 1.0;
    bool ok = false;
    const double scale = text.toDouble(&ok);
    if (!ok || !std::isfinite(scale) || scale <= 0) {
        qWarning("SKL_DELAY_SCALE=%s is not a positive number; using 1", text.constData());
        return 1.0;
    }
    return scale;
}

// Never destroyed, nor its driver: timers still go away during the process's exit (those of
// plug-ins Qt unloads, of objects other statics hold) and cancel on the clock then, when Qt's
// event dispatcher may already be gone.
RealClock& RealClock::Instance() {
    static RealClock* clock = new RealClock;
    return *clock;
}

RealClock::RealClock() : mScale(ScaleFrom(qgetenv("SKL_DELAY_SCALE"))), mDriver(new Driver) {
    // The clock may first be read on a worker thread; its timers belong to the main thread.
    if (QCoreApplication* app = QCoreApplication::instance()) mDriver->moveToThread(app->thread());
}

RealClock::~RealClock() = default;

qint64 RealClock::Microseconds() const {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
    return static_cast<qint64>(static_cast<double>(us) / mScale);
}

void RealClock::Wait(qint64 ms) { WaitFor(ms, {}); }

bool RealClock::WaitFor(qint64 ms, const std::function<bool()>& done) {
    const auto held = [&done] { return done && done(); };
    if (held()) return true;
    if (ms <= 0) return false;
    const auto realMs = static_cast<qint64>(std::llround(static_cast<double>(ms) * mScale));
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(realMs));
        return held();
    }
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Asked once the loop has served what came in and is about to sleep again.
    QMetaObject::Connection asking;
    if (done)
        asking = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                                  [&loop, &done] {
                                      if (done()) loop.quit();
                                  });
    end.start(std::chrono::milliseconds(realMs));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(asking);
    return held();
}

// Timers armed on a worker thread with an event loop of its own run on that loop, as Qt's do:
// the main thread's driver cannot start timers for another thread.
RealClock::Driver& RealClock::DriverHere() {
    if (QThread::currentThread() == mDriver->thread()) return *mDriver;
    thread_local std::unique_ptr<Driver> worker;
    if (!worker) worker = std::make_unique<Driver>();
    return *worker;
}

void RealClock::Arm(ClockClient& client, qint64 delayMs) {
    const double scaled = static_cast<double>(std::max<qint64>(delayMs, 0)) * mScale;
    DriverHere().Arm(client, static_cast<qint64>(std::llround(scaled)));
}

void RealClock::Disarm(ClockClient& client) { DriverHere().Disarm(client); }

}  // namespace serialclock
