#include "Communication.h"

#include "App.h"
#include "TimerControl.h"
#include "Application.h"
#include "DelayMBS.h"
#include "F_Quit.h"
#include "Fenster1.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "Preferences.h"
#include "Text.h"
#include "Timer.h"
#include "klStatedSerial.h"

#include <QtDebug>
#include <exception>
#include <functional>
#include <map>

namespace Communication {

namespace G = GlobalsAndUtils;

namespace {
int32_t group = 0;
int32_t step = 0;
int32_t timeouts = 0;

constexpr int32_t kDefaultTimeoutLimit = 5;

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

void runHandler() {
    const auto found = handlers().find(group);
    if (found != handlers().end() && found->second) found->second();
}

klStatedSerial* modemPort() { return Fenster1::Serial1(G::SER); }
}  // namespace

void registerGroup(int32_t number, std::function<void()> handler) { handlers()[number] = std::move(handler); }

int32_t GetBefehl() { return group; }

void SetBefehl(int32_t newGroup, const QString& caller) {
    (void)caller;
    if (newGroup != group) timeouts = 0;
    group = newGroup;
    if (group == 0) watchdogOff();
}

int32_t GetBefehlStep() { return step; }

void SetBefehlStep(int32_t newStep, const QString& caller) {
    (void)caller;
    if (newStep != step) timeouts = 0;
    step = newStep;
}

bool TimeoutLimitReached() {
    int32_t limit = kDefaultTimeoutLimit;
    if (App::Preferences) {
        const QString text = App::Preferences->getValue(QStringLiteral("StepTimeoutLimit"));
        if (!text.isEmpty() && rb::ValInt(text) > 0) limit = rb::ValInt(text);
    }
    return timeouts >= limit;
}

void Message_Handler() {
    if (App::quit_immediately < 0) {
        F_wait(1);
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
    if (auto* timer1 = Fenster1::Timer1()) {
        timer1->SetPeriod(G::Timeout);
        timer1->Reset();
        timer1->SetMode(rb::Timer::ModeSingle);
    }
    F_wait(1);
    if (klStatedSerial* port = modemPort(); port && port->IsOpen()) {
        port->write(G::RealSendeString);
        port->XmitWait();
    } else {
        qWarning("Communication: the modem port is not open; the command was not sent");
    }
    if (rb::InStr(G::RealSendeString, QStringLiteral("+COPS=?")) > 0) F_wait(5);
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
    mbs::DelayMBS(GlobalDBProperties::acceleratorEnabled ? seconds / 2 : seconds);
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
    AntwortString.clear();
    EmpfString.clear();
    ERR = QStringLiteral("ERROR");
}

}  // namespace Communication
