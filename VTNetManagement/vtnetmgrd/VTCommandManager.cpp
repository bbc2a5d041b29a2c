/*
 * Serves local clients over a socket and keeps a record for each network connection it manages,
 * driven by run loop callbacks. An accepted socket passes makeRoomFor and newClient; its later
 * input goes through acceptCallBack to processMsg, which gathers a request piece by piece and
 * hands it to processRequest for execution and reply. System notifications arrive through
 * connectionCallBack in connectionChanged, which answers a waiting client and finishes or drops
 * the record. The client map, the per-user counts and the idle watch describe the same sockets, so
 * newClient and disposeClient change them together.
 */
#include "VTCommandManager.h"

#include "Exceptions.h"
#include "NetworkConnection.h"
#include "PppMessages.h"
#include "Preferences.h"
#include "PropertyList.h"
#include "RunLoop.h"
#include "SCError.h"
#include "VTException.h"
#include "VTNetAbstractReturnCommandSrv.h"
#include "VTNetConnectCommandSrv.h"
#include "VTNetConnection.h"
#include "VTNetDisconnectCommandSrv.h"
#include "VTNetPostConfigCommandSrv.h"
#include "VTNetPrefs.h"
#include "VTNetService.h"
#include "VTNetSessionMgrEnv.h"
#include "VTRefusalLog.h"
#include "VTSystemConfiguration.h"

#include <malloc.h>
#include <sys/socket.h>
#include <syslog.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <vector>

using vtnetmgr::log;
using vtnetmgr::logEx;
using vtnetmgr::logRefusal;

namespace {

// Reads errno when called, so it must follow the failing call before anything else can overwrite
// the value. Text beyond limit bytes is cut off.
std::string withSystemError(const char* text, size_t limit) {
    std::string joined = fnd::format("%s: %s", text, std::strerror(errno));
    if (joined.size() > limit) joined.resize(limit);
    return joined;
}

}  // namespace

VTCommandManager::VTCommandManager()
    : watch_(fnd::RunLoop::current(), fnd::ClientLimits::fromEnvironment(), [this](int fd) { expireClient(fd); }) {
    VTSystemConfiguration::getInstance()->setNetEventsHandler(this);
}

// The order matters: no client can arrive once listening has stopped, and clients go before the
// connections because disposeClient walks the connection records.
VTCommandManager::~VTCommandManager() {
    stopListen();
    while (!clients_.empty()) disposeClient(clients_.begin()->second.get());
    // Disposing of the clients can start this timer through releaseRequest, so it is removed after
    // them; its callback would otherwise use a destroyed manager.
    if (trimTimer_) fnd::RunLoop::current().remove(trimTimer_);
    // The map holds plain pointers, so each record has to be released before clear drops the last
    // reference to it.
    for (auto& [serviceId, connection] : connections_) connection->releaseConnection();
    connections_.clear();
    // The released system connections go on this turn of the loop, while the loop still exists.
    fnd::RunLoop::current().runInMode(0, false);
    VTSystemConfiguration::getInstance()->setNetEventsHandler(nullptr);
    VTNetPrefs::getInstance();
    VTNetPrefs::releaseInstance();
}

void VTCommandManager::startListen() {
    logEx(LOG_INFO, kLogManager, "Start listen...");
    // Every user may connect; a live socket of another instance is never taken over.
    fnd::LocalListener::Step step;
    if (!listener_.listen(VTNetMgrSocketPath().toStdString(), 0777, 128, &step)) {
        // The failing step has been stored in step; anything other than creating or binding the
        // socket is reported as a listen failure.
        const char* failure = step == fnd::LocalListener::CreateSocket ? "Error create socket for vtnetmgrd"
                              : step == fnd::LocalListener::Bind       ? "Error assign a name to an unnamed socket"
                                                                       : "Error start listening socket";
        fnd::throwText(withSystemError(failure, 199), __FILE__, __LINE__);
    }
    listenSource_ = fnd::RunLoop::current().addFdSource(listener_.fd(), [this] { listenCallBack(this); });
}

// Does nothing when no socket is open, so the destructor can call it whether or not listening ever
// began.
void VTCommandManager::stopListen() {
    logEx(LOG_INFO, kLogDebug, "Stop listening. Close socket and unlink");
    if (listener_.fd() == -1) return;
    // The source goes before the descriptor is closed, or the loop would watch a number that the
    // system may hand to another file.
    if (listenSource_) fnd::RunLoop::current().remove(listenSource_);
    listenSource_ = 0;
    listener_.close();
}

// Plain callback for the listening socket, with the manager in info. Exceptions end here, so one
// failed accept does not unwind through the run loop.
void VTCommandManager::listenCallBack(void* info) {
    logEx(LOG_INFO, kLogDebug, "Listen callback called...");
    try {
        static_cast<VTCommandManager*>(info)->acceptMessage();
    } catch (...) {
        log(LOG_ERR, kLogError, "Fatal VTNetMgr server error");
    }
}

void VTCommandManager::acceptMessage() {
    // Accepted clients come non-blocking; when descriptors run out the waiting one is hung up on
    // and the failure logged once a second at most.
    const fnd::LocalListener::Accepted accepted = listener_.accept();
    if (accepted.fd < 0) {
        // withSystemError reads errno, which may have changed since the accept failed, so the
        // saved error is put back first.
        errno = accepted.error;
        if (accepted.report) logEx(LOG_ERR, kLogError, "%s", withSystemError("Error accept connection", 49).c_str());
        return;
    }
    logEx(LOG_INFO, kLogManager, "Accepted connection...");
    // The caller's identity is taken once, at accept, and later permission checks rely on it.
    // Without credentials the client is still served, but mayUse refuses it every connection.
    const std::optional<fnd::PeerCredentials> peer = fnd::peerCredentials(accepted.fd);
    if (!makeRoomFor(peer ? std::optional<uid_t>(peer->uid) : std::nullopt)) {
        ::close(accepted.fd);
        // No client record owns the descriptor yet, so the refusal has to close it here.
        return;
    }
    logEx(LOG_INFO, kLogDebug, "Client socket: %d", accepted.fd);
    newClient(accepted.fd, peer);
}

// Gives the key under which a client is counted in held_. Clients without credentials share the
// empty key and so count as one user. The key must not change during a client's life, or
// disposeClient would lower the wrong count.
std::optional<uid_t> VTCommandManager::ownerOf(const VTNetClient& client) {
    return client.hasPeer ? std::optional<uid_t>(client.peerUid) : std::nullopt;
}

// Peeks at one byte without consuming it. An end of stream (0) and errors other than "would block"
// count as pending too, since processMsg has to run to notice them.
bool VTCommandManager::hasPendingInput(int socket) {
    char byte;
    const ssize_t n = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

// Returns true when a slot is free or has been freed, and false when the new client must be turned
// away. It may serve or close other clients on the way, so pointers to clients held by a caller
// may be dead afterwards.
bool VTCommandManager::makeRoomFor(std::optional<uid_t> user) {
    // A user holds a share of the slots at most: at its share it makes room among its own
    // clients; when the service is full the user holding the most does.
    const size_t share = std::max<size_t>(1, watch_.limits().maxClients / kClientShares);
    std::vector<int> served;
    // Each pass looks up the counts afresh, because serving a client below can close it and
    // thereby make the room that was missing.
    for (;;) {
        const auto own = held_.find(user);
        const bool atShare = own != held_.end() && own->second >= share;
        if (!atShare && !watch_.full()) return true;
        std::optional<uid_t> from = user;
        if (!atShare)
            from = std::max_element(held_.begin(), held_.end(), [](const auto& a, const auto& b) {
                       return a.second < b.second;
                   })->first;
        // Only clients of the chosen user are candidates: the newcomer's own at its share,
        // otherwise those of the user with the most clients.
        std::optional<int> idle = watch_.longestIdle([&](int fd) {
            const VTNetClient* client = findBySocket(fd);
            return client && ownerOf(*client) == from;
        });
        // If that user has no idle client, a full service takes anyone's. A user at its share
        // never gets this far, so it cannot push out other users.
        if (!idle && !atShare) idle = watch_.longestIdle();
        if (!idle) {
            if (atShare)
                logRefusal(user, "Too many clients of one user, all of them busy. Connection refused");
            else
                logRefusal(user, "Too many clients, all of them busy. Connection refused");
            return false;
        }
        // A client whose request (or end) waits in its socket is not idle: it is served first,
        // once, and the room is looked for again.
        if (std::find(served.begin(), served.end(), *idle) == served.end() && hasPendingInput(*idle)) {
            // Remembering the socket limits it to one turn, so a client that keeps sending cannot
            // keep this loop running.
            served.push_back(*idle);
            processMsg(*idle);
            continue;
        }
        logEx(LOG_INFO, kLogManager,
              atShare ? "Too many clients of one user. Close its client idle longest: %d"
                      : "Too many clients. Close the client idle longest: %d",
              *idle);
        // One closed client lowers both its user's count and the total, so whichever limit was
        // reached now has a free place.
        if (VTNetClient* oldest = findBySocket(*idle)) disposeClient(oldest);
        return true;
    }
}

// Runs when an accepted client's socket has input or has ended, not when a client is accepted.
// Exceptions stop here, as in listenCallBack.
void VTCommandManager::acceptCallBack(int socket, void* info) {
    logEx(LOG_INFO, kLogDebug, "Accept callback called...");
    try {
        static_cast<VTCommandManager*>(info)->processMsg(socket);
    } catch (...) {
        log(LOG_ERR, kLogError, "Fatal VTNetMgr server error");
    }
}

// Takes over the descriptor, which disposeClient later closes. The returned pointer stays valid
// until then, because the map owns the client through a unique_ptr.
VTNetClient* VTCommandManager::newClient(int socket, const std::optional<fnd::PeerCredentials>& peer) {
    auto client = std::make_unique<VTNetClient>();
    client->socket = socket;
    if (peer) {
        client->hasPeer = true;
        client->peerUid = peer->uid;
        client->peerPid = peer->pid;
    }
    // The callback keeps the socket number instead of the client pointer, so the client is looked
    // up again on each call and a missing one is noticed.
    client->source = fnd::RunLoop::current().addFdSource(socket, [this, socket] { acceptCallBack(socket, this); });
    // The credentials must be filled in before this line, as they decide which user's count goes
    // up.
    ++held_[ownerOf(*client)];
    VTNetClient* added = client.get();
    clients_[socket] = std::move(client);
    watch_.add(socket);
    return added;
}

// Undoes newClient and frees the client, so the caller's pointer is dead on return.
void VTCommandManager::disposeClient(VTNetClient* client) {
    // A record may still point to this client as the one awaiting its status; connectionChanged
    // would write through that pointer after the client is freed.
    for (auto& [serviceId, connection] : connections_)
        if (connection->waitingClient == client) connection->waitingClient = nullptr;
    // Source and watch entry are dropped before the close, since a new client may get the same
    // descriptor number.
    fnd::RunLoop::current().remove(client->source);
    watch_.remove(client->socket);
    // A user whose count falls to 0 is removed, so held_ lists only users who have clients. A
    // count of 2 becomes 1 and stays; a count of 1 takes the entry with it.
    if (auto owner = held_.find(ownerOf(*client)); owner != held_.end() && --owner->second == 0) held_.erase(owner);
    const int socket = client->socket;
    ::close(socket);
    releaseRequest(*client);
    clients_.erase(socket);
}

// Called after each request and when a client is closed, so the size of a request decides what
// memory remains behind.
void VTCommandManager::releaseRequest(VTNetClient& client) {
    // The client's next request reuses a buffer of up to kFirstPart bytes; a larger one is freed.
    const qsizetype capacity = client.request.capacity();
    if (capacity <= kFirstPart) {
        client.request.resize(0);
        return;
    }
    client.request = QByteArray();
    // The allocator keeps freed memory for later use; a while after large requests it is given
    // back, so that a burst of them leaves no lasting growth.
    if (capacity <= kLargeRequest || trimTimer_) return;
    // A nonzero trimTimer_ means a trim is already due, so a run of large requests shares one
    // timer. The callback sets it back to 0, which lets later requests schedule another.
    trimTimer_ = fnd::RunLoop::current().addTimer(kTrimDelaySeconds, 0, [this] {
        trimTimer_ = 0;
        ::malloc_trim(0);
    });
}

void VTCommandManager::expireClient(int socket) {
    logEx(LOG_INFO, kLogManager, "Client idle too long or its request too slow. Close client socket: %d", socket);
    if (VTNetClient* client = findBySocket(socket)) disposeClient(client);
}

// The link exists only in the connection record, so the records are searched for one that points
// back to this client.
bool VTCommandManager::waitsForStatus(const VTNetClient* client) const {
    for (const auto& [serviceId, connection] : connections_)
        if (connection->waitingClient == client) return true;
    return false;
}

VTNetClient* VTCommandManager::findBySocket(int socket) {
    logEx(LOG_INFO, kLogDebug, "Try to find client by socket descriptor...");
    const auto it = clients_.find(socket);
    logEx(LOG_INFO, kLogDebug, it != clients_.end() ? "Client exists" : "Client does not exists");
    return it != clients_.end() ? it->second.get() : nullptr;
}

// Can be entered many times for one request: bytesRead counts header and payload together and
// tells each call where to go on. The client may have been closed on return, so callers must look
// it up again.
void VTCommandManager::processMsg(int socket) {
    logEx(LOG_INFO, kLogManager, "Retrieve message from the client...");
    VTNetClient* client = findBySocket(socket);
    if (!client) {
        logEx(LOG_ERR, kLogError, "%s", withSystemError("Fatal Error. VTNetMgr client not found", 499).c_str());
        return;
    }
    // Frees the client, which is why each use returns at once without touching it again.
    auto closed = [&] {
        logEx(LOG_INFO, kLogManager, "Connection closed...");
        logEx(LOG_INFO, kLogDebug, "Invalidate and close client socket: %d", client->socket);
        disposeClient(client);
    };
    if (client->bytesRead < VTNetMsg::HeaderSize) {
        // Asks only for the part of the header still missing. A result of 0 means nothing has come
        // yet and is not an error.
        const int n = readN(socket, client->header + client->bytesRead, VTNetMsg::HeaderSize - int(client->bytesRead));
        if (n < 0) return closed();
        client->bytesRead += uint32_t(n);
        if (client->bytesRead == VTNetMsg::HeaderSize) {
            const VTNetMsg header = VTNetMsg::decode(client->header);
            if (header.payloadLength > VTNetMaxPayloadLength) {
                // Nothing that large is a request: the client is closed rather than fed into memory.
                logEx(LOG_ERR, kLogError, "%s",
                      withSystemError("Fatal error! Error allocate memory for the message", 499).c_str());
                return closed();
            }
            // The sum is formed in 64 bits so that it cannot wrap. A payload length of 0 makes the
            // total equal to the header size, and the request is complete without entering the
            // loop below.
            client->totalLength = int64_t(VTNetMsg::HeaderSize) + header.payloadLength;
            // Within the capacity that the client's last request left, nothing is allocated.
            client->request.reserve(qsizetype(std::min<int64_t>(client->totalLength, kFirstPart)));
            // The header is put in front of the payload because processRequest decodes it again
            // from the request buffer.
            client->request.resize(VTNetMsg::HeaderSize);
            std::memcpy(client->request.data(), client->header, VTNetMsg::HeaderSize);
        }
    }
    // The buffer holds what came. A request of up to kFirstPart bytes gets it at once; a larger one
    // when its first kFirstPart bytes are there, so that an announced length alone costs nothing.
    // Either way the buffer takes the announced size once, and the payload is read into it.
    while (client->bytesRead >= VTNetMsg::HeaderSize && client->bytesRead < client->totalLength) {
        const int64_t wanted = client->totalLength - client->bytesRead;
        int64_t asked = wanted;
        int n;
        if (client->bytesRead < kFirstPart) {
            char first[kFirstPart];
            // Stops the first stage exactly at kFirstPart. If that were 4096 and the request 10000
            // bytes long, this stage would end at 4096 and the next one would ask for 5904.
            asked = std::min<int64_t>(wanted, kFirstPart - client->bytesRead);
            n = readN(socket, first, int(asked));
            if (n < 0) return closed();
            client->request.append(first, n);
        } else {
            client->request.reserve(qsizetype(client->totalLength));
            client->request.resize(qsizetype(client->totalLength));
            n = readN(socket, client->request.data() + client->bytesRead, int(wanted));
            if (n < 0) return closed();
            // Shrinks the buffer back to what really came, so its size matches the count of bytes
            // read; the reserved capacity stays for the next call.
            client->request.resize(qsizetype(client->bytesRead + n));
        }
        client->bytesRead += uint32_t(n);
        // Fewer bytes than asked for means the socket is empty for now, and the next callback goes
        // on from here. A full first part goes round again for the rest.
        if (n < asked) break;
    }
    // The header test is needed on its own: with 5 header bytes read, totalLength is still 0 and
    // the second test alone would take the request as complete.
    if (client->bytesRead < VTNetMsg::HeaderSize || client->bytesRead < client->totalLength) {
        // The request's deadline runs from its first byte.
        watch_.activity(socket, client->bytesRead > 0);
        logEx(LOG_INFO, kLogManager, "Do nothing. Message not received.");
        return;
    }
    // The request is complete, so its deadline ends before the handler runs.
    watch_.activity(socket, false);
    processRequest(client);
    // A client waiting for a connection's status has no idle time-out until the status is out.
    watch_.setExempt(socket, waitsForStatus(client));
}

void VTCommandManager::processRequest(VTNetClient* client) {
    // Prepared ahead of the work so that a failed request can still be answered. It is sent after
    // any exception, even if the client did not ask for a reply.
    VTNetReturnStatusCommandSrv fallback(client->socket, VTNetMsgReply, VTNetRetServerError, 0);
    logEx(LOG_INFO, kLogManager, "Message received. Process client request...");
    // A handler may leave no reply, and one from an earlier request must not be sent in its place.
    client->pendingReply.reset();
    const VTNetMsg header = VTNetMsg::decode(client->request.constData());
    bool failed = false;
    try {
        switch (header.messageType) {
        case VTNetMsgStartConnection:
            logEx(LOG_INFO, kLogDebug, "Execute request: start new connection");
            startConnection(client);
            break;
        case VTNetMsgStopConnection:
            logEx(LOG_INFO, kLogDebug, "Execute request: stop connection");
            stopConnection(client);
            break;
        case VTNetMsgGetStatistics:
            logEx(LOG_INFO, kLogDebug, "Execute request: get statistics");
            getSessionStatistics(client);
            break;
        case VTNetMsgIsConnected:
            logEx(LOG_INFO, kLogDebug, "Execute request: is connected check");
            isConnected(client);
            break;
        case VTNetMsgSetProperties:
            logEx(LOG_INFO, kLogDebug, "Execute request: set property");
            setProperties(client);
            break;
        case VTNetMsgGetProperty:
            logEx(LOG_INFO, kLogDebug, "Execute request: get property");
            getProperty(client);
            break;
        case VTNetMsgRegisterClient: registerClient(client); break;
        case VTNetMsgClearStatistics:
            // Clients of this request wait for an answer: they learn that it is not supported.
            logEx(LOG_INFO, kLogManager, "Wrong  command. Skip it");
            client->pendingReply.emplace<VTNetReturnStatusCommandSrv>(client->socket, VTNetMsgReply,
                                                                      VTNetRetPropertyNotSupported, 0);
            break;
        // An unknown type leaves no reply behind, so nothing is sent even if the client asked for
        // an answer.
        default: logEx(LOG_INFO, kLogManager, "Wrong  command. Skip it"); break;
        }
        vtnetmgr_command::VTNetAbstractCommand* reply = client->pendingReply.get();
        // Sending is inside the try block, so an exception while replying is handled like one from
        // the handler.
        if ((header.commandProps & VTNetPropReplyWanted) && reply) reply->exec();
    } catch (const fnd::VTException& e) {
        logEx(LOG_ERR, kLogError, "Error perform client command. %s", e.what());
        failed = true;
    } catch (const std::exception& e) {
        logEx(LOG_ERR, kLogError, "Fatal VTNetMgr server error: %s", e.what());
        failed = true;
    } catch (...) {
        log(LOG_ERR, kLogError, "Fatal VTNetMgr server error");
        failed = true;
    }
    client->pendingReply.reset();
    if (failed) fallback.exec();
    releaseRequest(*client);
    // Zeroed counters make processMsg expect a header next, so one client can send several
    // requests over the same socket.
    client->bytesRead = 0;
    client->totalLength = 0;
}

// Records are keyed by service id, so a device is found by walking them all; null means that no
// record uses it.
VTNetConnection* VTCommandManager::findConnectionByDeviceNameRef(const std::string& deviceName) {
    for (const auto& [serviceId, connection] : connections_)
        if (connection->deviceName == deviceName) return connection;
    return nullptr;
}

VTNetConnection* VTCommandManager::findConnectionByServiceId(const std::string& serviceId) {
    const auto it = connections_.find(serviceId);
    return it == connections_.end() ? nullptr : it->second;
}

// A given service id decides alone: if it is unknown the result is null, even when the device name
// would match a record.
VTNetConnection* VTCommandManager::findConnection(const std::optional<std::string>& serviceId,
                                                  const std::optional<std::string>& deviceName) {
    if (serviceId) return findConnectionByServiceId(*serviceId);
    return deviceName ? findConnectionByDeviceNameRef(*deviceName) : nullptr;
}

// The owner is stored with the reason because the connection record may be gone when someone asks.
// A later reason for the same service replaces the earlier one.
void VTCommandManager::noteEndReason(const VTNetConnection& connection, VTNetEndReason reason) {
    endReasons_[connection.serviceId] = {reason, connection.owner};
}

std::optional<VTCommandManager::EndReason> VTCommandManager::endReasonOf(const std::string& serviceId) const {
    const auto it = endReasons_.find(serviceId);
    if (it == endReasons_.end()) return std::nullopt;
    return it->second;
}

// Root and the connection's owner pass. The credentials are tested first because peerUid says
// nothing without them.
bool VTCommandManager::mayUse(const VTNetClient* client, const VTNetConnection* connection) {
    if (!client->hasPeer) return false;
    if (client->peerUid == 0 || client->peerUid == connection->owner) return true;
    logRefusal(client, "Client request refused: the connection is another user's");
    return false;
}

namespace {

// After a reboot the dynamic store is empty: the stored services are published again, so that
// a device's service is found and not made anew.
void publishServices() {
    try {
        auto* config = VTSystemConfiguration::getInstance();
        // The result is kept until after close, so the configuration is closed whether or not
        // applying it worked.
        const bool published = config->open()->apply();
        config->close();
        if (!published) VTNET_LOG_ERROR("Error publish the network services");
    } catch (const fnd::VTException& e) {
        logEx(LOG_ERR, kLogError, "Error publish the network services. %s", e.what());
    }
}

}  // namespace

// Creates records for links that already run but are unknown to this process, so that they can be
// found, stopped and followed like those from startConnection.
void VTCommandManager::recoverConnections() {
    publishServices();
    const auto links = sc::NetworkConnection::copyRunningLinks();
    // No value means the links could not be read, which differs from an empty list, where there is
    // simply nothing to take over.
    if (!links) {
        logEx(LOG_INFO, kLogManager, "No running links known: %s", sc::SCErrorString(sc::SCError()));
        return;
    }
    for (const sc::NetworkConnection::RunningLink& link : *links) {
        // Overwriting an existing entry would lose the only pointer to its record.
        if (findConnectionByServiceId(link.serviceId)) continue;
        auto* connection = new VTNetConnection();
        connection->serviceId = link.serviceId;
        connection->deviceName = link.deviceName;
        connection->owner = link.owner;
        connection->userId = link.owner;
        connection->userName = VTNetAccountName(link.owner);
        if (link.clientData) connection->recovered = VTNetRecoveryData::fromPlist(*link.clientData);
        // Flags and limits come from the data stored with the link; without it the record keeps
        // its initial values.
        if (const std::optional<VTNetRecoveryData>& kept = connection->recovered) {
            connection->flagsWord = kept->flagsWord;
            connection->bytesLimit = kept->bytesLimit;
            connection->timeLimit = kept->timeLimit;
            connection->idleTime = kept->idleTime;
        }
        connection->connection = VTNetMakeSystemConnection(link.serviceId, &VTCommandManager::connectionCallBack, this);
        if (!connection->connection->scheduleWithRunLoop(fnd::RunLoop::current())) {
            logEx(LOG_ERR, kLogError, "Error add new connection to the run loop: %s", sc::SCErrorString(sc::SCError()));
            // The record is not in the map yet, so it has to be released here. Only scheduled
            // connections are entered, since the others would never report their end.
            connection->releaseConnection();
            continue;
        }
        connections_[link.serviceId] = connection;
        logEx(LOG_INFO, kLogManager, "Running connection of service '%s' on device '%s' taken over",
              link.serviceId.c_str(), connection->deviceName.c_str());
    }
    // The services of the links taken over, with their interfaces, as after a link came up.
    if (!connections_.empty()) VTNetPrefs::getInstance()->updateServices();
}

// The system calls this with the manager in info. Exceptions are logged here so that they do not
// pass back into the notifying code.
void VTCommandManager::connectionCallBack(sc::NetworkConnection& connection, int status, void* info) {
    logEx(LOG_INFO, kLogDebug, "Network connection changed...");
    try {
        static_cast<VTCommandManager*>(info)->connectionChanged(connection, status);
    } catch (const fnd::VTException& e) {
        logEx(LOG_ERR, kLogError, "Error perform client command. %s", e.what());
    } catch (const std::exception& e) {
        logEx(LOG_ERR, kLogError, "Fatal VTNetMgr server error: %s", e.what());
    } catch (...) {
        log(LOG_ERR, kLogError, "Fatal VTNetMgr server error");
    }
}

namespace {

// Gives null for an unknown status, and the caller then logs nothing.
const char* statusText(int status) {
    switch (status) {
    case -1: return "The network connection refers to an invalid service";
    case 0: return "The network connection is disconnected";
    case 1: return "The network connection is connecting";
    case 2: return "The network connection is connected";
    case 3: return "The network connection is disconnecting";
    default: return nullptr;
    }
}

// The status is the index into the table, so the order of the texts matters and the upper bound of
// 13 must follow its 14 entries. The text for 8 is joined from two literals.
const char* pppStatusText(int64_t status) {
    static const char* const texts[] = {
        "PPP is disconnected",
        "PPP is initializing",
        "PPP is connecting the lower connection layer (The modem is dialing out, ...)",
        "PPP is waiting for networking traffic to automatically establish the connection",
        "PPP lower layer is connected and PPP is negotiating the link layer (LCP protocol)",
        "PPP is authenticating to the server (PAP, CHAP, MS-CHAP or EAP protocols)",
        "PPP is waiting for server to call back",
        "PPP is now authenticated and negotiating the networking layer (IPCP or IPv6CP protocols)",
        "PPP is now fully connected for at least one of the networking layer."
        "\t\t\t\t\t\t\t\t\tAdditional networking protocol might still be negotiating.",
        "PPP networking and link protocols are terminating",
        "PPP is disconnecting the lower level (The modem is hanging up, ...)",
        "PPP is disconnected and maintaining the link temporarily off",
        "PPP is suspended as a result of the suspend command (for example, when a V92 Modem is On Hold)",
        "PPP has found a busy server and is waiting for redial",
    };
    return status >= 0 && status <= 13 ? texts[status] : "Unknown connection extended status";
}

}  // namespace

void VTCommandManager::connectionChanged(sc::NetworkConnection& systemConnection, int status) {
    logEx(LOG_INFO, kLogManager, "Connection status has changed...");
    const std::string serviceId = systemConnection.copyServiceID();
    VTNetConnection* connection = findConnectionByServiceId(serviceId);
    if (!connection) {
        logEx(LOG_ERR, kLogError, "Fatal error!!! Network connection not found");
        return;
    }
    if (const char* text = statusText(status)) logEx(LOG_INFO, kLogManager, "%s", text);
    // An invalid service is handled like a disconnected one. Connecting and disconnecting are
    // neither gone nor up, so they are only logged and a waiting client goes on waiting.
    const bool gone = status == sc::NetworkConnection::kInvalid || status == sc::NetworkConnection::kDisconnected;
    const bool up = status == sc::NetworkConnection::kConnected;

    uint32_t pppStatus = 0;
    if (const std::optional<fnd::PlistValue> extended = systemConnection.copyExtendedStatus()) {
        if (const fnd::PlistValue* ppp = extended->find("PPP")) {
            const fnd::PlistValue* number = ppp->find("Status");
            const int64_t value = number ? number->intValue() : 0;
            pppStatus = uint32_t(value);
            logEx(LOG_INFO, kLogManager, "%s", pppStatusText(value));
        }
    }

    if (connection->waitingClient && (up || gone)) {
        VTNetMsg message;
        message.messageType = VTNetMsgConnectionStatus;
        message.returnCode = uint32_t(status);
        message.value1 = pppStatus;
        const QByteArray bytes = message.encode();
        writeN(connection->waitingClient->socket, bytes.constData(), int(bytes.size()));
        // Ends the exemption from the idle time-out that processMsg granted. The pointer is
        // cleared only afterwards, as the socket is read through it.
        watch_.setExempt(connection->waitingClient->socket, false);
        connection->waitingClient = nullptr;
    }

    if (gone) {
        // This runs inside the system connection's own notification: it is unscheduled and
        // freed with the record, on the next turn of the run loop. The record goes first, so
        // that a failing restore cannot leave the device taken.
        connections_.erase(serviceId);
        // From here on only serviceId may be used, which is a copy and does not depend on the
        // record.
        connection->releaseConnection();
        if (VTNetService* service = (*VTNetPrefs::getInstance())[serviceId])
            service->restore();
        else
            VTNET_LOG_ERROR("Connection failed. Service not found");
    } else if (up) {
        // The services learn their interfaces when they are rebuilt: the new link's interface
        // must be known before its MTU can be set.
        VTNetPrefs::getInstance()->updateServices();
        // Set by startConnection only; a connection taken over by recoverConnections has no such
        // command.
        if (connection->postConnectCommand) connection->postConnectCommand->exec();
        logEx(LOG_INFO, kLogManager,
              "We have new connection established. Reinit core layer and inform Session Manager");
        fireIfStatusChanged(nullptr);
    }
}

// Until the new record is entered in connections_, this method has to release it on every way out,
// exceptions included. The reply is only stored here; processRequest sends it.
int VTCommandManager::startConnection(VTNetClient* client) {
    logEx(LOG_INFO, kLogManager, "Start new connection...");
    VTNetConnectCommandSrv command(this, &VTCommandManager::connectionCallBack);
    int code = VTNetRetOK;
    try {
        code = command.addParam(client);
    } catch (...) {
        // addParam can throw before a record exists, so the pointer may be null here.
        if (auto* c = static_cast<VTNetConnection*>(command.getReturnValue())) c->releaseConnection();
        throw;
    }
    auto* connection = static_cast<VTNetConnection*>(command.getReturnValue());
    if (!command.isRequestUserAllowed()) {
        logRefusal(client, "Client request refused: it names another user than the caller");
        code = VTNetRetServerError;
    } else if (code == VTNetRetOK) {
        // A device carries one connection at a time: a record with a service id on the same device
        // ends the request with "already connected" and exec is not called.
        const VTNetConnection* running = findConnectionByDeviceNameRef(connection->deviceName);
        if (running && !running->serviceId.empty()) {
            logEx(LOG_INFO, kLogManager, "We already have this connection");
            code = VTNetRetAlreadyConnected;
        } else {
            try {
                code = command.exec();
            } catch (...) {
                connection->releaseConnection();
                throw;
            }
        }
    }
    if (code != VTNetRetOK) {
        client->pendingReply.emplace<VTNetReturnStatusCommandSrv>(client->socket, VTNetMsgReply, code, 0);
        connection->releaseConnection();
        return code;
    }
    // Prepared now but run by connectionChanged once the link is up. The client's parameters are
    // handed over at this point because its request is released after the reply.
    connection->postConnectCommand = std::make_unique<VTNetPostConfigCommandSrv>(connection->serviceId);
    connection->postConnectCommand->addParam(client);
    connections_[connection->serviceId] = connection;
    // A reason noted for an earlier connection of this service must not be taken for the end of
    // the new one.
    endReasons_.erase(connection->serviceId);
    client->pendingReply.emplace<VTNetReturnSIDCommandSrv>(client->socket, VTNetRetOK)
        .addParam(const_cast<char*>(connection->serviceId.c_str()));
    logEx(LOG_INFO, kLogManager, "Send '%s' to client", connection->serviceId.c_str());
    return code;
}

int VTCommandManager::stopConnection(VTNetClient* client) {
    VTNetDisconnectCommandSrv command(this, &VTCommandManager::connectionCallBack);
    command.addParam(client);
    VTNetConnection* connection = findConnection(command.serviceId(), command.deviceName());
    // Tells a request for something without a record here from one that names nothing. The first
    // is left to root: a caller with uid 501 naming an unknown service is refused.
    const bool named = command.serviceId() || command.deviceName();
    int code;
    if (!command.isRequestUserAllowed()) {
        logRefusal(client, "Client request refused: it names another user than the caller");
        code = VTNetRetServerError;
    } else if (connection ? !mayUse(client, connection) : named && client->peerUid != 0) {
        if (!connection)
            logRefusal(client, "Client request refused: only root stops a service the daemon did not start");
        code = VTNetRetServerError;
    } else {
        // The request may have named only the device, so the command is given the service id from
        // the record.
        if (connection) command.setServiceId(connection->serviceId);
        fireIfStatusChanged(nullptr);
        code = command.exec();
        // The reply says only that the stop was accepted; the final status follows from
        // connectionChanged. A record holds one waiting client, so a later request takes the place
        // of an earlier one.
        if (code == VTNetRetOK && connection) connection->waitingClient = client;
    }
    client->pendingReply.emplace<VTNetReturnStatusCommandSrv>(client->socket, VTNetMsgReply, code, 0);
    return code;
}

// Returns the bytes read, or -1 on an error or end of stream. If 4 of 10 bytes come and the socket
// is then empty, the result is 4; if the peer closes after those 4, it is -1 and they are given
// up.
int VTCommandManager::readN(int fd, void* buffer, int count) {
    const fnd::IoResult read = fnd::readFully(fd, buffer, size_t(count));
    return read.done() || read.end == fnd::IoResult::WouldBlock ? int(read.count) : -1;
}

// Reports all or nothing: a partly written message gives -1, without telling how much went out.
int VTCommandManager::writeN(int fd, const void* data, int count) {
    return fnd::writeFully(fd, data, size_t(count)).done() ? count : -1;
}
