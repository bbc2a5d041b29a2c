#pragma once
// The modem link with its port open on a pseudo-terminal that the test answers, on a
// virtual clock: what the engines send is read back, replies are written in.
#include "ModemLinkFixture.h"
#include "PtyModem.h"

namespace modemlinktest {

class PtyFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        port().SetSerialPort(modem.descriptor());
        ASSERT_TRUE(Communication::F_Port_On());
        ASSERT_TRUE(GlobalsAndUtils::Port_Open);
    }
    // The modem's reply, delivered to the port.
    void reply(const std::string& text) {
        modem.answer(text);
        PtyModem::deliver();
    }
    rb::VirtualClock clock;
    PtyModem modem;
};

}  // namespace modemlinktest
