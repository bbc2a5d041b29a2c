#include "klCopsSetTimeoutHandler.h"

#include "Fenster6Operations.h"
#include "FensterTimedPleaseWait.h"
#include "GlobalsAndUtils.h"
#include "NetworkPopup.h"

void klCopsSetTimeoutHandler::handleTimeOut() {
    NetworkPopup::removeAllContaining(GlobalsAndUtils::texte(371));
    NetworkPopup::showRoomer(false);
    FensterTimedPleaseWait::Get().Hide();
    Fenster6Operations::mPopUpMenuRoamingInProgress = false;
}
