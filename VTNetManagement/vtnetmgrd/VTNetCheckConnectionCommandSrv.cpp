/*
 * Reads which service or device a request names, and checks whether the service has an open
 * session.
 */
#include "VTNetCheckConnectionCommandSrv.h"

#include "VTSessionsManager.h"

int VTNetReadParamsCommandSrv::exec() {
    serviceId_ = getStringParam(VTNetParamServiceID);
    deviceName_ = getStringParam(VTNetParamDeviceName);
    return 0;
}

int VTNetCheckConnectionCommandSrv::addParam(void* serviceId) {
    // Null becomes an empty id, which exec turns down before any lookup.
    serviceId_ = serviceId ? static_cast<const char*>(serviceId) : "";
    return 0;
}

int VTNetCheckConnectionCommandSrv::exec() {
    if (serviceId_.empty()) return VTNetRetInvalidServiceID;
    session_ = manager_->findSessionByServiceId(serviceId_);
    return session_ ? VTNetRetOK : VTNetRetNotConnected;
}
