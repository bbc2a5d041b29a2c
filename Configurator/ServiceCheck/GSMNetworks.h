#pragma once
// What the modem link and the operator model take from the network service check: the
// operator-list command of the scan, the legacy settings list and the text scrambler of
// the custom-settings record (two hexadecimal digits per Mac OS Roman character, the
// field separator kept as "3B"). The check itself is in NetworkServiceCheck.h.
#include <QString>
#include <cstdint>

namespace GSMNetworks {

// The network-list command of the scan's second step.
QString createCopsQuestionmarkCall(int32_t modemType, bool automatic);

// The operator id of the network in use (MCC and MNC digits), possibly empty.
QString GetOPS_ID();

QString F_CVPN(const QString& text);
QString F_DCVPN(const QString& text);

// Prepares the legacy settings list of App::mdl_network: two empty entries.
bool old_Make_NetworkParameters();

}  // namespace GSMNetworks
