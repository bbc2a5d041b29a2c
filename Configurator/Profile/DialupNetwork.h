#pragma once
// The connection profile builder: command group 3 (transmission parameters) as far as it
// hands on to the signal measurement, the engines' character constants, the signal
// field's busy indicator and the system folders of the dial-up configuration that the
// start settings fill in.
namespace DialupNetwork {

// The character constants and query names the AT engines use.
void Make_Shortcuts();
// Step handler of command group 3.
void Make_Uebertragungsparameter();
// Registers group 3 with the legacy engine (at program start).
void registerGroup();
// Shows the signal field's busy indicator during the first start-up pass.
void setProtokoll();

// The boot volume's "Library:" folder.
void Make_Ordner_MacOS_System_Extensions();
// That folder + "Modem Scripts:".
void Make_Ordner_MacOS_Modem_Scripts();

}  // namespace DialupNetwork
