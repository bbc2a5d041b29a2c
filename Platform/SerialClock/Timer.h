#pragma once
// A timer: off, single-shot or repeating, with a period in milliseconds,
// driven by the active clock (see Clock.h).
#include "Clock.h"

#include <QObject>

#include <functional>

namespace serialclock {

class Timer : public QObject, public ClockClient {
    Q_OBJECT
  public:
    enum Modes { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    // A new timer is off, with a period of 1000 ms.
    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    int Mode() const { return mMode; }
    // Switching on (or between single and multiple) starts the count from now; setting
    // the current mode again changes nothing. An unknown mode is taken as off.
    void SetMode(int mode);

    qint64 Period() const { return mPeriod; }
    // A running timer starts its count again with the new period. Periods below 1 ms are
    // taken as 1 ms.
    void SetPeriod(qint64 ms);

    // Starts the count again from now; a timer that is off stays off.
    void Reset();

    // The handler of the Action event, for timers that are not subclassed.
    void SetAction(std::function<void()> handler) { mHandler = std::move(handler); }

  protected:
    // The Action event: runs once per period while on. A single-shot timer is already off
    // when its event runs; the event may delete the timer.
    virtual void Action();

  private:
    void ClockDue() override;
    void Arm();

    int mMode = ModeOff;
    qint64 mPeriod = 1000;
    std::function<void()> mHandler;
};

}  // namespace serialclock
