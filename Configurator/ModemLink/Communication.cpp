#include "Communication.h"

#include "App.h"
#include "Application.h"
#include "ChasingArrows.h"
#include "Clock.h"
#include "F_Quit.h"
#include "Fenster1.h"
#include "FinalResult.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "MainWindowControls.h"
#include "MsgBox.h"
#include "Preferences.h"
#include "Text.h"
#include "Timer.h"
#include "TimerControl.h"
#include "WaitInputGate.h"
#include "WindowControls.h"
#include "klStatedSerial.h"

#include <QCoreApplication>
#include <QtDebug>
#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <functional>
#include <map>

namespace Communication {

namespace G = GlobalsAndUtils;

namespace {
int32_t group = 0;
int32_t step = 0;
int32_t timeouts = 0;
int32_t restarts = 0;
// Step handlers running now (a handler may dispatch again from inside).
int32_t running = 0;
// Events that came while the engine was busy, oldest first, each kind at most once.
std::deque<Event> pending;
bool resumePosted = false;

constexpr int32_t kDefaultTimeoutLimit = 5;
// The part of a wait after which the user's requests are taken.
constexpr qint64 kWaitSliceMs = 250;

// F_Quit has run or the framework is quitting: nothing is dispatched any more.
bool ended() {
    const rb::Application* app = rb::Application::Instance();
    return G::Quitting() || (app && app->Quitting());
}

bool stopping() { return App::quit_immediately < 0 || ended(); }

klStatedSerial* modemPort() { return Fenster1::Serial1(G::SER); }

bool busy() {
    const klStatedSerial* port = modemPort();
    return running > 0 || (port && port->bLock);
}

// The blocking delay in parts, taking the user's requests after each; a quit asked
// meanwhile ends it, and so does the condition as soon as it holds.
void blockingWait(double seconds, const std::function<bool()>& done = {}) {
    const WaitInputGate::Hold hold;
    const bool wasStopping = stopping();
    const double scaled = GlobalDBProperties::acceleratorEnabled ? seconds / 2 : seconds;
    for (qint64 left = std::llround(scaled * 1000); left > 0;) {
        const qint64 part = std::min(left, kWaitSliceMs);
        if (rb::Clock::Active().WaitFor(part, done)) return;
        left -= part;
        WaitInputGate::letRequestsThrough();
        if (!wasStopping && stopping()) return;
    }
}

// The watchdog measures a busy group only: an idle engine has nothing to wait for.
void watchdogOff() {
    if (App::mDeadlockTimer) App::mDeadlockTimer->SetMode(rb::Timer::ModeOff);
}

void restartWatchdog() {
    if (!App::mDeadlockTimer) return;
    if (group == 0) {
        watchdogOff();
        return;
    }
    App::mDeadlockTimer->SetMode(rb::Timer::ModeSingle);
    App::mDeadlockTimer->Reset();
}

// Step handler of each command group, as the subsystems registered them.
std::map<int32_t, std::function<void()>>& handlers() {
    static std::map<int32_t, std::function<void()>> table;
    return table;
}

void handle(Event event);
void resumeLater();

// The oldest held event, once the engine is free; one per turn of the event loop.
void resume() {
    resumePosted = false;
    if (!busy() && !pending.empty()) {
        const Event event = pending.front();
        pending.pop_front();
        handle(event);
    }
    resumeLater();
}

void resumeLater() {
    if (pending.empty() || resumePosted || busy()) return;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        resumePosted = true;
        QMetaObject::invokeMethod(app, &resume, Qt::QueuedConnection);
    }
}

void runHandler() {
    const auto found = handlers().find(group);
    if (found != handlers().end() && found->second) found->second();
}

void handle(Event event) {
    switch (event) {
    case Event::Reply:
        // The bytes may have gone with a reception that ran meanwhile.
        if (klStatedSerial* port = modemPort(); port && port->BytesAvailable() > 0) port->exDataAvaible();
        break;
    case Event::Timeout:
        G::Response = QStringLiteral("TIMEOUT");
        Message_Handler();
        break;
    case Event::PortGone:
        if (!ended()) NoAnswer();
        break;
    case Event::Dispatch: Message_Handler(); break;
    }
}
}  // namespace

void registerGroup(int32_t number, std::function<void()> handler) { handlers()[number] = std::move(handler); }

int32_t GetBefehl() { return group; }

void SetBefehl(int32_t newGroup, const QString& caller) {
    (void)caller;
    if (newGroup != group) {
        timeouts = 0;
        restarts = 0;
    }
    group = newGroup;
    if (group == 0) watchdogOff();
}

int32_t GetBefehlStep() { return step; }

void SetBefehlStep(int32_t newStep, const QString& caller) {
    (void)caller;
    if (newStep != step) timeouts = 0;
    step = newStep;
}

int32_t StepTimeoutLimit() {
    if (App::Preferences) {
        const QString text = App::Preferences->getValue(QStringLiteral("StepTimeoutLimit"));
        if (!text.isEmpty() && rb::ValInt(text) > 0) return rb::ValInt(text);
    }
    return kDefaultTimeoutLimit;
}

bool TimeoutLimitReached() {
    const int32_t limit = StepTimeoutLimit();
    return timeouts >= limit || restarts >= limit;
}

void CountRestart() { ++restarts; }

void Deliver(Event event) {
    // A dispatch for a quit always waits for the event loop: it is asked from inside a
    // window's close handling.
    if (event == Event::Dispatch || busy()) {
        if (std::find(pending.begin(), pending.end(), event) == pending.end()) pending.push_back(event);
        resumeLater();
        return;
    }
    handle(event);
}

void ReplyTimeUp() {
    // An ending program reads no reply: its time-out is what ends it.
    klStatedSerial* port = stopping() ? nullptr : modemPort();
    Deliver(port && port->IsOpen() && !port->LookAhead().isEmpty() ? Event::Reply : Event::Timeout);
}

bool StepRunning() { return running > 0; }

void ResumeHeldEvents() { resumeLater(); }

void RequestQuit() {
    App::quit_immediately = -100;
    SetBefehl(0, QStringLiteral("Fenster6.CancelClose"));
    Deliver(Event::Dispatch);
}

void NoAnswer() {
    G::changeMouseCursor(2);
    for (int i = 0; i <= 3; ++i)
        if (auto* arrows = WindowControls::control<rb::ChasingArrows>(QStringLiteral("Fenster6"),
                                                                      QStringLiteral("ChasingArrows1"), i))
            arrows->SetVisible(false);
    // Nothing can be connected without the modem, not even while the message shows.
    for (const char* name : MainWindowControls::kConnectButtons)
        if (auto* button = WindowControls::control<rb::Control>(QStringLiteral("Fenster6"), QString::fromLatin1(name)))
            button->SetEnabled(false);
    SetBefehl(0, QStringLiteral("Modul1.Check_SignalQualityAgain()"));
    if (auto* timer1 = Fenster1::Timer1()) timer1->SetMode(rb::Timer::ModeOff);
    rb::MsgBox(G::texte(11));
    G::F_Quit();
}

void Message_Handler() {
    if (ended()) return;
    if (App::quit_immediately < 0) {
        blockingWait(1);
        G::F_Quit();
        return;
    }
    if (G::Response == QStringLiteral("TIMEOUT"))
        ++timeouts;
    else if (!G::Response.isEmpty())
        timeouts = 0;
    restartWatchdog();
    const int32_t dispatchedGroup = group;
    const int32_t dispatchedStep = step;
    struct Running {
        Running() { ++running; }
        ~Running() {
            if (--running == 0) resumeLater();
        }
    } inStep;
    try {
        runHandler();
    } catch (const rb::ProgramEnd&) {
        throw;
    } catch (const std::exception& e) {
        qWarning("Communication: step %d of group %d failed: %s", dispatchedStep, dispatchedGroup, e.what());
    } catch (...) {
        qWarning("Communication: step %d of group %d failed", dispatchedStep, dispatchedGroup);
    }
}

void Send_ToModem() {
    G::M_ERROR = false;
    if (!G::Serial_Active) {
        EmpfString = QStringLiteral("OK");
        G::Response = QStringLiteral("SERIALDATA");
        return;
    }
    F_Port_On();
    G::RealSendeString = rb::Replace(G::SendeString, QStringLiteral("+cgatt=0"), QString());
    EmpfString.clear();
    G::Response.clear();
    // A time-out still held belongs to the command before this one.
    pending.erase(std::remove(pending.begin(), pending.end(), Event::Timeout), pending.end());
    if (auto* timer1 = Fenster1::Timer1()) {
        timer1->SetPeriod(G::Timeout);
        timer1->Reset();
        timer1->SetMode(rb::Timer::ModeSingle);
    }
    F_wait(1);
    // The program is ending (perhaps asked during the wait): nothing more goes out.
    if (stopping()) return;
    if (klStatedSerial* port = modemPort(); port && port->IsOpen()) {
        port->write(G::RealSendeString);
        port->XmitWait();
    } else {
        qWarning("Communication: the modem port is not open; the command was not sent");
    }
    // The network list takes the modem a while; a list it has ended is read at once.
    if (rb::InStr(G::RealSendeString, QStringLiteral("+COPS=?")) > 0) F_waitForReply(5);
}

bool F_Port_On() {
    if (App::quit_immediately == -100) return false;
    if (G::Port_Open) return true;
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        if (klStatedSerial* port = modemPort()) opened = port->Open();
        if (App::quit_immediately == -100) return false;
        if (!opened) F_wait(2);
    }
    if (opened) G::Port_Open = true;
    return true;
}

void F_Tries() {
    if (G::CountTries == 0) {
        G::SER = 2;
        G::XOn = true;
        G::CTS = true;
        G::DTR = false;
        G::Modem_Baud = QStringLiteral("115200");
    } else if (G::CountTries == 1) {
        G::CTS = false;
        F_Config_SerialPort(QString());
    }
    ++G::CountTries;
}

void F_wait(double seconds) {
    // The program is ending: nothing is left to wait for.
    if (stopping()) return;
    blockingWait(seconds);
}

void F_waitForReply(double seconds) {
    if (stopping()) return;
    blockingWait(seconds, [] {
        klStatedSerial* port = modemPort();
        return port && port->IsOpen() && FinalResult::ended(QString::fromLatin1(port->LookAhead()));
    });
}

void F_Config_SerialPort(const QString& baud) {
    const QString text = baud.isEmpty() ? G::Modem_Baud : baud;
    static const struct {
        const char* text;
        int code;
    } kCodes[] = {{"230400", 15}, {"115200", 14}, {"57600", 13}, {"38400", 12}, {"19200", 10}, {"9600", 8}};
    for (const auto& c : kCodes)
        if (text == QLatin1String(c.text)) G::Speed = c.code;
    klStatedSerial* port = modemPort();
    if (!port) return;
    port->SetBaud(G::Speed);
    port->SetXON(G::XOn);
    port->SetCTS(G::CTS);
    port->SetDTR(G::DTR);
}

void reset() {
    group = 0;
    step = 0;
    timeouts = 0;
    restarts = 0;
    running = 0;
    pending.clear();
    AntwortString.clear();
    EmpfString.clear();
    ERR = QStringLiteral("ERROR");
}

}  // namespace Communication
