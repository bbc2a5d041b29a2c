#pragma once
// The SIM PIN handling: command group 2 of the legacy engine (PIN state query, sending a
// stored or entered PIN, handing on), the PIN prompt and the automatic-PIN setting.
#include <cstdint>

namespace Enter_Pin {

// Step handler of command group 2.
void Check_PIN_Status();
// Registers group 2 with the legacy engine and the PIN handling with the settings it
// answers for: the automatic-PIN value and the INI file's save rule (at program start).
void registerGroup();
// Parses Communication::EmpfString into GlobalsAndUtils::PIN_String.
void Get_PIN();
// Shows the PIN dialog modally; the result is in GlobalsAndUtils::Response.
void askUserForPin(int32_t count);
// The program-wide PIN becomes the stored PIN while automatic PIN is on, else empty;
// then the INI settings file is saved.
void deprecated_Config_AutoPIN();

}  // namespace Enter_Pin
