#pragma once
// The real main window over the modem simulator on the real serial port, on the real
// clock (program time scaled down).
#include "../../ModemLink/tests/CardOnPort.h"
#include "NetworkJobsFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

class SimulatedCardFixture : public NetworkJobsFixture {
  protected:
    // The card of the personality on the modem port, opened as the start-up opens it.
    void start(const std::string& personality) {
        sim = modemlinktest::cardOnPort(personality, port());
        ASSERT_TRUE(Communication::F_Port_On());
        ASSERT_TRUE(GlobalsAndUtils::Port_Open);
        mark = sim->Received().size();
    }
    // The commands the card received since the last call (or since the start).
    std::vector<std::string> received() {
        const auto all = sim->Received();
        std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(mark, all.size())), all.end());
        mark = all.size();
        return out;
    }

    std::unique_ptr<modemsim::ModemSimulator> sim;
    size_t mark = 0;
};
