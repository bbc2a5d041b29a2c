// GlobalsAndUtils::Config_RC_Band (declared with the other choices that go to the modem):
// the band command of the Roamcrest cards, sent by the legacy engine.
#include "Communication.h"
#include "GlobalsAndUtils.h"
#include "ModemChoices.h"

namespace GlobalsAndUtils {

void Config_RC_Band() {
    SendeString = QStringLiteral("AT_OSBM=") + OSBM + AT_CR;
    Communication::AntwortString = AOK;
    Communication::Send_ToModem();
}

}  // namespace GlobalsAndUtils
