#pragma once
// An entry of the framework's serial-port list, from the serial and clock library.
#include "SerialClock/SerialPortDescriptor.h"

namespace rb {
using serialclock::SerialPortDescriptor;
}  // namespace rb
