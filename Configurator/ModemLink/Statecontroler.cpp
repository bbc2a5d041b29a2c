/*
 * Works through a list of serial steps until the last goal is reached, the overall limit stops the
 * run or it is cancelled. Timer ticks enter through action() and incoming data through
 * replyArrived(); both ask checkCurrent(), which tests the goal and, when it is met, moves
 * mStateIndex on and starts the next step. A tick without the goal repeats the step's action.
 * initStatecontroler() has to come before start(), which otherwise does nothing.
 */
#include "Statecontroler.h"

#include "Fenster1.h"
#include "GlobalsAndUtils.h"
#include "MsgBox.h"
#include "StaticText.h"
#include "klStatedSerial.h"

#include <QtDebug>
#include <algorithm>

namespace {

// The modem went away: a run ends without its hooks, as the modem link tells the user.
bool portGone(const Statecontroler::Steps& steps) {
    return std::any_of(steps.begin(), steps.end(), [](const auto& step) {
        const klStatedSerial* port = step->getSerial();
        return port && !port->IsOpen() && port->Error() == serialclock::SerialError::Gone;
    });
}

}  // namespace

void Statecontroler::initStatecontroler(const Steps& steps, int32_t stoptimeoutsec) {
    mStates = steps;
    mStateIndex = 0;
    mTimedOut = false;
    mCancelled = false;
    mActionTimer = std::make_unique<KlActionTimer>(*this);
    mStopTimer = std::make_unique<klStopTimer>(*this, stoptimeoutsec);
    if (stoptimeoutsec <= 0) {
        qWarning("Statecontroler: an overall time-out of %d s makes no sense; the run has no limit", stoptimeoutsec);
        rb::MsgBox(
            QStringLiteral("StateControler.Statecontroler  has a parammeter stoptimeoutsec = 0; This makes no sense!"));
    } else {
        mStopTimer->SetMode(rb::Timer::ModeMultiple);
    }
    if (!mStates.empty()) {
        mActionTimer->SetPeriod(static_cast<qint64>(mStates.front()->mTimeout));
        mActionTimer->SetMode(rb::Timer::ModeOff);
    }
}

// The connected lambda captures this, so the connection must not outlive the object.
Statecontroler::~Statecontroler() { QObject::disconnect(mReplies); }

void Statecontroler::start() {
    if (!mActionTimer) return;
    // The steps share one port: the first step's.
    if (!mStates.empty() && mStates.front()->getSerial() && !mReplies)
        mReplies =
            QObject::connect(mStates.front()->getSerial(), &rb::Serial::DataAvailable, [this] { replyArrived(); });
    if (mStateIndex == 0) action();
    if (mActionTimer) mActionTimer->SetMode(rb::Timer::ModeMultiple);
}

void Statecontroler::action() {
    if (mInHook) return;
    if (portGone(mStates)) {
        cancel();
        return;
    }
    // Covers an empty step list and a run finished by the first tick in start(), which switches
    // the action timer on afterwards; this tick turns it off.
    if (mStateIndex >= static_cast<int32_t>(mStates.size())) {
        timersOff();
        mTimeOutHook.reset();
        return;
    }
    if (!checkCurrent()) mStates[static_cast<size_t>(mStateIndex)]->action();
}

void Statecontroler::replyArrived() {
    if (mInHook || mCancelled || !running() || mStateIndex >= static_cast<int32_t>(mStates.size())) return;
    if (checkCurrent()) return;
    // The modem has ended its reply without the goal: sending it again would only bring
    // the same answer, so the run ends as its overall time-out would end it.
    if (mStates[static_cast<size_t>(mStateIndex)]->replyEnded()) stopNow();
}

bool Statecontroler::checkCurrent() {
    const int32_t last = static_cast<int32_t>(mStates.size()) - 1;
    KlSerialState& current = *mStates[static_cast<size_t>(mStateIndex)];
    // The hook called by checkgoal() may let timer and port events in; the flag keeps them from
    // judging the same step twice.
    mInHook = true;
    const bool reached = current.checkgoal();
    mInHook = false;
    // A run cancelled inside its own hook reports true, so the callers neither repeat the action
    // nor release the port under the newer run.
    if (mCancelled) return true;
    if (!reached) return false;
    ++mStateIndex;
    if (mStateIndex > last) {
        timersOff();
        mTimeOutHook.reset();
        if (mRefStateDisplayStaticText)
            mRefStateDisplayStaticText->SetText(mRefStateDisplayStaticText->Text() +
                                                QStringLiteral("States abgeschlossen") + GlobalsAndUtils::CR);
        // A finished run hands the port back, so the legacy engine hears the modem again.
        releasePort();
        return true;
    }
    KlSerialState& next = *mStates[static_cast<size_t>(mStateIndex)];
    mActionTimer->SetPeriod(static_cast<qint64>(next.mTimeout));
    mActionTimer->SetMode(rb::Timer::ModeMultiple);
    next.init();
    next.action();
    if (mRefStateDisplayStaticText) mRefStateDisplayStaticText->SetText(next.getName());
    return true;
}

QString Statecontroler::getStateName() const {
    if (mStateIndex < 0 || mStateIndex >= static_cast<int32_t>(mStates.size())) return QString();
    return mStates[static_cast<size_t>(mStateIndex)]->getName();
}

void Statecontroler::stopNow() {
    if (mInHook) return;
    // Timers and port are released before the hook is called, since the hook may start a new run
    // on that port; releasing afterwards would clear that run's mControlerActive.
    timersOff();
    releasePort();
    if (mTimeOutHook && !mTimedOut && !portGone(mStates)) {
        mTimedOut = true;
        // The local copy keeps the hook alive should the call replace mTimeOutHook.
        auto hook = mTimeOutHook;
        hook->handleTimeOut();
    }
}

// Leaves the port's mControlerActive as it is, unlike stopNow().
void Statecontroler::cancel() {
    mCancelled = true;
    timersOff();
}

bool Statecontroler::running() const {
    return (mActionTimer && mActionTimer->Mode() != rb::Timer::ModeOff) ||
           (mStopTimer && mStopTimer->Mode() != rb::Timer::ModeOff);
}

void Statecontroler::timersOff() {
    QObject::disconnect(mReplies);
    // start() connects only while this is empty, so it is cleared along with the disconnect.
    mReplies = {};
    if (mActionTimer) mActionTimer->SetMode(rb::Timer::ModeOff);
    if (mStopTimer) mStopTimer->SetMode(rb::Timer::ModeOff);
}

void Statecontroler::releasePort() {
    if (klStatedSerial* port = Fenster1::Serial1(GlobalsAndUtils::SER)) port->mControlerActive = false;
}
