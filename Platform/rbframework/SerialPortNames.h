#pragma once
// The naming table of serial ports, from the serial and clock library.
#include "SerialClock/SerialPortNames.h"

namespace rb {
using serialclock::SerialPortNames;
}  // namespace rb
