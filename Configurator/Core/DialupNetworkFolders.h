#pragma once
// The system folders of the dial-up configuration that the start settings fill in; the
// connection profile builder uses them.

namespace DialupNetwork {

// The boot volume's "Library:" folder.
void Make_Ordner_MacOS_System_Extensions();
// That folder + "Modem Scripts:".
void Make_Ordner_MacOS_Modem_Scripts();

}  // namespace DialupNetwork
