#pragma once
// The network service check: command group 5 and the recording of the last operator
// answer as the current connection information.
namespace GSMNetworks {

// Step handler of command group 5: the check ends the start-up chain (engine idle).
void Check_Netzdienst();
// Records the last operator answer as the current connection information.
void get_ops();
// Registers group 5 with the legacy engine (at program start).
void registerGroup();

}  // namespace GSMNetworks
