#pragma once
// The user's choice that goes to the modem: the band of the Roamcrest cards.

namespace GlobalsAndUtils {

// Sends the band choice OSBM of the Roamcrest cards.
void Config_RC_Band();

}  // namespace GlobalsAndUtils
