#pragma once
// The packet-data part of the dial-up set-up: the context definition and the
// quality-of-service commands in modem-script form.
#include "DialupNetworkScript.h"

namespace DialupNetwork {

// Writes GDCONT, AT_ADD_GPRS, the QoS command texts and (device families 10 and 20) AT_QOS.
// False, with nothing written, when the access point name is no sound one.
bool Make_GPRSsettings();
// Caps the QoS classes for the operator 26202.
void F_GQ();

}  // namespace DialupNetwork
