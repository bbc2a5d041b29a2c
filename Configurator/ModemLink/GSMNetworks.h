#pragma once
// What the modem link needs of the network service check, until its own module takes its
// place: command group 5, the operator-list command of the scan and the recording of the
// last operator answer.
#include <QString>
#include <cstdint>

namespace GSMNetworks {

// Step handler of command group 5: the check ends the start-up chain (engine idle).
void Check_Netzdienst();
// The network-list command of the scan's second step.
QString createCopsQuestionmarkCall(int32_t modemType, bool automatic);
// Records the last operator answer as the current connection information.
void get_ops();

}  // namespace GSMNetworks
