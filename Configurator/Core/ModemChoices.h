#pragma once
// The user's choices that go to the modem: the protocol list's transmission mode, which
// ends probing's initialisation, and the band of the Roamcrest cards.

namespace GlobalsAndUtils {

// Fills and shows the protocol list, or finishes the initialisation when it is empty.
void Get_Index_List();
// Sends the band choice OSBM of the Roamcrest cards.
void Config_RC_Band();

}  // namespace GlobalsAndUtils
