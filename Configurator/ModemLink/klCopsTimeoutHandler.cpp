#include "klCopsTimeoutHandler.h"

#include "Fenster6Operations.h"
#include "GlobalsAndUtils.h"
#include "NetworkPopup.h"

void klCopsTimeoutHandler::handleTimeOut() {
    NetworkPopup::removeAllContaining(GlobalsAndUtils::texte(370));
    NetworkPopup::showRoomer(false);
    Fenster6Operations::getReachableNetworks(true);
}
