#pragma once
// The network service check's text scrambler of the custom-settings record (two
// hexadecimal digits per Mac OS Roman character, the field separator kept as "3B").
// The network service check builds the rest of this module.
#include <QString>

namespace GSMNetworks {

QString F_CVPN(const QString& text);
QString F_DCVPN(const QString& text);

// Prepares the legacy settings list of App::mdl_network: two empty entries.
bool old_Make_NetworkParameters();

}  // namespace GSMNetworks
