#pragma once
// The one clock of the suite's programs: time readings, timer schedules and blocking delays,
// from the real clock or, in tests, from a virtual clock that runs on demand.
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace serialclock {

class Clock;

// Something the clock calls back once at a due time (a timer's next event).
class ClockClient {
  public:
    ClockClient() = default;
    ClockClient(const ClockClient&) = delete;
    ClockClient& operator=(const ClockClient&) = delete;
    virtual ~ClockClient();

    // Called by the clock when the scheduled time has come; the client is no longer scheduled.
    virtual void ClockDue() = 0;

  private:
    friend class Clock;
    Clock* mScheduledOn = nullptr;
};

class Clock {
  public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;

    // The clock in force: the newest living VirtualClock, else the real clock.
    static Clock& Active();

    // Microseconds since system start (program time: scaled by SKL_DELAY_SCALE on the real clock).
    virtual qint64 Microseconds() const = 0;
    // Calls client.ClockDue() once, delayMs from now; replaces the client's earlier schedule.
    void Schedule(ClockClient& client, qint64 delayMs);
    // Drops the client's schedule, if any.
    void Cancel(ClockClient& client);
    // Blocks the caller for ms. Timers and port events keep running meanwhile; user input waits.
    virtual void Wait(qint64 ms) = 0;
    // The same wait, ended as soon as done() holds: it is asked at once and then each time the
    // waiting caller has served what came in (on a virtual clock, each due timer). True when it held.
    virtual bool WaitFor(qint64 ms, const std::function<bool()>& done) = 0;

  protected:
    virtual void Arm(ClockClient& client, qint64 delayMs) = 0;
    virtual void Disarm(ClockClient& client) = 0;
    // For the clocks: mark the client unscheduled and run its callback.
    static void Fire(ClockClient& client);
    // For a clock that goes away with clients still scheduled on it.
    static void Forget(ClockClient& client);
    static void Push(Clock* clock);
    static void Pop(Clock* clock);
};

// The system's monotonic clock; timers run on the Qt event loop of the main thread.
// SKL_DELAY_SCALE (default 1) stretches or shrinks program time against real time:
// 0.01 makes every period, delay and reading of the program run a hundred times faster.
class RealClock final : public Clock {
  public:
    static RealClock& Instance();
    double Scale() const { return mScale; }
    // The scale a SKL_DELAY_SCALE text stands for: a positive number, else 1 (logged).
    static double ScaleFrom(const QByteArray& setting);

    qint64 Microseconds() const override;
    void Wait(qint64 ms) override;
    bool WaitFor(qint64 ms, const std::function<bool()>& done) override;

  protected:
    void Arm(ClockClient& client, qint64 delayMs) override;
    void Disarm(ClockClient& client) override;

  private:
    RealClock();
    ~RealClock() override;
    class Driver;
    Driver& DriverHere();
    double mScale = 1.0;
    Driver* mDriver = nullptr;
};

// A clock that stands still until told to move. While one exists it is the active clock
// (nested ones stack). Advance fires every timer that falls due, in order of due time,
// and timers of equal due time in the order they were scheduled.
class VirtualClock final : public Clock {
  public:
    VirtualClock();
    ~VirtualClock() override;

    // Moves time forward by ms, firing due timers on the way. Callbacks may schedule,
    // cancel, wait or advance again; time never goes back.
    void Advance(qint64 ms);
    // Milliseconds since this clock was made.
    qint64 Now() const { return mNowMs; }
    // Milliseconds until the next due timer, or -1 when none is scheduled.
    qint64 NextDueIn() const;

    qint64 Microseconds() const override;
    // Waiting on a virtual clock advances it (timers due meanwhile fire, as in a real wait).
    void Wait(qint64 ms) override;
    bool WaitFor(qint64 ms, const std::function<bool()>& done) override;

  protected:
    void Arm(ClockClient& client, qint64 delayMs) override;
    void Disarm(ClockClient& client) override;

  private:
    using Key = std::pair<qint64, std::uint64_t>;  // due time, order of scheduling
    std::map<Key, ClockClient*> mDue;
    std::map<ClockClient*, Key> mKeys;
    qint64 mNowMs = 0;
    std::uint64_t mSequence = 0;
};

// The framework's microsecond clock: microseconds since system start.
double Microseconds();
// The framework's tick count: sixtieths of a second since system start.
qint64 Ticks();
// Blocking delay on the active clock.
void Delay(qint64 ms);

}  // namespace serialclock
