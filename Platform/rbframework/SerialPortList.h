#pragma once
// The framework's serial-port list is the serial and clock library's.
#include "SerialPortDescriptor.h"
#include "SerialClock/SerialPortList.h"

namespace rb {
using serialclock::SerialPortList;
}  // namespace rb
