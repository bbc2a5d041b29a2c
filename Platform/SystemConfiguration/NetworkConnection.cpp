/*
 * Requests go to the controller process over a socket, a new connection for each, while status
 * changes arrive by another way, through the dynamic store. Calls about one link first turn the
 * service id into a link number with linkOf and then send that number; start and copyRunningLinks
 * have no number yet and pass kPppAnyLink. Both ways yield a PPP dictionary of the same shape, and
 * statusOfEntity maps either to a Status value. Callbacks need scheduleWithRunLoop first, and a
 * set store_ is what marks the connection as scheduled.
 */
#include "NetworkConnection.h"

#include "DynamicStore.h"
#include "PppMessages.h"
#include "PppdExitCodes.h"
#include "SCError.h"
#include "SCSchemaDefinitions.h"

#include <unistd.h>

#include <cstring>

namespace sc {

namespace {

std::string pppKey(const std::string& serviceId) { return "State:/Network/Service/" + serviceId + "/PPP"; }

// One request on a fresh controller connection; the controller is a separate process.
std::optional<PppReply> ask(PppMessageType type, uint32_t link, const std::string& data) {
    int fd = connectToPppController();
    if (fd < 0) {
        setSCError(kSCStatusNoStoreServer);
        return std::nullopt;
    }
    PppMessageHeader header;
    header.type = type;
    header.link = link;
    auto reply = pppExchange(fd, header, data);
    ::close(fd);
    // A reply that arrives with a non-zero result is still returned here without an error set;
    // judging header.result is left to the callers.
    if (!reply) setSCError(kSCStatusFailed);
    return reply;
}

// The status a "State:/Network/Service/<id>/PPP" entity stands for; none: invalid.
int statusOfEntity(const std::optional<fnd::PlistValue>& entity) {
    if (!entity) return NetworkConnection::kInvalid;
    const fnd::PlistValue* phase = entity->find(kSCPropNetPPPStatus);
    // An entity without a status word reads as 0, which is PPP_IDLE and so disconnected, not
    // invalid.
    const int status = NetworkConnection::statusForPhase(uint32_t(phase ? phase->intValue() : 0));
    const fnd::PlistValue* cause = entity->find(kSCPropNetPPPLastCause);
    // The last cause refines only a disconnected status: idle with cause 8 stays 0, idle with
    // cause 7 becomes -1, and a running link ignores the cause left by an earlier end.
    if (status == NetworkConnection::kDisconnected && cause) return connectionStatusForExit(int(cause->intValue()));
    return status;
}

std::optional<uint32_t> linkOf(const std::string& serviceId) {
    auto reply = ask(kPppLinkByServiceId, kPppAnyLink, serviceId);
    // The size must be checked before the memcpy below, which reads exactly four bytes in host
    // order.
    if (!reply || reply->header.result != 0 || reply->data.size() != 4) {
        setSCError(kSCStatusConnectionNoService);
        return std::nullopt;
    }
    uint32_t link;
    std::memcpy(&link, reply->data.data(), 4);
    return link;
}

}  // namespace

NetworkConnection::NetworkConnection(std::string serviceId, Callback callback)
    : serviceId_(std::move(serviceId)), callback_(std::move(callback)) {}

NetworkConnection::~NetworkConnection() { unscheduleFromRunLoop(); }

int NetworkConnection::statusForPhase(uint32_t pppStatus) {
    switch (pppStatus) {
    case PPP_IDLE: return kDisconnected;
    case PPP_RUNNING: return kConnected;
    case PPP_TERMINATE:
    case PPP_DISCONNECTLINK: return kDisconnecting;
    case PPP_HOLDOFF:
    case PPP_ONHOLD: return kDisconnected;
    // Phases 1 to 7 and 13 land here and count as connecting; 14 and above are unknown and
    // invalid.
    default: return pppStatus <= PPP_WAITONBUSY ? kConnecting : kInvalid;
    }
}

// Costs two exchanges, one for the link number and one for the status. A failure in either, or a
// reply without a PPP entry, comes out as kInvalid.
int NetworkConnection::getStatus() const {
    auto extended = copyExtendedStatus();
    const fnd::PlistValue* ppp = extended ? extended->find(kSCEntNetPPP) : nullptr;
    return statusOfEntity(ppp ? std::optional<fnd::PlistValue>(*ppp) : std::nullopt);
}

std::optional<fnd::PlistValue> NetworkConnection::copyExtendedStatus() const {
    auto link = linkOf(serviceId_);
    if (!link) return std::nullopt;
    auto reply = ask(kPppExtendedStatus, *link, {});
    if (!reply || reply->header.result != 0) return std::nullopt;
    auto value = fnd::PlistValue::fromData(reply->data);
    if (!value || !value->isDictionary()) return std::nullopt;
    return value;
}

bool NetworkConnection::start(const fnd::PlistValue& userOptions, bool linger, std::optional<uid_t> forUser) {
    fnd::PlistValue request = fnd::PlistValue::dictionary();
    // The service travels by its id inside the request, since no link number has been looked up
    // for it.
    request.set("ServiceID", serviceId_);
    request.set("Options", userOptions);
    request.set("Linger", linger);
    if (forUser) request.set("UserID", int64_t(*forUser));
    auto reply = ask(kPppConnect, kPppAnyLink, request.toBinary());
    if (!reply || reply->header.result != 0) {
        setSCError(kSCStatusFailed);
        return false;
    }
    return true;
}

bool NetworkConnection::stop(bool forceDisconnect) {
    (void)forceDisconnect;  // the controller always ends the link at once
    auto link = linkOf(serviceId_);
    if (!link) return false;
    auto reply = ask(kPppDisconnect, *link, {});
    return reply && reply->header.result == 0;
}

bool NetworkConnection::keepClientData(const fnd::PlistValue& data) {
    auto link = linkOf(serviceId_);
    if (!link) return false;
    auto reply = ask(kPppKeepClientData, *link, data.toBinary());
    return reply && reply->header.result == 0;
}

std::optional<std::vector<NetworkConnection::RunningLink>> NetworkConnection::copyRunningLinks() {
    auto reply = ask(kPppListLinks, kPppAnyLink, {});
    std::optional<fnd::PlistValue> list =
        reply && reply->header.result == 0 ? fnd::PlistValue::fromData(reply->data) : std::nullopt;
    if (!list || !list->isArray()) {
        setSCError(kSCStatusFailed);
        return std::nullopt;
    }
    std::vector<RunningLink> links;
    for (const fnd::PlistValue& entry : list->arrayValue()) {
        const fnd::PlistValue* service = entry.find("ServiceID");
        const fnd::PlistValue* owner = entry.find("Owner");
        const fnd::PlistValue* device = entry.find("DeviceName");
        const fnd::PlistValue* data = entry.find("ClientData");
        // One malformed entry is skipped and the others are kept. A missing device name becomes
        // empty text, and client data that is not a dictionary becomes none.
        if (!service || !service->isString() || !owner || !owner->isNumber()) continue;
        links.push_back({service->stringValue(), uid_t(owner->intValue()),
                         device ? device->stringValue() : std::string(),
                         data && data->isDictionary() ? std::optional(*data) : std::nullopt});
    }
    return links;
}

bool NetworkConnection::scheduleWithRunLoop(fnd::RunLoop& loop) {
    if (store_) return false;
    // The lambda holds this, so the object must stay at one address: copying is deleted, and the
    // destructor drops the store that owns the lambda.
    store_ = DynamicStore::create("NetworkConnection",
                                  [this](DynamicStore&, const std::vector<std::string>&) { onStoreChange(); });
    if (!store_) return false;
    store_->setNotificationKeys({pppKey(serviceId_)}, {});
    // The present status is only recorded as the baseline, before the run loop can deliver
    // anything, so the callback hears of later changes and not of the state at scheduling.
    lastStatus_ = statusOfEntity(store_->copyValue(pppKey(serviceId_)));
    return store_->scheduleWithRunLoop(loop);
}

bool NetworkConnection::unscheduleFromRunLoop() {
    if (!store_) return false;
    store_.reset();
    return true;
}

void NetworkConnection::onStoreChange() {
    const int status = statusOfEntity(store_->copyValue(pppKey(serviceId_)));
    // The key can change without a new status: going from phase 4 to 5 is connecting both times
    // and stays silent.
    if (status == lastStatus_) return;
    lastStatus_ = status;
    if (callback_) callback_(*this, status);
}

}  // namespace sc
