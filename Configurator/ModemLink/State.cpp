/*
 * Base behaviour of a step: stamps the start time when made and again when it becomes current, and
 * passes the collected text to an optional hook.
 */
#include "State.h"

#include "Clock.h"
#include "MsgBox.h"

State::State() { mStartTime = rb::Microseconds(); }

bool State::checkGoal() {
    if (mStateResultHook) mStateResultHook->handleStateResult(mResult);
    return false;
}

QString State::getName() const { return QStringLiteral("Stateindex ") + QString::number(mIndex); }

void State::action() {
    rb::MsgBox(QStringLiteral("The methode action should be overwritten; This is a msg from the supperclass state"));
}

void State::init() { mStartTime = rb::Microseconds(); }
