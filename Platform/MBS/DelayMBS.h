#pragma once
// The plug-in's blocking delay, on the framework's clock.
namespace mbs {

// Blocks the caller for `seconds` (fractions allowed; zero or less returns at once).
// Timers and port events keep running meanwhile; user input waits.
void DelayMBS(double seconds);

}  // namespace mbs
