#pragma once
// The network service check's module: the current operator id, the command of the
// operator scan, the legacy settings list's size, the roaming check's result flag and the
// text scrambler of the custom-settings record (two hexadecimal digits per Mac OS Roman
// character, the field separator kept as "3B"). This part is what the modem link, the
// probe and the operator model take; the check itself is in NetworkServiceCheck.h.
#include <QString>
#include <cstdint>

namespace GSMNetworks {

// The current operator id (GlobalsAndUtils::strOPS_ID); empty before the first one is set.
QString GetOPS_ID();

// The command of the operator scan.
QString createCopsQuestionmarkCall(int32_t modemType, bool automatic);

// A data character whose scrambled code would read as the separator is written "3b", so
// it comes back as itself; "3B" is always the separator.
QString F_CVPN(const QString& text);
QString F_DCVPN(const QString& text);

// Prepares the legacy settings list of App::mdl_network: two entries, the first two kept.
bool old_Make_NetworkParameters();

// False when the last roaming check found no network to settle on.
inline bool networkFound = true;

}  // namespace GSMNetworks
