/*
 * Sends the start message through the base class's shared connection request.
 */
#include "VTNetStartConnCommandClient.h"

int VTNetStartConnCommandClient::exec() { return execConnectionRequest(VTNetMsgStartConnection, true, false); }
