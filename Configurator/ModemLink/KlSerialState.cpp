#include "KlSerialState.h"

#include "App.h"
#include "EditField.h"
#include "FinalResult.h"
#include "GlobalsAndUtils.h"
#include "MsgBox.h"
#include "Preferences.h"
#include "SecretMask.h"
#include "Text.h"
#include "klLoger.h"
#include "klStatedSerial.h"

#include <QRegularExpression>

KlSerialState::KlSerialState() : State(NoStart{}) {
    rb::MsgBox(QStringLiteral("creator von klserailstate should be called with 2 parameter"));
}

KlSerialState::KlSerialState(klStatedSerial& port, int32_t seconds) : State(NoStart{}), mRefSerial(&port) {
    mTimeout = static_cast<double>(seconds) * 1000;
}

bool KlSerialState::checkgoal() {
    const QString read = mRefSerial ? mRefSerial->ReadAll() : QString();
    if (!read.isEmpty()) {
        mResult += read;
        mSinceSend += read;
        writeLog(read);
    }
    static const QRegularExpression lineEnds(QStringLiteral("[\\r\\n]+"));
    const QStringList lines = mSinceSend.split(lineEnds);
    for (const QString& line : lines) {
        if (!rb::SameText(line.trimmed(), mExpectedReply)) continue;
        if (mStateResultHook) mStateResultHook->handleStateResult(mResult);
        return true;
    }
    return false;
}

bool KlSerialState::replyEnded() const { return FinalResult::ended(mSinceSend); }

void KlSerialState::action() { rb::MsgBox(QStringLiteral("klSerialstate.action should be overwritten.")); }

void KlSerialState::writeToSerial(const QString& text) {
    mSinceSend.clear();
    if (!mRefSerial) return;
    mRefSerial->write(text);
    mRefSerial->XmitWait();
}

void KlSerialState::setReplyHook(rb::EditField* field) {
    const QString value =
        App::Preferences ? App::Preferences->getValue(QStringLiteral("EnableTerminalLog")) : QString();
    if (rb::SameText(value, QStringLiteral("true"))) mrefEditDebugFieldReply = field;
}

void KlSerialState::writeLog(const QString& text) {
    const QString shown = SecretMask::maskSecrets(text);
    if (mrefEditDebugFieldReply) {
        mrefEditDebugFieldReply->SetText(mrefEditDebugFieldReply->Text() + GlobalsAndUtils::CR + shown);
        return;
    }
    if (App::mRoamingLoger) App::mRoamingLoger->writeToLog(shown);
}
