#pragma once
// A card of the modem simulator behind the configurator's modem port, and the personality
// of a generic 3G card with a ready SIM and three networks: 26201 current, 26202
// available, 26203 forbidden.
#include "ModemSimulator.h"
#include "Personality.h"
#include "klStatedSerial.h"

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

// How long a test runs the event loop for what it waits for of the card: a generous bound, as the
// card answers at its own pace.
inline constexpr int kCardWaitMs = 60000;

}  // namespace modemlinktest
