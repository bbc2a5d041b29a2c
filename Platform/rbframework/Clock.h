#pragma once
// The framework's clock, tick count and delays are the serial and clock library's.
#include "SerialClock/Clock.h"

namespace rb {
using serialclock::Clock;
using serialclock::ClockClient;
using serialclock::Delay;
using serialclock::Microseconds;
using serialclock::RealClock;
using serialclock::Ticks;
using serialclock::VirtualClock;
}  // namespace rb
