#include "klStatedSerial.h"

#include "App.h"
#include "Communication.h"
#include "F_Quit.h"
#include "Fenster6Operations.h"
#include "LegacyReplyReception.h"

#include <QPointer>

klStatedSerial::klStatedSerial(QObject* parent) : rb::Serial(parent) {
    connect(this, &rb::Serial::DataAvailable, this, &klStatedSerial::Event_DataAvailable);
    connect(this, &rb::Serial::Lost, this, [] { Communication::Deliver(Communication::Event::PortGone); });
    klStatedSerialInit();
}

klStatedSerial::~klStatedSerial() = default;

void klStatedSerial::klStatedSerialInit() {
    if (!Fenster6Operations::Visible()) return;
    mControlerActive = true;
    mStopTimer = std::make_unique<klStopTimer>(*this, 1);
    mActionTimer = std::make_unique<KlActionTimer>(*this);
    mStopTimer->SetMode(rb::Timer::ModeOff);
    mActionTimer->SetMode(rb::Timer::ModeOff);
}

void klStatedSerial::write(const QString& text) { Write(text.toLatin1()); }

QString klStatedSerial::ReadAll() { return QString::fromLatin1(rb::Serial::ReadAll()); }

void klStatedSerial::stopNow() {
    if (mStopTimer) mStopTimer->SetMode(rb::Timer::ModeOff);
    if (mActionTimer) mActionTimer->SetMode(rb::Timer::ModeOff);
    mControlerActive = false;
}

void klStatedSerial::action() {}

void klStatedSerial::Event_DataAvailable() {
    // A reply that comes while a step runs is read once the step has sent its command;
    // one that comes while the reception reads is read by that reception.
    if (Communication::StepRunning())
        Communication::Deliver(Communication::Event::Reply);
    else if (!bLock)
        exDataAvaible();
}

void klStatedSerial::exDataAvaible() {
    if (App::quit_immediately < 0 || GlobalsAndUtils::Quitting()) return;
    bLock = true;
    // The reception may end with this port gone (a quit taken during one of its waits).
    struct Unlock {
        QPointer<klStatedSerial> port;
        ~Unlock() {
            if (port) port->bLock = false;
            Communication::ResumeHeldEvents();
        }
    } unlock{this};
    if (mControlerActive)
        action();
    else
        LegacyReplyReception::run(*this);
}
