#pragma once
// The framework's serial-port list is the serial and clock library's.
#include "SerialClock/SerialPortList.h"
#include "SerialPortDescriptor.h"

namespace rb {
using serialclock::SerialPortList;
}  // namespace rb
