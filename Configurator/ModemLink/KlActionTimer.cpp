#include "KlActionTimer.h"

#include "MsgBox.h"

KlActionTimer::KlActionTimer() {
    rb::MsgBox(QStringLiteral("please call the constructor of klAtionTimer with one parameter!"));
}

KlActionTimer::KlActionTimer(ActionObject& target) : mActionObject(&target) {}

void KlActionTimer::Action() {
    if (mActionObject) mActionObject->action();
}
