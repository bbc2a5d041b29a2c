#pragma once
// Runs an array of steps on two timers: the action timer ticks with the current step's
// time-out (the step is checked, then advanced or sent again); the stop timer ends the
// whole run after its overall time-out. A reply that the modem has ended is judged when it
// arrives: its goal moves the run on at once, an error ends the run as its time-out would.
#include "ActionObject.h"
#include "KlActionTimer.h"
#include "KlSerialState.h"
#include "StateControlerTimeoutHook.h"
#include "StopAbleObject.h"
#include "klStopTimer.h"

#include <QMetaObject>
#include <memory>
#include <vector>

namespace rb {
class StaticText;
}

class Statecontroler : public ActionObject, public StopAbleObject {
  public:
    using Steps = std::vector<std::shared_ptr<KlSerialState>>;

    Statecontroler() = default;
    ~Statecontroler() override;
    Statecontroler(const Statecontroler&) = delete;
    Statecontroler& operator=(const Statecontroler&) = delete;

    // Prepares a run; the overall time-out counts from here. An overall time-out of 0 is
    // refused (the developer is told): the run then has no overall limit.
    void initStatecontroler(const Steps& steps, int32_t stoptimeoutsec);
    // One tick.
    void action() override;
    // Runs the first tick at once, then ticks on the action timer and judges each reply as
    // it arrives.
    void start();
    // Data has arrived on the run's port.
    void replyArrived();
    void setStateDisplayHook(rb::StaticText* field) { mRefStateDisplayStaticText = field; }
    QString getStateName() const;
    int32_t getStateIndex() const { return mStateIndex; }
    // Stops the run: timers off, the modem port back to the legacy engine, the time-out
    // hook called (once per run).
    void stopNow() override;
    void setTimeOutHook(std::shared_ptr<StateControlerTimeoutHook> hook) { mTimeOutHook = std::move(hook); }

    // Switches both timers off without reporting: a newer run replaces this one.
    void cancel();
    bool running() const;

    Steps mStates;
    int32_t mStateIndex = 0;
    std::unique_ptr<KlActionTimer> mActionTimer;
    rb::StaticText* mRefStateDisplayStaticText = nullptr;
    std::unique_ptr<klStopTimer> mStopTimer;
    std::shared_ptr<StateControlerTimeoutHook> mTimeOutHook;

  private:
    // Checks the current step; true when the run has moved on (or was replaced meanwhile).
    bool checkCurrent();
    void timersOff();
    void releasePort();
    // While a result hook runs (it may wait for the user) ticks and stops are ignored.
    bool mInHook = false;
    // Replaced by a newer run (perhaps from inside this run's own hook): nothing more of
    // this run may touch the port.
    bool mCancelled = false;
    bool mTimedOut = false;
    QMetaObject::Connection mReplies;
};
