#pragma once
// A card of the modem simulator behind the configurator's modem port, and the personality
// of a generic 3G card with a ready SIM and three networks: 26201 current, 26202
// available, 26203 forbidden.
#include "ModemSimulator.h"
#include "Personality.h"
#include "klStatedSerial.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <string>

namespace modemlinktest {

inline const std::string kGenericCard =
    "echo = on\ndelay = 5\nmanufacturer = Generic\nmodel = GSM Modem 3G\nrevision = 1.0.0\n"
    "imei = 351234567890124\nimsi = 262011234567890\ncsq = 18,99\ncreg = 0,1\n"
    "operator = 26201,\"T-Mobile D\",\"TMO D\",2,2\noperator = 26202,\"Vodafone.de\",\"Vodafone\",1,2\n"
    "operator = 26203,\"E-Plus\",\"E-Plus\",3,0\n";

// The card of the personality, started, as the port's device (not opened yet).
inline std::unique_ptr<modemsim::ModemSimulator> cardOnPort(const std::string& personality, klStatedSerial& port) {
    auto card = std::make_unique<modemsim::ModemSimulator>(modemsim::Personality::Parse(personality));
    card->Start();
    rb::SerialPortDescriptor d;
    d.Name = QStringLiteral("HUAWEIMobile-Modem");
    d.Path = d.InputDriverName = d.OutputDriverName = QString::fromStdString(card->SlavePath());
    port.SetSerialPort(d);
    return card;
}

// Runs the event loop until done() holds (or a generous guard time has passed): the card
// answers at its own pace.
inline bool runUntil(const std::function<bool()>& done, int guardMs = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < guardMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace modemlinktest
