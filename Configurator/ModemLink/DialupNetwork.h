#pragma once
// What the modem link needs of the connection profile builder, until its own module takes
// its place: command group 3 (transmission parameters) as far as it hands on to the
// signal measurement, the engines' character constants and the signal field's busy
// indicator.
namespace DialupNetwork {

// The character constants and query names the AT engines use.
void Make_Shortcuts();
// Step handler of command group 3.
void Make_Uebertragungsparameter();
// Shows the signal field's busy indicator during the first start-up pass.
void setProtokoll();

}  // namespace DialupNetwork
