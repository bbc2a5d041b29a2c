/*
 * Answers a statistics request from the running session or from a user's stored slices. addParam()
 * unpacks the request and settles whose storage is meant; exec() then fetches the live row and
 * either returns it or, when an interval or session GUID was given, drops it and reads the
 * storage. The slices come back folded into one row, to which mergeLiveSession() adds the live
 * part if it meets the same conditions. Access is checked separately on the two paths, and result_
 * is emptied on refusal.
 */
#include "VTNetStatisticsCommandSrv.h"

#include "VTNetClient.h"
#include "VTNetConnection.h"
#include "VTNetSessionMgrEnv.h"
#include "VTNetStorage.h"
#include "VTRefusalLog.h"
#include "VTSessionsManager.h"

#include <QByteArray>

#include <syslog.h>
#include <algorithm>

using vtnetmgr::logEx;

int VTNetStatisticsCommandSrv::addParam(void* client) {
    VTNetAbstractCommandSrv::addParam(client);
    serviceId_ = getStringParam(VTNetParamServiceID);
    deviceName_ = getStringParam(VTNetParamDeviceName);
    sessionGUID_ = getStringParam(VTNetParamSessionGUID);
    // The interval ends stay empty unless sent, so an end of 0 is still a given end and makes this
    // a stored request.
    for (auto [id, field] :
         {std::pair{VTNetParamIntervalStart, &intervalStart_}, {VTNetParamIntervalEnd, &intervalEnd_}}) {
        const auto it = params_.find(id);
        if (it != params_.end()) *field = param2Number(it->second);
    }
    userName_ = getStringParam(VTNetParamSessionUserName);
    const auto uid = params_.find(VTNetParamUserUID);
    if (uid != params_.end()) userId_ = param2Number(uid->second);
    additionalInfo_ = getStringParam(VTNetParamAdditionalInfo);
    // Without a user name the peer reads its own file.
    if (!userName_ && client_->hasPeer) {
        // Name and id are replaced together: an id sent without a name is overwritten by the
        // peer's, so the pair that picks the storage file belongs to one user.
        userName_ = VTNetAccountName(client_->peerUid);
        userId_ = client_->peerUid;
    }
    return 0;
}

// The service id goes before the device name when both are sent, and one of them is required even
// for a stored request.
int VTNetStatisticsCommandSrv::exec() {
    VTNetConnection* connection = nullptr;
    if (serviceId_) {
        result_ = manager_->getSessionDataByService(*serviceId_);
        connection = manager_->findConnectionByServiceId(*serviceId_);
    } else if (deviceName_) {
        result_ = manager_->getSessionDataByDevice(*deviceName_);
        connection = manager_->findConnectionByDeviceNameRef(*deviceName_);
    } else {
        return VTNetRetNoServiceOrDevice;
    }
    if (connection && result_) {
        // The limit is a double, and converting one outside the 32-bit range is undefined in C++.
        // Clamping turns -5 into 0 and 5000000000 into 4294967295.
        result_->setTimeLimit(uint32_t(std::clamp(connection->timeLimit, 0.0, 4294967295.0)));
        result_->setBytesLimit(connection->bytesLimit);
    }
    logEx(LOG_INFO, kLogDebug, "Execute get statistics request...");
    if (isStoredRequest()) {
        logEx(LOG_INFO, kLogDebug, "Complicated request. Analize additional params...");
        logEx(LOG_INFO, kLogDebug, "Request user UID: %d", int(userId_));
        // The live row fetched above must not be returned in place of stored data, so every
        // failure below leaves getReturnValue() null.
        result_.reset();
        if (!mayReadStorage()) return VTNetRetServerError;
        const int code = readStorage();
        if (code != VTNetRetOK) return code;
        if (!result_) {
            logEx(LOG_INFO, kLogDebug, "Warning!!! Statistics data not available");
            return VTNetRetNoStatistics;
        }
        mergeLiveSession();
        return VTNetRetOK;
    }
    logEx(LOG_INFO, kLogDebug, "Simple request. Just return statistics for current connection...");
    if (!isRequestUserAllowed()) {
        result_.reset();
        return VTNetRetServerError;
    }
    if (!result_) return VTNetRetNoSessionData;
    // The live row of a link is its owner's (or, for links the daemon did not start, the console user's).
    const VTIfSession* session =
        serviceId_ ? manager_->findSessionByServiceId(*serviceId_) : manager_->findSessionByDeviceName(*deviceName_);
    // The row was fetched before this check, so a refusal has to take it back.
    if (!manager_->mayRead(client_, session)) {
        result_.reset();
        return VTNetRetServerError;
    }
    return VTNetRetOK;
}

// Root may read for whichever user id the request names, others just for their own. The name
// becomes part of a file name, so one that is empty, holds a slash or is a dot entry is turned
// down before a path is built from it.
bool VTNetStatisticsCommandSrv::mayReadStorage() const {
    if (!isRequestUserAllowed() || !client_->hasPeer) return false;
    if (client_->peerUid != 0 && client_->peerUid != userId_) {
        vtnetmgr::logRefusal(client_, "Client request refused: the statistics are another user's");
        return false;
    }
    return userName_ && !userName_->empty() && userName_->find('/') == std::string::npos && *userName_ != "." &&
           *userName_ != "..";
}

// A file without tables gets them here, so a user with no history ends with no row and exec()
// answers VTNetRetNoStatistics. An exception from the storage is not caught here.
int VTNetStatisticsCommandSrv::readStorage() {
    std::unique_ptr<VTNetAbstractStorageFactory> storage =
        VTNetStorageProvider::getDefaultStorage(userName_->c_str(), userId_);
    if (!storage) return VTNetRetServerError;
    storage->begin();
    logEx(LOG_INFO, kLogDebug, "Check DB Net Storage...");
    if (!storage->isValid()) {
        logEx(LOG_INFO, kLogDebug, "DB Net Storage not valid. Create new storage");
        storage->createStorage();
    }
    // A start needs an end, while an end alone means everything before it. The storage is finished
    // on this way out too.
    if (intervalStart_ && !intervalEnd_) {
        logEx(LOG_INFO, kLogDebug, "Fatal error!!! Invalid condition");
        storage->finish();
        return VTNetRetInvalidServiceID;
    }
    addConditions(*storage);
    logEx(LOG_INFO, kLogDebug, "Get statistics with conditions");
    result_ = storage->getStatisticsWithConditions();
    logEx(LOG_INFO, kLogDebug, "Finish statistics request");
    storage->finish();
    return VTNetRetOK;
}

// With additional info given, the device name is left out, so the search covers slices of other
// devices that carry the same info.
void VTNetStatisticsCommandSrv::addConditions(VTNetAbstractStorageFactory& storage) const {
    if (deviceName_ && !additionalInfo_) {
        storage.addDeviceNameCondition(*deviceName_);
        logEx(LOG_INFO, kLogDebug, "Device name added to the request conditions.");
    }
    if (sessionGUID_) {
        storage.addSessionCondition(*sessionGUID_);
        logEx(LOG_INFO, kLogDebug, "Session GUID added to the request conditions");
    }
    if (additionalInfo_) {
        storage.addInfoCondition(*additionalInfo_);
        logEx(LOG_INFO, kLogDebug, "Additional info added to the request conditions");
    }
    if (intervalStart_ && intervalEnd_) {
        storage.addIntervalCondition(*intervalStart_, *intervalEnd_);
        logEx(LOG_INFO, kLogDebug, "Added interval condition to the request conditions");
    } else if (intervalEnd_) {
        storage.addBeforeDateCondition(*intervalEnd_);
        logEx(LOG_INFO, kLogDebug, "Added 'before date' condition to the request conditions");
    }
}

// The live part is tested in memory against the conditions the stored slices met in SQL; without
// this a request for one session could gain another's traffic.
void VTNetStatisticsCommandSrv::mergeLiveSession() {
    const std::optional<VTNetIfSessionData> live = serviceId_    ? manager_->getLastSnapshotDataByService(*serviceId_)
                                                   : deviceName_ ? manager_->getLastSnapshotDataByDevice(*deviceName_)
                                                                 : std::nullopt;
    if (!live) return;
    // The end is exclusive, as in the storage query: a live part starting at 2000 does not belong
    // to an interval ending at 2000.
    if (intervalEnd_ && live->startTime() >= double(*intervalEnd_)) return;
    if (deviceName_ && !additionalInfo_ && live->deviceName() != QByteArray::fromStdString(*deviceName_)) return;
    if (sessionGUID_ && live->sessionId() != QByteArray::fromStdString(*sessionGUID_)) return;
    if (additionalInfo_ && (live->additionalInfo().isEmpty() ||
                            !QString::fromUtf8(live->additionalInfo())
                                 .contains(QString::fromStdString(*additionalInfo_), Qt::CaseInsensitive)))
        return;
    logEx(LOG_INFO, kLogDebug, "We should include current(run time) statistic.");
    VTNetIfSessionData& row = *result_;
    row.setTotalBytesIn(row.totalBytesIn() + live->totalBytesIn());
    row.setTotalBytesOut(row.totalBytesOut() + live->totalBytesOut());
    // The row's stop time is its start plus the summed length, so the live length is added to it.
    // A row of 1000 to 1300 and a live part of 5000 to 5060 give 1360, that is 360 seconds online.
    row.setStopTime(row.stopTime() + (live->stopTime() - live->startTime()));
    row.setPeakIn(std::max(row.peakIn(), live->peakIn()));
    row.setPeakOut(std::max(row.peakOut(), live->peakOut()));
    // The live part weighs as much as all stored slices together: 100 stored and 300 live give
    // 200. A live average of 0 is passed over, as it would halve the stored one.
    if (live->averageSpeedIn() > 0) row.setAverageSpeedIn((live->averageSpeedIn() + row.averageSpeedIn()) * 0.5f);
    if (live->averageSpeedOut() > 0) row.setAverageSpeedOut((live->averageSpeedOut() + row.averageSpeedOut()) * 0.5f);
}
