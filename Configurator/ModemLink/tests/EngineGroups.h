#pragma once
// The command groups the legacy engine's sequences run through, registered as at program
// start, with the dial-up shortcuts they read.
#include "DialupNetwork.h"
#include "Enter_Pin.h"
#include "NetworkServiceCheck.h"
#include "Signalstrength.h"

namespace modemlinktest {

inline void registerEngineGroups() {
    Enter_Pin::registerGroup();
    DialupNetwork::registerGroup();
    Signalstrength::registerGroups();
    GSMNetworks::registerGroup();
    DialupNetwork::Make_Shortcuts();
}

}  // namespace modemlinktest
