/*
 * Carries a request to the daemon over a Unix stream socket and reads back what it answers.
 * Parameters gather in params_; buildMsg adds the caller's session data and packs all of it behind
 * a header, and only then is the socket opened, written and read. Each message read overwrites
 * lastReply_, so a value needed from an earlier message has to be copied first. The two exec
 * helpers close the socket when they finish, and the destructor does so after an exception.
 */
#include "VTNetAbstractCommandClient.h"

#include "Exceptions.h"
#include "VTException.h"
#include "VTLoginSession.h"
#include "VTRegistrationCore.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// In seconds and shared by all clients in the process, so setReadTimeouts also changes those that
// exist already.
double replySeconds = 30;
double statusSeconds = 300;

}  // namespace

VTNetAbstractCommandClient::~VTNetAbstractCommandClient() { closeSockD(); }

// A null text is sent as an empty string.
void VTNetAbstractCommandClient::addStringParam(VTNetParams id, const char* text) {
    VTNetParam p = string2Param(QByteArray(text ? text : ""));
    p.setId(id);
    params_.push_back(p);
}

void VTNetAbstractCommandClient::addNumberParam(VTNetParams id, unsigned long number) {
    VTNetParam p = number2Param(number);
    p.setId(id);
    params_.push_back(p);
}

void VTNetAbstractCommandClient::addStringArrayParam(VTNetParams id, const char* text, unsigned count) {
    VTNetParam p = stringArray2Param(QByteArray(text ? text : ""), count);
    p.setId(id);
    params_.push_back(p);
}

// The vector keeps a copy and the record is deleted on return, so the caller's pointer is dead
// afterwards. A null record is ignored and still gives 0.
int VTNetAbstractCommandClient::addParam(void* record) {
    std::unique_ptr<VTNetParam> taken(static_cast<VTNetParam*>(record));
    if (taken) params_.push_back(*taken);
    return 0;
}

std::optional<QByteArray> VTNetAbstractCommandClient::getReturnString() {
    // The record's data bytes; a QByteArray always ends with a NUL.
    return getReturnData();
}

// Gives 0 for a missing record as well as for a stored 0; getReturnType tells them apart with its
// -1.
uint32_t VTNetAbstractCommandClient::getReturnNumber() {
    const auto* record = static_cast<const VTNetParam*>(getReturnValue());
    return record ? param2Number(*record) : 0;
}

std::optional<QByteArray> VTNetAbstractCommandClient::getReturnData() {
    const auto* record = static_cast<const VTNetParam*>(getReturnValue());
    if (!record) return std::nullopt;
    return param2Data(*record);
}

int VTNetAbstractCommandClient::getReturnType() {
    const auto* record = static_cast<const VTNetParam*>(getReturnValue());
    return record ? int(record->id()) : -1;
}

void VTNetAbstractCommandClient::setReadTimeouts(double reply, double status) {
    replySeconds = reply;
    statusSeconds = status;
}

double VTNetAbstractCommandClient::replyTimeout() { return replySeconds; }
double VTNetAbstractCommandClient::statusTimeout() { return statusSeconds; }

// Closes an earlier connection first, so an object holds at most one.
void VTNetAbstractCommandClient::openSockD() {
    closeSockD();
    const QByteArray path = VTNetMgrSocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    int fd = -1;
    // The strict comparison leaves room for the ending NUL that the copy takes along: with Linux's
    // 108-byte sun_path, a path may have 107 bytes.
    if (size_t(path.size()) < sizeof address.sun_path) {
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            // close may overwrite errno, and perror below must still print the reason the connect
            // failed.
            const int error = errno;
            ::close(fd);
            fd = -1;
            errno = error;
        }
    } else {
        errno = ENAMETOOLONG;
    }
    if (fd < 0) {
        std::perror("Unable to establish socket for vtnetmgrd");
        VT_THROW("Unable to establish socket for vtnetmgrd. Abort.");
    }
    socket_ = fd;
}

void VTNetAbstractCommandClient::closeSockD() {
    if (socket_ >= 0) ::close(socket_);
    // The -1 makes a second call harmless, such as the destructor's after a finished exec.
    socket_ = -1;
}

// The session records are appended to params_ behind the caller's own and stay there. Props must
// be set before, as the header takes them from here.
QByteArray VTNetAbstractCommandClient::buildMsg(VTNetMessageTypes type, uint32_t value1, uint32_t value2) {
    const VTLoginSession session;
    if (session.getStatus() != 0) VT_THROW("Error determine current client session id");
    addNumberParam(VTNetParamLoginSessionID, session.getSessionID());
    // Without a dictionary these getters would throw, so the user's id and name are left out and
    // only the session id is sent.
    if (session.isSessionInfoAvailable()) {
        addNumberParam(VTNetParamUserUID, session.getUserUID());
        addStringParam(VTNetParamSessionUserName, session.getSessionUserName().c_str());
    }
    VTNetMsg header;
    // Only the low 16 bits travel: props of 0x10003 arrive as 0x0003.
    header.commandProps = uint16_t(props_ & 0xFFFF);
    header.messageType = type;
    header.value1 = value1;
    header.value2 = value2;
    return header.withPayload(pack());
}

QByteArray VTNetAbstractCommandClient::pack() const {
    QByteArray payload;
    // Loops over copies, so filling in each record's size leaves params_ untouched.
    for (VTNetParam record : params_) {
        record.setRecordSize(record.dataLength() + VTNetParam::Overhead);
        payload += record.bytes();
    }
    return payload;
}

void VTNetAbstractCommandClient::sendMessage(const QByteArray& message) {
    // MSG_NOSIGNAL turns a connection closed by the daemon into an error return; otherwise SIGPIPE
    // would end the program. A partial write counts as failure too.
    const ssize_t n = ::send(socket_, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
    if (n < message.size()) VT_THROW("Error write data to the socket");
}

QByteArray VTNetAbstractCommandClient::readResponse(double timeout) {
    timeval limit{};
    limit.tv_sec = time_t(timeout);
    // The fraction goes into microseconds: 1.5 gives 1 s and 500000 us. The kernel applies the
    // limit to each single receive, and zero means no limit.
    limit.tv_usec = suseconds_t((timeout - double(limit.tv_sec)) * 1e6);
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

    // A stream may hand the header over in pieces.
    char head[VTNetMsg::HeaderSize];
    const ssize_t n = readNBuff(socket_, head, sizeof head);
    if (n < 0) VT_THROW("Error read data from the socket. Error read header");
    if (n < VTNetMsg::HeaderSize) VT_THROW("Socket error. Can not read message. Incomplete message");
    // Decoded before the payload is read, so lastReply_ is already replaced if the payload then
    // fails.
    lastReply_ = VTNetMsg::decode(head);
    QByteArray message(head, VTNetMsg::HeaderSize);
    if (lastReply_.payloadLength == 0) return message;
    // The length comes from the other side, so it is checked before memory is reserved for it.
    if (lastReply_.payloadLength > VTNetMaxPayloadLength) VT_THROW("Fatal error. Error allocate memory");
    QByteArray payload(qsizetype(lastReply_.payloadLength), '\0');
    const ssize_t got = readNBuff(socket_, payload.data(), size_t(payload.size()));
    if (got < 0) VT_THROW("Error read data from the socket");
    if (got < payload.size()) {
        std::fprintf(stderr,
                     "EXCEPTION: In %s, line %d. Socket error. Can not read message. Incomplete message. size = %d\n",
                     __FILE__, __LINE__, int(got));
        throw fnd::VTException("Socket error. Can not read message. Incomplete message. size = " + std::to_string(got));
    }
    return message + payload;
}

// A reply with a bare header leaves the return value as it was.
void VTNetAbstractCommandClient::keepReturnRecord(const QByteArray& reply) {
    if (reply.size() > VTNetMsg::HeaderSize) returnValue_ = VTNetParam::fromBytes(reply.mid(VTNetMsg::HeaderSize));
}

QByteArray VTNetAbstractCommandClient::readExpected(VTNetMessageTypes type, double timeout) {
    QByteArray message = readResponse(timeout);
    if (lastReply_.messageType != type) VT_THROW("Protocol Error!!! Received wrong message");
    return message;
}

// Two bits in the props choose the course. With neither, the request is sent and 0 returned at
// once. With only the reply wanted, the reply's code is the result. With the status bit, the call
// goes on to wait for a connection status message, unless a wanted reply has already reported a
// failure.
int VTNetAbstractCommandClient::execConnectionRequest(VTNetMessageTypes type, bool keepPayload,
                                                      bool anyStatusIsSuccess) {
    const unsigned long props = props_;
    const QByteArray message = buildMsg(type);
    openSockD();
    sendMessage(message);
    if (props & VTNetPropReplyWanted) {
        const QByteArray reply = readExpected(VTNetMsgReply, replySeconds);
        // Copied now, because the status message read further down replaces lastReply_; the ext
        // code therefore stays the reply's.
        const int status = int(lastReply_.returnCode);
        extCode_ = lastReply_.value1;
        if (keepPayload && status == 0) keepReturnRecord(reply);
        if (status != 0 || !(props & VTNetPropWaitForStatus)) {
            closeSockD();
            return status;
        }
    } else if (!(props & VTNetPropWaitForStatus)) {
        closeSockD();
        return 0;
    }
    readExpected(VTNetMsgConnectionStatus, statusSeconds);
    closeSockD();
    // Groups as (anyStatusIsSuccess or code 2) ? 0 : not found, so a code 3 gives 0 only when the
    // flag is set.
    return anyStatusIsSuccess || lastReply_.returnCode == 2 ? 0 : int(VTNetRetConnectionNotFound);
}

QByteArray VTNetAbstractCommandClient::execWithReply(VTNetMessageTypes type, uint32_t value1, uint32_t value2) {
    // Replaces props set by the caller, and comes before buildMsg because that writes them into
    // the header.
    props_ = VTNetPropReplyWanted;
    const QByteArray message = buildMsg(type, value1, value2);
    openSockD();
    sendMessage(message);
    QByteArray reply = readExpected(VTNetMsgReply, replySeconds);
    closeSockD();
    extCode_ = lastReply_.value1;
    return reply;
}
