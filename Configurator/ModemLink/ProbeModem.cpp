/*
 * Finds the modem among the system's serial ports and holds the first dialogue with it.
 * Check_ModemPorts() lets Check_Ports() rank the ports, sets up and opens the best one and starts
 * command group 1, whose steps Init_Modem() works off. A step that sends a command advances the
 * step number beforehand, so the following step judges the reply; after step 4 group 2 takes over.
 * State passes through the globals of GlobalsAndUtils and Communication, mainly Response and
 * EmpfString, and through App::mPhone.
 */
#include "ProbeModem.h"

#include "App.h"
#include "TimerControl.h"
#include "Communication.h"
#include "F_Quit.h"
#include "Fenster1.h"
#include "GlobalsAndUtils.h"
#include "MsgBox.h"
#include "SerialPortList.h"
#include "StaticText.h"
#include "Text.h"
#include "VTSerialPortInfo.h"
#include "VTSerialPortManager.h"
#include "klPhone.h"
#include "klStatedSerial.h"
#include "phoneFactory.h"

namespace ProbeModem {

namespace G = GlobalsAndUtils;
using Communication::EmpfString;

namespace {
bool has(const QString& text, const QString& part) { return rb::InStr(text, part) > 0; }

// The next step is set before the command goes out, so the reply finds the step that evaluates it.
// Init_Modem() relies on this when it goes back by one to repeat a command.
void send(const QString& command, int32_t timeoutMs, int32_t nextStep) {
    G::SendeString = command + G::AT_CR;
    Communication::AntwortString = G::AOK;
    G::Timeout = timeoutMs;
    Communication::SetBefehlStep(nextStep, QStringLiteral("ProbeModem.Init_Modem()"));
    Communication::Send_ToModem();
}

// Response is emptied before Message_Handler() runs; a leftover reply state would make the new
// group's first step look answered or timed out.
void startGroup(int32_t group, int32_t step) {
    Communication::SetBefehl(group, QStringLiteral("ProbeModem"));
    G::Response.clear();
    Communication::SetBefehlStep(step, QStringLiteral("ProbeModem"));
    Communication::Message_Handler();
}

// Line settings by the kind of the chosen port (tag of its list entry).
void applyPortKind(const QString& tag) {
    if (has(tag, QStringLiteral("JADE")) || has(tag, QStringLiteral("BandLuxe")) || has(tag, QStringLiteral("MUXA")) ||
        has(tag, QStringLiteral("PCS0")) || has(tag, QStringLiteral("01-Ctrl"))) {
        G::SchnittstellenGeraet = 1;
        G::Modem_Baud = QStringLiteral("115200");
    } else if (has(tag, QStringLiteral("USB"))) {
        G::SchnittstellenGeraet = 2;
    } else if (has(tag, QStringLiteral("IRPT"))) {
        G::SchnittstellenGeraet = 4;
    } else if (has(tag, QStringLiteral("BTP1"))) {
        G::SchnittstellenGeraet = 3;
    }
}
}  // namespace

void Check_ERROR() {
    if (has(EmpfString, Communication::AntwortString) || !has(EmpfString, QStringLiteral("ERROR"))) return;
    if (G::ModemTyp == 4) {
        G::M_ERROR = true;
        EmpfString = G::AOK;
    } else if (has(G::SendeString, QStringLiteral("+CIMI"))) {
        // Only the word ERROR is exchanged here, so the rest of the +CIMI reply survives; the next
        // branch drops the whole text.
        G::M_ERROR = false;
        EmpfString = rb::Replace(EmpfString, QStringLiteral("ERROR"), G::AOK);
    } else if (has(G::SendeString, QStringLiteral("ATI3")) || has(G::SendeString, QStringLiteral("CFUN")) ||
               has(G::SendeString, QStringLiteral("X1"))) {
        G::M_ERROR = false;
        EmpfString = G::AOK;
    } else {
        G::M_ERROR = true;
    }
    G::Response = QStringLiteral("SERIALDATA");
}

bool Check_Ports() {
    VTSerialPortManager manager;
    G::Port = QStringList(16);
    const int count = rb::SerialPortList::Count();
    const int last = count - 1;
    G::Port_max = last;
    if (count == 0) {
        rb::MsgBox(QStringLiteral("Error: MacOS X expected!\r\rClick on OK to quit"));
        G::F_Quit();
        return false;
    }
    QStringList entries;
    std::vector<std::shared_ptr<VTSerialPortInfo>> infos;
    for (int i = 0; i <= last; ++i) {
        auto info = std::make_shared<VTSerialPortInfo>();
        const auto port = rb::SerialPortList::Port(i);
        // A port that is ignored, unusable or without a descriptor gets no entry, so positions in
        // G::Port differ from system port numbers; the number travels inside the entry.
        if (!info->init(port ? &*port : nullptr, i)) continue;
        entries << info->serializeBaseValues() + QStringLiteral("/") + QString::number(last);
        manager.appendSerialInfo(info);
    }
    const auto best = manager.getPortWithHighestPriority();
    if (!best) {
        rb::MsgBox(G::texte(12));
        App::quit_immediately = -100;
        return false;
    }
    best->setPreferredPhoneClass();
    // The best port goes to the front, where Check_ModemPorts() reads it, and also keeps its place
    // further down.
    entries.prepend(best->serializeBaseValues() + QStringLiteral("/") + QString::number(last));
    G::Port = entries;
    G::Port_activated = rb::NthField(entries.front(), G::SK.isEmpty() ? QStringLiteral(";") : G::SK, 3);
    return true;
}

// With ";" as separator, "tag;driver;name;3/7" gives "3/7" as field 4 and then 3, the part before
// the slash.
int32_t getPortAbs(const QString& entry) {
    return rb::ValInt(rb::NthField(rb::NthField(entry, QStringLiteral(";"), 4), QStringLiteral("/"), 1));
}

bool Check_ModemPorts() {
    Communication::F_Tries();
    if (!Check_Ports()) return false;
    applyPortKind(rb::NthField(G::Port.front(), QStringLiteral(";"), 1));
    klStatedSerial* port = Fenster1::Serial1(G::SER);
    const auto descriptor = rb::SerialPortList::Port(getPortAbs(G::Port.front()));
    if (port && descriptor) port->SetSerialPort(*descriptor);
    Communication::F_Config_SerialPort(QString());
    Communication::F_Port_On();
    if (!G::Port_Open) {
        if (auto* w = Fenster1::Current())
            if (auto* status = w->Find<rb::StaticText>(QStringLiteral("StatusAnzeige")))
                status->SetText(G::texte(12));
    }
    // Group 1 starts even when the port did not open; the result true only means that a port was
    // picked.
    startGroup(1, 1);
    return true;
}

void Init_Modem() {
    const bool replied = G::Response == QStringLiteral("SERIALDATA");
    const int32_t step = Communication::GetBefehlStep();
    // The step already points past the command sent: a time-out after step 2's query finds step 3,
    // goes back to 2 and sends it again. An empty Response is a fresh start and keeps the step.
    if (!replied && !G::Response.isEmpty()) {
        // A time-out or an empty reply: ask again.
        if (step > 1) Communication::SetBefehlStep(step - 1, QStringLiteral("ProbeModem.Init_Modem()"));
    }
    switch (Communication::GetBefehlStep()) {
    case 1:
        if (!has(G::Port_activated, QStringLiteral("Control"))) {
            send(App::mPhone ? App::mPhone->getATplusCFUNCommand() : QStringLiteral("AT+CFUN=1"), 17500, 2);
            break;
        }
        [[fallthrough]];
    case 2:
        send(App::mPhone ? App::mPhone->getATI3plusCGSNCommand() : QStringLiteral("ATI3+CGSN"), 15000, 3);
        break;
    case 3:
        // The present phone object reads the IMEI before createPhone() replaces that object with
        // one chosen from the same reply.
        if (!has(EmpfString, QStringLiteral("DMA")) && App::mPhone) App::mPhone->extraktAndSetImeiNr(EmpfString);
        App::mPhone = phoneFactory().createPhone(EmpfString);
        G::SendeString = App::mPhone->getGMR_GMI_GMM();
        Communication::AntwortString = G::AOK;
        G::Timeout = 15000;
        Communication::SetBefehlStep(4, QStringLiteral("ProbeModem.Init_Modem()"));
        Communication::Send_ToModem();
        break;
    case 4:
        App::mPhone->extractGMR_GMI_GMM(EmpfString);
        [[fallthrough]];
    case 6:
        G::Status = 3;
        startGroup(2, 1);
        break;
    default:
        break;
    }
}

void Make_Init_fertig() {
    if (App::mDeadlockTimer) App::mDeadlockTimer->SetMode(rb::Timer::ModeOff);
    G::Status = 99;
    G::changeMouseCursor(0);
    EmpfString.clear();
    startGroup(3, 1);
    // Set after group 3 has started, since startGroup() selects its own group and step. Step 0
    // makes Check_SignalQualityAgain() send its query at once when it is next called, without a
    // reply to judge.
    Communication::SetBefehl(6, QStringLiteral("ProbeModem.Make_Init_fertig()"));
    Communication::SetBefehlStep(0, QStringLiteral("ProbeModem.Make_Init_fertig()"));
}

}  // namespace ProbeModem
