#pragma once
// Modem probing: finding and opening the modem port, identifying the device, filling the
// modem parameter set, the init command of the chosen transmission mode and the end of
// the initialisation; through ProbeModemCatalogue.h also the device catalogue's procedures.
#include "ProbeModemCatalogue.h"
#include "ToleratedErrors.h"

#include <QString>
#include <cstdint>

namespace ProbeModem {

// Probing entry: picks the best serial port, classifies it, binds and opens the modem
// port and, with automatic initialisation on, starts command group 1. False when probing
// cannot go on.
bool Check_ModemPorts();
// Fills GlobalsAndUtils::Port with the usable ports, the best one first; false (after a
// message, with App::quit_immediately -100) when there is none.
bool Check_Ports();
// The system port number of entry 0 of GlobalsAndUtils::Port (the argument is not read).
int32_t getPortAbs(const QString& entry);

// The step handler of command group 1: radio on, identity, maker/model/firmware, the
// maker dispatch, then the hand-over to group 2.
void Init_Modem();
// Registers group 1 with the legacy engine (at program start).
void registerGroup();

// Ends the initialisation: group 3 once (the init command), group 6 for the next event,
// the connect buttons and the speed buttons.
void Make_Init_fertig();

// Builds AT_ADD_INIT, AT_MID_INIT, Anzeige, AT_MI_OT and SendeString from the chosen mode
// and the probed device (adjusting ModemInitString and GDIAL where the device needs it);
// after the first initialisation pass it also saves the settings file.
void Make_AT_ADD_INIT();

// Fills the modem parameter set from the identity in BRAND, MODEL, FIRMWARE and
// Port_Name, then hands it over to the device object, the modem port and the main window,
// and passes it through the modem parameters document. Modem_found is 1 afterwards when a
// device row was applied.
void Make_ModemParameters();

// The bearer command of the device class of a family for a mode; empty for families
// without one.
QString deviceBearerCommand(int32_t modemTyp, const QString& firmware, int32_t mode);

// Module state back to its start (for tests).
void reset();

}  // namespace ProbeModem
