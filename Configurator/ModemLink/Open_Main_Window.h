#pragma once
// The second half of start-up as far as the modem link runs it: the start values of the
// engines, then probing for the modem.
namespace GlobalsAndUtils {

// The start values of the legacy engine's properties.
void Make_Startsettings();
// Hides the modem settings window, sets the start values, stops the reply time-out and
// probes the modem; a failed probe marks the program as ending (-100).
void Open_Main_Window();

}  // namespace GlobalsAndUtils
