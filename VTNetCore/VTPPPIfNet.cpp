/*
 * Asks the system's PPP controller over a socket for the state of one connection and turns the
 * answer into a statistics sample. updateStat() first has getLinkID() translate the service id or
 * interface name into a link number, then requests that link's status; both go through
 * sendMessageAndWait(), which handles reconnecting. The status and times it stores serve
 * isActive() and getStartupTime(), so the latter depends on an earlier update.
 */
#include "VTPPPIfNet.h"

#include "Exceptions.h"
#include "PppMessages.h"
#include "RunLoop.h"
#include "VTIfStat.h"
#include "VTRegistrationCore.h"

#include <cstring>

VTPPPIfNet::VTPPPIfNet(int socket, const sc::InterfaceDump* dumpIn, uint16_t positionIn, StatisticsCallback callback,
                       VTIfsNetContainer* owner)
    : VTIfNet(dumpIn, positionIn, callback, owner), controllerSocket(socket) {}

VTPPPIfNet::VTPPPIfNet(int socket, const char* deviceName) : controllerSocket(socket) {
    pppDeviceName = copyStr(deviceName);
}

VTPPPIfNet::VTPPPIfNet(const VTPPPIfNet&) : VTIfNet() {
    VT_THROW("Copy constructor not supported for class VTPPPIfNet at this moment");
}

VTPPPIfNet& VTPPPIfNet::operator=(const VTPPPIfNet&) {
    VT_THROW("Operator '=' not supported at this moment for class VTPPPIfNet at this moment");
}

// Both strings are this object's own copies. The controller socket is not closed here.
VTPPPIfNet::~VTPPPIfNet() {
    vtFree(pppDeviceName);
    vtFree(serviceId);
}

void VTPPPIfNet::setPPPDeviceName(const char* deviceName) {
    // Copied before the old string is freed, so passing the present name itself works.
    char* copy = copyStr(deviceName);
    vtFree(pppDeviceName);
    pppDeviceName = copy;
}

std::optional<std::string> VTPPPIfNet::copyPPPDeviceNameRef() const {
    if (!pppDeviceName) return std::nullopt;
    return std::string(pppDeviceName);
}

void VTPPPIfNet::setServiceID(const std::string& id) {
    char* copy = getStrBytes(id);
    vtFree(serviceId);
    serviceId = copy;
}

// On entry length is the request size, header included; on success it becomes the size of the
// returned buffer, which the caller releases with vtFree(). Null means an error result or an empty
// reply and leaves length alone; a failed exchange throws.
void* VTPPPIfNet::sendMessageAndWait(const void* message, uint32_t& length) {
    if (controllerSocket < 0 || length < sc::kPppHeaderSize) VT_THROW("Error write data to the socket\n");
    const auto* bytes = static_cast<const char*>(message);
    const sc::PppMessageHeader request = sc::decodePppHeader(bytes);
    const std::string data(bytes + sc::kPppHeaderSize, length - sc::kPppHeaderSize);
    sc::PppExchangeFailure failure;
    std::optional<sc::PppReply> reply = sc::pppExchange(controllerSocket, request, data, &failure);
    // The controller closes connections that stay idle: a new one is tried once at once. Every
    // request here only asks, so sending it again changes nothing.
    if (!reply && failure != sc::PppExchangeFailure::TimedOut && sc::reconnectPppController(controllerSocket))
        reply = sc::pppExchange(controllerSocket, request, data, &failure);
    if (!reply) {
        // A late reply would be taken for the next request's: that one gets a new connection.
        if (failure == sc::PppExchangeFailure::TimedOut) sc::reconnectPppController(controllerSocket);
        VT_THROW(failure == sc::PppExchangeFailure::Write ? "Error write data to the socket\n"
                                                          : "Error read data from the socket\n");
    }
    if (reply->data.empty() || reply->header.result != 0) return nullptr;
    void* copy = vtMalloc(reply->data.size());
    if (!copy) return nullptr;
    std::memcpy(copy, reply->data.data(), reply->data.size());
    length = uint32_t(reply->data.size());
    return copy;
}

// The result is wider than the 32-bit link number so that -1 cannot be mistaken for a link. A
// missing or overlong key gives -1 without a request.
int64_t VTPPPIfNet::getLinkID(int type) {
    const char* key = type == sc::kPppLinkByServiceId ? serviceId : type == sc::kPppLinkByIfName ? name : nullptr;
    if (!key || std::strlen(key) > sc::kPppMaxNameLength) {
        VT_ERROR("Incorrect interface object");
        return -1;
    }
    sc::PppMessageHeader header;
    header.type = uint16_t(type);
    // The link is what is being asked for, so the request names none and the key travels as data.
    header.link = sc::kPppAnyLink;
    const std::string message = sc::encodePppMessage(header, key);
    uint32_t length = uint32_t(message.size());
    void* reply = sendMessageAndWait(message.data(), length);
    if (!reply || length != 4) {
        vtFree(reply);
        VT_ERROR("Invalid reply from PPP Server");
        return -1;
    }
    uint32_t link;
    // The buffer is raw bytes, so the number is copied out rather than read through a cast
    // pointer.
    std::memcpy(&link, reply, 4);
    vtFree(reply);
    return link;
}

// Returns a new sample that the caller deletes, or null if the link is not running or cannot be
// queried. The service id is preferred to the interface name when it is set.
VTIfStat* VTPPPIfNet::updateStat() {
    const int64_t link = getLinkID(serviceId ? sc::kPppLinkByServiceId : sc::kPppLinkByIfName);
    if (link < 0) {
        VT_ERROR("Invalid PPP link ID");
        return nullptr;
    }
    sc::PppMessageHeader header;
    header.type = sc::kPppStatus;
    header.link = uint32_t(link);
    const std::string message = sc::encodePppMessage(header, {});
    uint32_t length = uint32_t(message.size());
    void* reply = sendMessageAndWait(message.data(), length);
    // The size must match exactly, since the bytes are copied straight into the structure.
    if (!reply || length != sizeof(sc::ppp_status)) {
        vtFree(reply);
        VT_ERROR("Invalid reply from PPP Server");
        return nullptr;
    }
    sc::ppp_status state;
    std::memcpy(&state, reply, sizeof state);
    vtFree(reply);
    // Recorded before the running test, so status is current even when null is returned; the two
    // times then keep their previous values.
    status = int32_t(state.status);
    if (state.status != sc::PPP_RUNNING) return nullptr;
    elapsedSeconds = state.timeElapsed;
    remainingSeconds = state.timeRemaining;
    return new VTIfStat(&state, uint64_t(link));
}

// Queries the controller afresh on each call, and an exchange failure passes through as an
// exception. The sample serves only as proof and is deleted at once.
bool VTPPPIfNet::isActive() {
    if (!name) return false;
    VTIfStat* sample = updateStat();
    const bool active = sample && status == int32_t(sc::PPP_RUNNING);
    delete sample;
    return active;
}

// Counts back from now by the seconds of the last running sample: at time 1000 with 120 elapsed
// the start is 880. Call it right after updateStat(), as elapsedSeconds does not advance by
// itself.
double VTPPPIfNet::getStartupTime() {
    startTime = fnd::absoluteTimeGetCurrent() - elapsedSeconds;
    return startTime;
}
