/*
 * Stops a service's system connection, finding the service through its device when the request
 * gives no id.
 */
#include "VTNetDisconnectCommandSrv.h"

#include "NetworkConnection.h"
#include "VTNetPrefs.h"
#include "VTNetService.h"
#include "VTNetSessionMgrEnv.h"

#include <syslog.h>

using vtnetmgr::logEx;

int VTNetDisconnectCommandSrv::addParam(void* client) {
    VTNetAbstractCommandSrv::addParam(client);
    serviceId_ = getStringParam(VTNetParamServiceID);
    deviceName_ = getStringParam(VTNetParamDeviceName);
    return 0;
}

int VTNetDisconnectCommandSrv::exec() {
    if (!serviceId_) {
        VTNetService* service = deviceName_ ? (*VTNetPrefs::getInstance())(*deviceName_) : nullptr;
        if (!service) return VTNetRetNoServiceOrDevice;
        // Kept in the member, so that getReturnValue reports the id that was found.
        serviceId_ = service->getUUID();
    }
    // The connection object is a temporary that lives only for this stop call.
    if (!VTNetMakeSystemConnection(*serviceId_, callback_, manager_)->stop(true)) {
        logEx(LOG_INFO, kLogManager, "Error close connection");
        return VTNetRetStopFailed;
    }
    logEx(LOG_INFO, kLogManager, "Connection closed successfully");
    return VTNetRetOK;
}
