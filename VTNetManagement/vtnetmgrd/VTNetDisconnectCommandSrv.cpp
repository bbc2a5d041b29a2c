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
        serviceId_ = service->getUUID();
    }
    void* info = manager_;
    StatusCallback callback = callback_;
    sc::NetworkConnection connection(*serviceId_,
                                     [info, callback](sc::NetworkConnection& c, int status) { callback(c, status, info); });
    if (!connection.stop(true)) {
        logEx(LOG_INFO, kLogManager, "Error close connection");
        return VTNetRetStopFailed;
    }
    logEx(LOG_INFO, kLogManager, "Connection closed successfully");
    return VTNetRetOK;
}
