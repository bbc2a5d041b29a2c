/*
 * Builds a connection record and a detached service from a start request, then starts the system
 * connection with them. addParam must come first: it creates the record, and
 * configConnectionService checks the request and fills the record and the service through the
 * updater table. exec then takes the id of the device's active stored service, schedules the
 * system connection on the current run loop and starts it with the detached service's options. A
 * failure comes back as a return code, and the record stays reachable through getReturnValue even
 * then.
 */
#include "VTNetConnectCommandSrv.h"

#include "ModemScripts.h"
#include "NetworkConnection.h"
#include "RunLoop.h"
#include "SCError.h"
#include "VTNetClient.h"
#include "VTNetConnection.h"
#include "VTNetPrefs.h"
#include "VTNetService.h"
#include "VTNetSessionMgrEnv.h"
#include "VTRefusalLog.h"

#include <arpa/inet.h>
#include <syslog.h>

using vtnetmgr::logEx;

// The updaters run in the order of these rows, not in the order of the request's records. The
// bound of 15 is repeated in the header: an extra row won't compile until both change, and a
// missing one leaves a zeroed row that the loop still visits.
const VTNetConnectCommandSrv::UpdaterEntry VTNetConnectCommandSrv::kUpdaters[15] = {
    {VTNetParamProviderName, &VTNetConnectCommandSrv::updateProviderName},
    {VTNetParamAuthName, &VTNetConnectCommandSrv::updateAuthName},
    {VTNetParamAuthPassword, &VTNetConnectCommandSrv::updatePassword},
    {VTNetParamDNSAddresses, &VTNetConnectCommandSrv::updateDNSAddrs},
    {VTNetParamDialNumber, &VTNetConnectCommandSrv::updateDialNumber},
    {VTNetParamTimeLimit, &VTNetConnectCommandSrv::updateTimeLimit},
    {VTNetParamBytesLimit, &VTNetConnectCommandSrv::updateBytesLimit},
    {VTNetParamIdleTime, &VTNetConnectCommandSrv::updateIdleTime},
    {VTNetParamConnectScriptPath, &VTNetConnectCommandSrv::updateConnectScriptPath},
    {VTNetParamLoginSessionID, &VTNetConnectCommandSrv::restoreSessionId},
    {VTNetParamUserUID, &VTNetConnectCommandSrv::restoreSessionUID},
    {VTNetParamSessionUserName, &VTNetConnectCommandSrv::restoreUserName},
    {VTNetParamAdditionalInfo, &VTNetConnectCommandSrv::updateAdditionalInfo},
    {VTNetParamIdleReminderTime, &VTNetConnectCommandSrv::updateIdleReminderTime},
    {VTNetParamDeviceDescription, &VTNetConnectCommandSrv::updateDeviceDescription},
};

VTNetConnectCommandSrv::VTNetConnectCommandSrv(void* manager, StatusCallback callback)
    : manager_(manager), callback_(callback) {}

VTNetConnectCommandSrv::~VTNetConnectCommandSrv() = default;

int VTNetConnectCommandSrv::addParam(void* client) {
    VTNetAbstractCommandSrv::addParam(client);
    // The record starts with a reference count of 1, which the caller takes over through
    // getReturnValue, also when the configuration fails.
    connection_ = new VTNetConnection();
    const int result = configConnectionService();
    if (result != 0) return result;
    connection_->flagsWord = commandProps_;
    // The name is read back from the service, not taken from the request; without one deviceName
    // stays empty.
    if (const fnd::PlistValue* name = service_->getDeviceName()) connection_->deviceName = name->stringValue();
    return 0;
}

int VTNetConnectCommandSrv::configConnectionService() {
    const std::optional<std::string> device = getStringParam(VTNetParamDeviceName);
    if (!device) return VTNetRetNoDeviceName;
    // Name servers go into the system's state: only addresses get there.
    if (const auto servers = getStringArrayParam(VTNetParamDNSAddresses))
        for (const std::string& server : *servers)
            if (!isDNSAddress(server)) {
                // One bad server refuses the whole request, before a service is made or an updater
                // has run.
                vtnetmgr::logRefusal(client_, "DNS address refused: %s", server.c_str());
                return VTNetRetServerError;
            }
    service_.reset(VTNetPrefs::getInstance()->createServiceForDevice(*device));
    // A record absent from the request runs no updater, so the service keeps what
    // createServiceForDevice gave it.
    for (const UpdaterEntry& entry : kUpdaters)
        if (params_.count(entry.id)) (this->*entry.updater)(entry.id);
    // The connection is the requester's, named or not: its slices go to that user's file.
    if (!params_.count(VTNetParamUserUID) && client_->hasPeer) connection_->userId = client_->peerUid;
    // This has to follow the updaters and the peer's uid above, because the account name is looked
    // up from the final userId. A name sent by the client is kept.
    if (!connection_->userName) connection_->userName = VTNetAccountName(connection_->userId);
    return 0;
}

int VTNetConnectCommandSrv::exec() {
    logEx(LOG_INFO, kLogManager, "Start new connection...");
    const fnd::PlistValue* userDefined = service_->getUserDefinedName();
    const std::string userDefinedName = userDefined ? userDefined->stringValue() : std::string();
    const std::string* serviceId = VTNetPrefs::getInstance()->addActiveServiceForDevice(
        connection_->deviceName, userDefined ? &userDefinedName : nullptr);
    if (!serviceId) {
        logEx(LOG_INFO, kLogManager, "Error create network service for device.");
        return VTNetRetServiceFailed;
    }
    connection_->serviceId = *serviceId;
    logEx(LOG_INFO, kLogManager, "Try to create connection for service: %s", serviceId->c_str());
    // The stored service's id names the system connection, while the detached service supplies the
    // user-defined name above and the start options below.
    connection_->connection = VTNetMakeSystemConnection(*serviceId, callback_, manager_);
    connection_->owner = client_->peerUid;
    // Set before scheduling and starting, so that it is in place for the first status change;
    // without the flag waitingClient stays null.
    if (commandProps_ & VTNetPropWaitForStatus) connection_->waitingClient = client_;
    if (!connection_->connection->scheduleWithRunLoop(fnd::RunLoop::current())) {
        logEx(LOG_INFO, kLogManager, "Error add new connection to the run loop: %s", sc::SCErrorString(sc::SCError()));
        connection_->waitingClient = nullptr;
        return VTNetRetScheduleFailed;
    }
    const fnd::PlistValue* options = service_->scGetPreferences();
    // Missing options count as a failed start. The connection is already scheduled here, so this
    // path also has to take it off the run loop, which the failure above does not need.
    if (!options || !connection_->connection->start(*options, true, connection_->owner)) {
        connection_->connection->unscheduleFromRunLoop();
        connection_->waitingClient = nullptr;
        logEx(LOG_INFO, kLogManager, "Error start new connection");
        return VTNetRetStartFailed;
    }
    return VTNetRetOK;
}

void VTNetConnectCommandSrv::updateStringParamForService(VTNetParams id,
                                                         bool (VTNetService::*setter)(const std::string&)) {
    if (const auto value = getStringParam(id)) (service_.get()->*setter)(*value);
}

void VTNetConnectCommandSrv::updateNumberParamForService(VTNetParams id, bool (VTNetService::*setter)(int)) {
    if (const auto value = getNumberParam(id)) (service_.get()->*setter)(*value);
}

void VTNetConnectCommandSrv::updateArrayParamForService(VTNetParams id,
                                                        bool (VTNetService::*setter)(const fnd::PlistValue&)) {
    if (const auto value = getStringArrayParam(id)) (service_.get()->*setter)(fnd::PlistValue::stringArray(*value));
}

void VTNetConnectCommandSrv::updateProviderName(VTNetParams id) {
    updateStringParamForService(id, &VTNetService::setProviderName);
}

void VTNetConnectCommandSrv::updateAuthName(VTNetParams id) {
    updateStringParamForService(id, &VTNetService::setAuthName);
}

void VTNetConnectCommandSrv::updatePassword(VTNetParams id) {
    updateStringParamForService(id, &VTNetService::setPassword);
}

void VTNetConnectCommandSrv::updateDNSAddrs(VTNetParams id) {
    updateArrayParamForService(id, &VTNetService::setDNSAddrs);
}

void VTNetConnectCommandSrv::updateDialNumber(VTNetParams id) {
    updateStringParamForService(id, &VTNetService::setDialNumber);
}

void VTNetConnectCommandSrv::updateTimeLimit(VTNetParams id) {
    // The cast reads the number as unsigned: a value held as -1294967296 becomes 3000000000
    // instead of a negative limit. Without a readable number the limit stays at 0.
    if (const auto value = getNumberParam(id)) connection_->timeLimit = double(uint32_t(*value));
}

void VTNetConnectCommandSrv::updateBytesLimit(VTNetParams id) {
    if (const auto value = getNumberParam(id)) connection_->bytesLimit = uint32_t(*value);
}

void VTNetConnectCommandSrv::updateIdleTime(VTNetParams id) {
    if (const auto value = getNumberParam(id)) connection_->idleTime = double(uint32_t(*value));
}

bool VTNetConnectCommandSrv::isTrustedConnectScript(const std::string& path, const std::string& scriptsFolder) {
    return sc::approvedModemScript(path, scriptsFolder).has_value();
}

bool VTNetConnectCommandSrv::isDNSAddress(const std::string& text) {
    in_addr v4;
    in6_addr v6;
    // Only a result of 1 means a parsed address. inet_pton wants all four parts of an IPv4
    // address, so three parts or a host name fail both calls and are refused.
    return ::inet_pton(AF_INET, text.c_str(), &v4) == 1 || ::inet_pton(AF_INET6, text.c_str(), &v6) == 1;
}

void VTNetConnectCommandSrv::updateConnectScriptPath(VTNetParams id) {
    const auto path = getStringParam(id);
    if (!path) return;
    if (!isTrustedConnectScript(*path, pVTNetEnv->connectScriptsFolder)) {
        // The template's script, or the chat made from the dial number, stays in place.
        vtnetmgr::logRefusal(client_, "Connect script refused: %s", path->c_str());
        return;
    }
    service_->setConnectScriptPath(*path);
}

void VTNetConnectCommandSrv::restoreSessionId(VTNetParams id) {
    // The log line below prints the id through int, so 4294967295 shows as -1; without a number
    // the id keeps its 0.
    if (const auto value = getNumberParam(id)) connection_->loginSessionId = uint32_t(*value);
    logEx(LOG_INFO, kLogDebug, "VTNetConnnectCommandSrv: Login Session ID: %d", int(connection_->loginSessionId));
}

void VTNetConnectCommandSrv::restoreSessionUID(VTNetParams id) {
    if (const auto value = getNumberParam(id)) connection_->userId = uint32_t(*value);
    logEx(LOG_INFO, kLogDebug, "VTNetConnnectCommandSrv: Login Session UID: %d", int(connection_->userId));
}

void VTNetConnectCommandSrv::restoreUserName(VTNetParams id) {
    // A record that can't be read as a string empties userName, and configConnectionService then
    // fills in the account name.
    connection_->userName = getStringParam(id);
    if (connection_->userName)
        logEx(LOG_INFO, kLogDebug, "VTNetConnnectCommandSrv: Login Session User Name: %s",
              connection_->userName->c_str());
}

void VTNetConnectCommandSrv::updateAdditionalInfo(VTNetParams id) { connection_->additionalInfo = getStringParam(id); }

void VTNetConnectCommandSrv::updateIdleReminderTime(VTNetParams id) {
    updateNumberParamForService(id, &VTNetService::setIdleReminderTimer);
}

void VTNetConnectCommandSrv::updateDeviceDescription(VTNetParams id) {
    // exec reads this name back and passes it along when it asks for the device's active service.
    updateStringParamForService(id, &VTNetService::setUserDefinedName);
}
