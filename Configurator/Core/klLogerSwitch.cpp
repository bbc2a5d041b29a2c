#include "klLoger.h"

// On its own, so that a test of the log links a switch that is on in its place.
const bool klLoger::kSwitchedOn = SKL_CONFIGURATOR_LINE_LOG;
