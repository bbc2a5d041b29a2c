/*
 * Applies new time, byte and idle limits to a connection found by service id. run() walks the
 * updater table for the limits the request carries, finds the connection at the first one, then
 * stores the command's flags and asks the manager for a snapshot. The two counted limits report a
 * real change through changes_, which tells the snapshot what to renew.
 */
#include "VTNetSetPropertiesCommandSrv.h"

#include "VTIfSession.h"
#include "VTNetConnection.h"
#include "VTSessionsManager.h"

const std::pair<VTNetParams, VTNetSetPropertiesCommandSrv::Updater> VTNetSetPropertiesCommandSrv::kUpdaters[3] = {
    {VTNetParamTimeLimit, &VTNetSetPropertiesCommandSrv::updateTimeLimit},
    {VTNetParamBytesLimit, &VTNetSetPropertiesCommandSrv::updateBytesLimit},
    {VTNetParamIdleTime, &VTNetSetPropertiesCommandSrv::updateIdleTime},
};

int VTNetSetPropertiesCommandSrv::addParam(void* client) {
    VTNetAbstractReturnCommandSrv::addParam(client);
    serviceId_ = getStringParam(VTNetParamServiceID);
    return 0;
}

// The connection is looked up and checked once, and the later limits reuse it. A refusal clears it
// again, so that a repeated call cannot take the early OK.
int VTNetSetPropertiesCommandSrv::findConnnection() {
    if (connection_) return VTNetRetOK;
    if (!serviceId_) return VTNetRetNoServiceID;
    connection_ = manager_->findConnectionByServiceId(*serviceId_);
    if (!connection_) return VTNetRetConnectionNotFound;
    // Only root and the connection's owner change its limits.
    if (!VTCommandManager::mayUse(client_, connection_)) {
        connection_ = nullptr;
        return VTNetRetServerError;
    }
    return VTNetRetOK;
}

int VTNetSetPropertiesCommandSrv::updateTimeLimit(VTNetParams id) {
    const double limit = double(param2Number(params_.at(id)));
    // Asking for 3600 when 3600 is set leaves the time bit clear.
    if (limit != connection_->timeLimit) {
        connection_->timeLimit = limit;
        changes_ |= VTSessionSnapshotTime;
    }
    return VTNetRetOK;
}

int VTNetSetPropertiesCommandSrv::updateBytesLimit(VTNetParams id) {
    const uint32_t limit = param2Number(params_.at(id));
    if (limit != connection_->bytesLimit) {
        connection_->bytesLimit = limit;
        changes_ |= VTSessionSnapshotBytes;
    }
    return VTNetRetOK;
}

int VTNetSetPropertiesCommandSrv::updateIdleTime(VTNetParams id) {
    connection_->idleTime = double(param2Number(params_.at(id)));
    return VTNetRetOK;
}

int VTNetSetPropertiesCommandSrv::run() {
    if (!isRequestUserAllowed()) return VTNetRetServerError;
    for (const auto& [id, updater] : kUpdaters) {
        if (!params_.count(id)) continue;
        const int found = findConnnection();
        if (found != VTNetRetOK) return found;
        (this->*updater)(id);
    }
    // Stays null when the request names none of the three limits; the flags are then left alone
    // and the answer is still OK.
    if (connection_) {
        connection_->flagsWord = commandProps_;
        manager_->takeSessionSnapshotByService(connection_->serviceId, changes_);
    }
    return VTNetRetOK;
}

int VTNetSetPropertiesCommandSrv::exec() {
    const int code = run();
    sendRetCode(VTNetMsgReply, unsigned(code), 0);
    return code;
}
