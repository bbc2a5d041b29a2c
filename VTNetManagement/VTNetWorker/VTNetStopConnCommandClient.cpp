/*
 * Sends the stop message through the base class's shared connection request.
 */
#include "VTNetStopConnCommandClient.h"

int VTNetStopConnCommandClient::exec() { return execConnectionRequest(VTNetMsgStopConnection, false, true); }
