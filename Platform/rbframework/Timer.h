#pragma once
// The framework's timer is the serial and clock library's.
#include "Clock.h"
#include "SerialClock/Timer.h"

namespace rb {
using serialclock::Timer;
}  // namespace rb
