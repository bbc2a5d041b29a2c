#pragma once
// The connection profile builder's dial-up module: the character and reply constants and
// the dial-up folders that the start settings fill in, the switch of the identity queries
// to their V.250 forms, and command group 3, which puts the modem into the chosen
// transmission mode and shows the mode's protocol caption.
#include <QString>

namespace DialupNetwork {

// Modem-script escape of a caret.
inline QString SDachM;

// The character and reply constants and the identity queries (GlobalsAndUtils,
// Communication::ERR and SDachM).
void Make_Shortcuts();
// The boot volume's "Library:" folder.
void Make_Ordner_MacOS_System_Extensions();
// That folder + "Modem Scripts:".
void Make_Ordner_MacOS_Modem_Scripts();
// The identity queries in their V.250 forms ("+GMI", "+GMM", "+GMR", "+GSN"), for devices
// that name CDMA or TDMA in their identity.
void Make_xDMA();

// Step handler of command group 3: sends the current mode's init command, and once the
// modem has accepted it shows the protocol caption and goes on with the signal check or
// ends.
void Make_Uebertragungsparameter();
// Registers group 3 with the legacy engine (at program start).
void registerGroup();
// Shows the caption (GlobalsAndUtils::Anzeige, cut before "(" for preset edition 6605,
// which the global keeps) in StaticTextProtokoll; after start-up it rebuilds the speed
// buttons from speedList for the edition.
void setProtokoll(const QString& caption, const QString& speedList);

// Module state back to its start (for tests).
void reset();

}  // namespace DialupNetwork
