/*
 * Undoes the busy state in independent steps, so without a main window the row, indicator and
 * waiting window still go.
 */
#include "klCopsSetTimeoutHandler.h"

#include "FensterTimedPleaseWait.h"
#include "GlobalsAndUtils.h"
#include "NetworkJobs.h"
#include "NetworkPopup.h"

void klCopsSetTimeoutHandler::handleTimeOut() {
    NetworkPopup::removeAllContaining(GlobalsAndUtils::texte(371));
    NetworkPopup::showRoomer(false);
    FensterTimedPleaseWait::Get().Hide();
    if (NetworkJobs* jobs = NetworkJobs::ofMainWindow()) jobs->setPopUpMenuRoamingInProgress(false);
}
