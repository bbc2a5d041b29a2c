#pragma once
// The signal measurement: command group 4 during start-up and on request, command group 6
// (a second measurement after the initialisation when the first gave no reading), shown
// in the main window as a percentage bar with a class label.
#include <cstdint>

namespace Signalstrength {

void Check_SignalQuality();
void Check_SignalQualityAgain();
// Registers groups 4 and 6 with the legacy engine (at program start).
void registerGroups();
// The first call of the run seeds the send counter with `initial`; later calls return the
// counter unchanged.
int32_t setOnceAnzahlWSQ(int32_t initial);

// IsSetAnzahl back to false (for tests).
void reset();

}  // namespace Signalstrength
