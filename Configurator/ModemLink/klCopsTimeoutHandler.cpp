/*
 * Clears the scan's traces first, then makes the same getReachableNetworks(true) call that follows
 * an empty network list.
 */
#include "klCopsTimeoutHandler.h"

#include "GlobalsAndUtils.h"
#include "NetworkJobs.h"
#include "NetworkPopup.h"

void klCopsTimeoutHandler::handleTimeOut() {
    NetworkPopup::removeAllContaining(GlobalsAndUtils::texte(370));
    NetworkPopup::showRoomer(false);
    if (NetworkJobs* jobs = NetworkJobs::ofMainWindow()) jobs->getReachableNetworks(true);
}
