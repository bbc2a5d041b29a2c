#include "klLoger.h"

// The line log's tests run with its switch on, in place of the build's switch.
const bool klLoger::kSwitchedOn = true;
