#include "klStatedSerial.h"

#include <QPointer>

#include "App.h"
#include "Communication.h"
#include "F_Quit.h"
#include "LegacyReplyReception.h"
#include "WindowControls.h"

klStatedSerial::klStatedSerial(QObject* parent) : rb::Serial(parent) {
    connect(this, &rb::Serial::DataAvailable, this, &klStatedSerial::Event_DataAvailable);
    connect(this, &rb::Serial::Lost, this, [] { Communication::Deliver(Communication::Event::PortGone); });
    klStatedSerialInit();
}

klStatedSerial::~klStatedSerial() = default;

void klStatedSerial::klStatedSerialInit() {
    // Only the main window's jobs use the step engine; without the window shown the legacy
    // engine keeps the replies.
    const rb::Window* main = WindowControls::find(QStringLiteral("Fenster6"));
    if (!main || !main->Visible()) return;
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
    // A quit taken during a wait of the step this reply runs closes the port's window, and
    // the port may be gone when the step returns.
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
