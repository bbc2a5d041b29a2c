#pragma once
// What the modem link needs of modem probing, until probing's own module takes its place:
// the error check of replies, the port list and the choice of the modem port, opening it,
// the probing steps of command group 1 and the end of the initialisation.
#include <QString>
#include <cstdint>

namespace ProbeModem {

// Judges an error reply in Communication::EmpfString (tolerated errors become "OK").
void Check_ERROR();
// Walks the system's serial ports, fills GlobalsAndUtils::Port and picks the modem port.
bool Check_Ports();
// The system port number of a port list entry.
int32_t getPortAbs(const QString& entry);
// Picks, configures and opens the modem port, then starts command group 1.
bool Check_ModemPorts();
// The step handler of command group 1.
void Init_Modem();
// Ends the initialisation: group 3 once more, then group 6 for the engine's next event.
void Make_Init_fertig();

}  // namespace ProbeModem
