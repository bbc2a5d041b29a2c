#pragma once
// The modem link with its port open on a pseudo-terminal that the test answers, on a
// virtual clock: what the engines send is read back, replies are written in.
#include "ModemLinkFixture.h"
#include "PtyModem.h"
#include "Timer.h"

#include <memory>
#include <vector>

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
        modem.deliver();
    }
    // The modem writes the text after ms of program time, whatever the configurator is
    // doing then (in the middle of a wait, say); the port sees it at once.
    void answerAfter(qint64 ms, const std::string& text) {
        auto& timer = *later.emplace_back(std::make_unique<rb::Timer>());
        timer.SetAction([this, text] { reply(text); });
        timer.SetPeriod(ms);
        timer.SetMode(rb::Timer::ModeSingle);
    }
    rb::VirtualClock clock;
    PtyModem modem;
    std::vector<std::unique_ptr<rb::Timer>> later;
};

}  // namespace modemlinktest
