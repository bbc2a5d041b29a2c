#pragma once
// The framework's serial port is the serial and clock library's.
#include "SerialPortDescriptor.h"
#include "SerialClock/Serial.h"

namespace rb {
using serialclock::Serial;
}  // namespace rb
