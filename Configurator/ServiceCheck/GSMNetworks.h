#pragma once
// The network service check: command group 5, the operator-list command of the scan, the
// recording of the last operator answer, the legacy settings list and the text scrambler
// of the custom-settings record (two hexadecimal digits per Mac OS Roman character, the
// field separator kept as "3B").
#include <QString>
#include <cstdint>

namespace GSMNetworks {

// Step handler of command group 5: the check ends the start-up chain (engine idle).
void Check_Netzdienst();
// The network-list command of the scan's second step.
QString createCopsQuestionmarkCall(int32_t modemType, bool automatic);
// Records the last operator answer as the current connection information.
void get_ops();

QString F_CVPN(const QString& text);
QString F_DCVPN(const QString& text);

// Prepares the legacy settings list of App::mdl_network: two empty entries.
bool old_Make_NetworkParameters();

}  // namespace GSMNetworks
