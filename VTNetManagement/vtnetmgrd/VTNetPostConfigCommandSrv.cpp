/*
 * Runs two follow-up steps for a service whose connection is up: filling in missing DNS servers
 * and setting the MTU. addParam must come before exec, as it takes from the client's request the
 * addresses and the MTU that exec uses; without them a step changes nothing. A step looks its
 * service up by id when it runs, and gives 12 (VTNetRetServerError) if there is none.
 */
#include "VTNetPostConfigCommandSrv.h"

#include "VTIfNet.h"
#include "VTNetPrefs.h"
#include "VTNetService.h"
#include "VTNetSessionMgrEnv.h"

#include <syslog.h>

using vtnetmgr::logEx;

namespace {

// The service of a post-connect step; its absence is logged.
VTNetService* serviceForStep(const std::string& serviceId) {
    VTNetService* service = (*VTNetPrefs::getInstance())[serviceId];
    if (!service) VTNET_LOG_ERROR("Error get service object by service UUID");
    return service;
}

}  // namespace

int VTNetSetupDNSCommandSrv::addParam(void* client) {
    VTNetAbstractCommandSrv::addParam(client);
    addresses_ = getStringArrayParam(VTNetParamDNSAddresses);
    return 0;
}

int VTNetSetupDNSCommandSrv::exec() {
    logEx(LOG_INFO, kLogManager, "Check DNS Configuration...");
    VTNetService* service = serviceForStep(serviceId_);
    if (!service) return VTNetRetServerError;
    const std::optional<fnd::PlistValue> present = service->copyDNSAddrsFromDynamicStore();
    // An entry with an empty list counts as none, the same as no entry.
    const bool systemHasNone = !present || present->arrayValue().empty();
    if (systemHasNone && addresses_ && !addresses_->empty()) {
        logEx(LOG_INFO, kLogManager,
              "Invalid DNS configuration for service '%s'. Install additional DNS addresses from client parameters.",
              serviceId_.c_str());
        // A failure here is only logged: the step still returns 0, so the combined result is then
        // the MTU step's code.
        if (!service->setDNSAddrsInDynamicStore(fnd::PlistValue::stringArray(*addresses_)))
            VTNET_LOG_ERROR("Error install additional DNS Servers");
    } else {
        logEx(LOG_INFO, kLogManager, "DNS configuration is valid.");
    }
    return VTNetRetOK;
}

int VTNetInterfaceTuneCommandSrv::addParam(void* client) {
    VTNetAbstractCommandSrv::addParam(client);
    mtu_ = getNumberParam(VTNetParamMTU);
    return 0;
}

int VTNetInterfaceTuneCommandSrv::exec() {
    logEx(LOG_INFO, kLogManager, "Tune Network Interface...");
    // No MTU in the request leaves the interface alone, and the service isn't even looked up.
    if (!mtu_) return VTNetRetOK;
    VTNetService* service = serviceForStep(serviceId_);
    if (!service) return VTNetRetServerError;
    VTIfNet* interface = service->getNetInterface();
    if (!interface) {
        VTNET_LOG_ERROR("Network interface object not valid for service");
        return VTNetRetServerError;
    }
    const char* name = interface->getIfName() ? interface->getIfName() : "";
    logEx(LOG_INFO, kLogDebug, "Setting new MTU value: %d for interface: %s", *mtu_, name);
    if (!interface->setMTU(*mtu_)) {
        VTNET_LOG_ERROR("Error setup new MTU value");
        return VTNetRetMTUFailed;
    }
    logEx(LOG_INFO, kLogDebug, "Successful update MTU value for interface: %s", name);
    return VTNetRetOK;
}

int VTNetPostConfigCommandSrv::addParam(void* client) {
    dns_.addParam(client);
    tune_.addParam(client);
    return 0;
}

int VTNetPostConfigCommandSrv::exec() {
    // Both steps run before either result is looked at, so a failed DNS step doesn't keep the MTU
    // from being set. DNS 12 with MTU 0 gives 12; DNS 0 with MTU 22 gives 22.
    const int dns = dns_.exec();
    const int mtu = tune_.exec();
    return dns != 0 ? dns : mtu;
}
