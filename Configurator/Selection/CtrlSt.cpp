/*
 * Looks up the state, then the event, in the transition table; an unlisted pair changes nothing.
 */
#include "CtrlSt.h"

int32_t CtrlSt::iEvent(int32_t event) {
    const auto row = TableTransition.find(myState);
    if (row == TableTransition.end()) return myState;
    const auto next = row->second.find(event);
    if (next != row->second.end()) myState = next->second;
    return myState;
}
