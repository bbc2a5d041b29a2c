#include "klCopsTimeoutHandler.h"

#include "Fenster6.h"
#include "GlobalsAndUtils.h"
#include "NetworkPopup.h"

void klCopsTimeoutHandler::handleTimeOut() {
    NetworkPopup::removeAllContaining(GlobalsAndUtils::texte(370));
    NetworkPopup::showRoomer(false);
    Fenster6::getReachableNetworks(true);
}
