/*
 * Holds the one shared record, built on first use; reset assigns in place, so references into it
 * stay valid.
 */
#include "GlobalsAndUtils.h"

namespace GlobalsAndUtils {

State& state() {
    static State s;
    return s;
}

void reset() { state() = State{}; }

}  // namespace GlobalsAndUtils
