// Probing's part in the legacy engine: command group 1.
#include "ProbeModem.h"

#include "Communication.h"
#include "GlobalsAndUtils.h"

namespace ProbeModem {

void registerGroup() {
    Communication::registerGroup(1, [] {
        GlobalsAndUtils::changeMouseCursor(1);
        Init_Modem();
    });
}

}  // namespace ProbeModem
