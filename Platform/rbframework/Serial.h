#pragma once
// The framework's serial port is the serial and clock library's.
#include "SerialClock/Serial.h"
#include "SerialPortDescriptor.h"

namespace rb {
using serialclock::Serial;
}  // namespace rb
