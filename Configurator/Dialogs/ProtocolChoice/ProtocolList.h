#pragma once
// Fills and shows the expert mode's protocol list, or, with nothing to choose, finishes
// the modem's initialisation without it.

namespace GlobalsAndUtils {

void Get_Index_List();
// The steps that end the initialisation for the current mode; the list runs them too.
void finishProtocolInit(const char* caller);

}  // namespace GlobalsAndUtils
