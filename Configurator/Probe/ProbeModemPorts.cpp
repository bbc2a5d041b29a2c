// The probing entry and the probe port list.
#include "ProbeModem.h"

#include "App.h"
#include "Communication.h"
#include "Fenster1.h"
#include "GlobalsAndUtils.h"
#include "MsgBox.h"
#include "PortClassification.h"
#include "SerialPortList.h"
#include "Text.h"
#include "VTSerialPortInfo.h"
#include "VTSerialPortManager.h"
#include "klStatedSerial.h"

#include <QDebug>
#include <exception>
#include <memory>

namespace ProbeModem {
namespace {

namespace G = GlobalsAndUtils;

// "The modem port is in use by another program."
constexpr int32_t kPortInUse = 1030;

QString field(const QString& entry, int n) { return rb::NthField(entry, QStringLiteral(";"), n); }

void bindModemPort(int32_t systemIndex) {
    klStatedSerial* port = Fenster1::Serial1(G::SER);
    const auto descriptor = rb::SerialPortList::Port(systemIndex);
    if (port && descriptor) port->SetSerialPort(*descriptor);
}

// Binds the modem port to the chosen entry and writes the line settings of its kind.
bool classifyChosenPort() {
    const QString entry = G::Port.value(0);
    const auto kind = PortClassification::Classify(entry);
    if (!kind) return false;
    // The port's name is the entry's third field wherever the row's text stands: counted
    // from a hit in the driver or port name, the third field would be the port number or
    // nothing.
    G::Port_Name = field(entry, 3);
    bindModemPort(getPortAbs(entry));
    G::SchnittstellenGeraet = kind->interfaceKind;
    G::Modem_found = 1;
    G::Status = 1;
    G::CTS = kind->cts;
    if (kind->xon) G::XOn = *kind->xon;
    if (kind->dtr) G::DTR = *kind->dtr;
    if (kind->irda) G::IrDA = *kind->irda;
    if (!kind->baud.isEmpty()) G::Modem_Baud = kind->baud;
    return true;
}

void recordPort() {
    const QString rule(35, QLatin1Char('='));
    G::AT_History += rule + G::CR + G::Port_Name + G::CR + rule + G::CR;
}

// Why the modem port is not open: another program holds it, or it is not there.
void tellPortNotOpened() {
    const klStatedSerial* port = Fenster1::Serial1(G::SER);
    rb::MsgBox(G::texte(port && port->Error() == serialclock::SerialError::Busy ? kPortInUse : 73));
}

bool openPort() {
    if (G::Modem_found == 1) {
        Communication::F_Config_SerialPort(QString());
        Communication::F_Port_On();
        if (!G::Port_Open) {
            tellPortNotOpened();
            return false;
        }
        G::Modem_found = 2;
        return true;
    }
    if (G::Port_Open) return true;
    tellPortNotOpened();
    return false;
}

}  // namespace

bool Check_Ports() {
    VTSerialPortManager manager;
    G::Port.clear();
    const int32_t count = rb::SerialPortList::Count();
    G::Port_max = count - 1;
    const QString suffix = QStringLiteral("/") + QString::number(G::Port_max);
    G::Port_Name.clear();
    G::IrDA = false;
    for (int32_t i = 0; i <= G::Port_max; ++i) {
        auto info = std::make_shared<VTSerialPortInfo>();
        const auto port = rb::SerialPortList::Port(i);
        if (!info->init(port ? &*port : nullptr, i)) continue;
        G::Port << info->serializeBaseValues() + suffix;
        manager.appendSerialInfo(info);
    }
    // No port at all is told as only unusable ports are: the user is to connect the modem.
    const auto best = manager.getPortWithHighestPriority();
    if (!best) {
        rb::MsgBox(G::texte(12));
        App::quit_immediately = -100;
        return false;
    }
    best->setPreferredPhoneClass();
    // The best entry goes in front; every listed entry stays in the list.
    G::Port.prepend(best->serializeBaseValues() + suffix);
    G::Port_activated = field(G::Port.front(), 3);
    return true;
}

int32_t getPortAbs(const QString&) {
    return rb::ValInt(rb::NthField(field(G::Port.value(0), 4), QStringLiteral("/"), 1));
}

bool Check_ModemPorts() {
    try {
        Communication::F_Tries();
        G::SchnittstellenGeraet = 0;
        if (!Check_Ports()) return false;
        G::Modem_found = 0;
        G::Status = 0;
        classifyChosenPort();
        recordPort();
        if (!openPort()) return false;
        if (G::Modem_found == 2) {
            G::Status = 2;
            if (G::EinstellungModemAutomatischInitialisieren == 1) {
                Communication::SetBefehl(1, QStringLiteral("ProbeModem.Check_ModemPorts()"));
                Communication::SetBefehlStep(1, QStringLiteral("ProbeModem.Check_ModemPorts()"));
                // A start of the group, not an event left over from earlier traffic.
                G::Response.clear();
                Communication::Message_Handler();
            }
        }
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << "Modem probing failed:" << error.what();
        return false;
    }
}

}  // namespace ProbeModem
