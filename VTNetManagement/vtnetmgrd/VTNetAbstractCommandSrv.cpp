/*
 * Unpacks a client's request into records keyed by id, which command handlers then read as
 * strings, numbers or string arrays. addParam() has to run first: until then the getters find
 * nothing and isRequestUserAllowed() refuses. An absent record gives nullopt, which keeps it apart
 * from an empty text or a 0.
 */
#include "VTNetAbstractCommandSrv.h"

#include "VTNetClient.h"
#include "VTNetSessionMgrEnv.h"

#include <syslog.h>

using vtnetmgr::logEx;

// The request must hold at least a whole header, as the records are read from right behind it. The
// client is pointed to, not copied, so it has to outlive the use of this handler.
int VTNetAbstractCommandSrv::addParam(void* clientRecord) {
    auto* client = static_cast<VTNetClient*>(clientRecord);
    logEx(LOG_INFO, kLogDebug, "Process client params...");
    params_ = VTNetWalkParams(QByteArrayView(client->request).sliced(VTNetMsg::HeaderSize));
    logEx(LOG_INFO, kLogDebug, "Success process client params");
    client_ = client;
    commandProps_ = VTNetMsg::decode(client->request.constData()).commandProps;
    return 0;
}

std::optional<std::string> VTNetAbstractCommandSrv::getStringParam(VTNetParams id) const {
    const auto it = params_.find(id);
    if (it == params_.end()) {
        logEx(LOG_INFO, kLogDebug, "Client request: Parameter '%d' does not exists", int(id));
        return std::nullopt;
    }
    logEx(LOG_INFO, kLogDebug, "Client request: Parameter '%d' exists", int(id));
    return param2StringRef(it->second).toStdString();
}

std::optional<int32_t> VTNetAbstractCommandSrv::getNumberParam(VTNetParams id) const {
    const auto it = params_.find(id);
    if (it == params_.end()) {
        logEx(LOG_INFO, kLogDebug, "Client request: Parameter '%d' does not exists", int(id));
        return std::nullopt;
    }
    logEx(LOG_INFO, kLogDebug, "Client request: Parameter '%d' exist", int(id));
    return param2NumberRef(it->second);
}

std::optional<std::vector<std::string>> VTNetAbstractCommandSrv::getStringArrayParam(VTNetParams id) const {
    const auto it = params_.find(id);
    if (it == params_.end()) return std::nullopt;
    logEx(LOG_INFO, kLogDebug, "Client request: Parameter '%d' exists", int(id));
    const QByteArray text = param2String(it->second);
    logEx(LOG_INFO, kLogDebug, "Param array size: %d", int(it->second.number()));
    logEx(LOG_INFO, kLogDebug, "Param array data: %s", text.constData());
    std::vector<std::string> items;
    // The record's number says how many strings its data is to be split into.
    for (const QByteArray& item : VTNetSplitStringArray(text, it->second.number())) items.push_back(item.toStdString());
    logEx(LOG_INFO, kLogDebug, "Param array unpacked successfully");
    return items;
}

namespace {

// Accepts a name only if it can stand as one path component: "guest" passes, while "a/b", ".." and
// an empty name do not.
bool isPlainUserName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

// A request that names no user passes once its peer is known. Root may name any user id.
bool VTNetAbstractCommandSrv::isRequestUserAllowed() const {
    if (!client_ || !client_->hasPeer) return false;
    const bool root = client_->peerUid == 0;
    const auto uid = params_.find(VTNetParamUserUID);
    if (uid != params_.end() && !root && uid->second.number() != client_->peerUid) return false;
    const auto name = params_.find(VTNetParamSessionUserName);
    if (name != params_.end()) {
        const std::string text = param2StringRef(name->second).toStdString();
        // Holds for root as well, unlike the ownership tests.
        if (!isPlainUserName(text)) return false;
        if (!root && VTNetAccountName(client_->peerUid) != text) return false;
    }
    return true;
}
