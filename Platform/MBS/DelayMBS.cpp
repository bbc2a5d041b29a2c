/*
 * Converts seconds to whole milliseconds, rounded to nearest, for rb::Delay.
 */
#include "DelayMBS.h"

#include "Clock.h"

#include <cmath>

namespace mbs {

void DelayMBS(double seconds) {
    // Written as a negation so that NaN returns too.
    if (!(seconds > 0)) return;
    rb::Delay(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

}  // namespace mbs
