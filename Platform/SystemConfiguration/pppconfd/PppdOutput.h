#pragma once
// What pppd's log lines and scripts tell of a link: its phase, interface, addresses and name servers.
#include "PropertyList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sc {

struct PppLinkState {
    uint32_t phase = 1;  // PppPhase
    std::string interfaceName;
    std::string localAddress;
    std::string remoteAddress;
    std::vector<std::string> dns;
};

// Applies one line; true when the state changed.
bool applyPppdLine(const std::string& line, PppLinkState& state);
// Applies what pppd's ip-up or ip-down script reported ({Event, Interface, Local, Remote, DNS}).
bool applyHookEvent(const fnd::PlistValue& event, PppLinkState& state);

}  // namespace sc
