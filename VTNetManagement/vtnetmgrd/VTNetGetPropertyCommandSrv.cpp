/*
 * Answers a request for one property of a session, a connection or an ended connection. addParam
 * takes the property id from the header and the service id from the records, and exec picks the
 * method for it. Those methods check the service id, look up the object and check the client's
 * right to it, then write the reply to the socket at once and also return its code.
 */
#include "VTNetGetPropertyCommandSrv.h"

#include "VTNetClient.h"
#include "VTNetConnection.h"
#include "VTNetSessionMgrEnv.h"
#include "VTRefusalLog.h"
#include "VTSessionsManager.h"

#include <syslog.h>

using vtnetmgr::logEx;
using vtnetmgr::logRefusal;

namespace {
constexpr const char* kInvalidLimitService = "Error get connection limit. Invalid service id.";
}  // namespace

int VTNetGetPropertyCommandSrv::addParam(void* client) {
    VTNetAbstractReturnCommandSrv::addParam(client);
    serviceId_ = getStringParam(VTNetParamServiceID);
    // The property id travels in the header's value1, not in a parameter record, so the header is
    // decoded here.
    propertyId_ = VTNetMsg::decode(client_->request.constData()).value1;
    return 0;
}

int VTNetGetPropertyCommandSrv::exec() {
    switch (propertyId_) {
    case VTNetParamSessionGUID: return sessionGUID();
    case VTNetParamConnectionFlags:
        return connectionProperty("Error get connection flags. Invalid service id.",
                                  [](const VTNetConnection& c) { return uint32_t(c.flagsWord); });
    // The limits, so that a client sees what a restarted daemon took over.
    case VTNetParamTimeLimit:
        // The limit is a double and the reply field is whole, so 90.5 is sent as 90.
        return connectionProperty(kInvalidLimitService, [](const VTNetConnection& c) { return uint32_t(c.timeLimit); });
    case VTNetParamBytesLimit:
        return connectionProperty(kInvalidLimitService, [](const VTNetConnection& c) { return c.bytesLimit; });
    case VTNetParamIdleTime:
        return connectionProperty(kInvalidLimitService, [](const VTNetConnection& c) { return uint32_t(c.idleTime); });
    case VTNetParamEndReason: return endReason();
    default:
        logEx(LOG_ERR, kLogError, "Property with ID='%d' not supported", int(propertyId_));
        sendRetCode(VTNetMsgReply, VTNetRetPropertyNotSupported, 0);
        return VTNetRetPropertyNotSupported;
    }
}

int VTNetGetPropertyCommandSrv::sessionGUID() {
    int code = VTNetRetOK;
    const VTIfSession* session = serviceId_ ? manager_->findSessionByServiceId(*serviceId_) : nullptr;
    if (!serviceId_) {
        logEx(LOG_ERR, kLogError, "Error get session GUID. Invalid service id.");
        code = VTNetRetInvalidServiceID;
    } else if (!session) {
        logEx(LOG_ERR, kLogError, "Error get session GUID. Session not found by service ID.");
        code = VTNetRetNoSessionData;
    } else if (!manager_->mayRead(client_, session)) {
        // The session exists, but this client may not read it, so the reply carries the code and
        // no GUID.
        code = VTNetRetServerError;
    }
    if (code != VTNetRetOK) {
        sendRetCode(VTNetMsgReply, unsigned(code), 0);
        return code;
    }
    logEx(LOG_INFO, kLogDebug, "Get session GUID: '%s' for service ID: '%s'", session->getGUID(), serviceId_->c_str());
    sendRetCodeWithParam(VTNetMsgReply, VTNetRetOK, 0, VTNetParam(VTNetParamSessionGUID, session->getGUID(), 0));
    return VTNetRetOK;
}

int VTNetGetPropertyCommandSrv::connectionProperty(const char* invalidService,
                                                   uint32_t (*value)(const VTNetConnection&)) {
    // Without a service id no lookup is made; the tests below then tell a missing id from an
    // unknown one.
    const VTNetConnection* connection = serviceId_ ? manager_->findConnectionByServiceId(*serviceId_) : nullptr;
    int code = VTNetRetOK;
    if (!serviceId_) {
        logEx(LOG_ERR, kLogError, "%s", invalidService);
        code = VTNetRetInvalidServiceID;
    } else if (!connection) {
        code = VTNetRetConnectionNotFound;
    } else if (!VTCommandManager::mayUse(client_, connection)) {
        code = VTNetRetServerError;
    }
    // With VTNetRetOK the connection is known to be non-null, so value runs only then; every other
    // code goes out with 0.
    sendRetCode(VTNetMsgReply, unsigned(code), code == VTNetRetOK ? value(*connection) : 0);
    return code;
}

int VTNetGetPropertyCommandSrv::endReason() {
    int code = VTNetRetOK;
    const std::optional<VTCommandManager::EndReason> ended =
        serviceId_ ? manager_->endReasonOf(*serviceId_) : std::nullopt;
    if (!serviceId_) {
        logEx(LOG_ERR, kLogError, "Error get end reason. Invalid service id.");
        code = VTNetRetInvalidServiceID;
    } else if (!client_->hasPeer || (ended && client_->peerUid != 0 && client_->peerUid != ended->owner)) {
        // A client without credentials is refused even when no end reason is kept. For an owner of
        // 501, clients 501 and 0 go on and 502 is refused; with no reason kept there is no owner
        // to compare.
        logRefusal(client_, "Client request refused: the connection is another user's");
        code = VTNetRetServerError;
    }
    // With no reason kept the code is still VTNetRetOK and the value is VTNetEndNone, which a
    // refusal sends as well.
    sendRetCode(VTNetMsgReply, unsigned(code), code == VTNetRetOK && ended ? ended->reason : VTNetEndNone);
    return code;
}
