/*
 * Fills the shared SendeString and AntwortString first, because Send_ToModem is called without
 * arguments.
 */
#include "ModemChoices.h"

#include "Communication.h"
#include "GlobalsAndUtils.h"

namespace GlobalsAndUtils {

void Config_RC_Band() {
    SendeString = QStringLiteral("AT_OSBM=") + OSBM + AT_CR;
    Communication::AntwortString = AOK;
    Communication::Send_ToModem();
}

}  // namespace GlobalsAndUtils
