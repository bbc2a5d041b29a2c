/*
 * Serves PPP requests on a local socket: a client's bytes are gathered until one whole message is
 * there, which is then handled and answered on the same connection. A connect request becomes a
 * PppLink whose output pipe and pidfd are watched by the run loop. Output lines, hook events and
 * the end of the process change the link's state, and changes are published to the dynamic store.
 * Links are kept by number, with a second map from service to its latest number and a third
 * holding the loop sources, so a change to one usually needs the others. Recovery of old links has
 * to come before the first client is served.
 */
#include "PppController.h"

#include "DynamicStore.h"
#include "InterfaceList.h"
#include "PppdExitCodes.h"
#include "RunFolder.h"
#include "SCSchemaDefinitions.h"
#include "StandardFolders.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sc {

namespace {

// "/a/b" gives "/a"; a path without a slash comes back whole, because rfind() then returns npos.
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The four bytes go out in the host's own order, which both ends of a local socket share.
std::string linkIdBytes(uint32_t id) { return std::string(reinterpret_cast<const char*>(&id), sizeof id); }

// The link's "PPP" entity, as the extended status answers it and the store publishes it.
fnd::PlistValue pppEntity(const PppLink& link) {
    fnd::PlistValue ppp = fnd::PlistValue::dictionary();
    ppp.set(kSCPropNetPPPStatus, int64_t(link.phase()));
    if (link.exitCode()) ppp.set(kSCPropNetPPPLastCause, *link.exitCode());  // only an ended link has one
    if (!link.state().interfaceName.empty()) ppp.set(kSCPropInterfaceName, link.state().interfaceName);
    return ppp;
}

}  // namespace

// The store may come back null; listen() checks for that before any link can be published. The
// watch gets dropClient(), so a client it gives up goes through the same cleanup as one that hangs
// up.
PppController::PppController(fnd::RunLoop& loop, PppdSettings settings)
    : loop_(loop),
      settings_(std::move(settings)),
      watch_(loop, fnd::ClientLimits::fromEnvironment(), [this](int fd) { dropClient(fd); }),
      store_(DynamicStore::create("pppconfd")) {}

PppController::~PppController() {
    // The socket goes first: an ending pppd runs its ip-down script, which must find no
    // controller to wait for while this one waits for pppd.
    if (listenSource_) loop_.remove(listenSource_);
    listener_.close();
    for (auto& [fd, client] : clients_) {
        loop_.remove(client.source);
        ::close(fd);
    }
    // The callbacks hold `this` and a link number, so they leave the loop before the links go.
    // Either source may be 0 when there was no descriptor to watch.
    for (auto& [id, sources] : linkSources_) {
        loop_.remove(sources.first);
        loop_.remove(sources.second);
    }
    // Each link's destructor sends SIGTERM and gives a pppd of our own up to five seconds, one
    // link after the other, so several slow ones add up.
    links_.clear();  // ends every pppd still running
}

// On failure *error is filled and no client is served. The accept source is added last, so the
// first request already sees the recovered links.
bool PppController::listen(std::string* error) {
    const std::string path = pppControllerPath();
    if (!store_ || !fnd::makeFolders(folderOf(path), 0755)) {
        *error = "cannot prepare " + path;
        return false;
    }
    if (!prepareRunFolder(settings_.runFolder, error)) return false;
    fnd::LocalListener::Step step;
    // Any local user may connect; what a request may do is decided in handle() from the peer's
    // user id.
    if (!listener_.listen(path, 0666, 16, &step)) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    recoverLinks();  // their scripts' reports wait in the backlog
    listenSource_ = loop_.addFdSource(listener_.fd(), [this] { acceptClient(); });
    return true;
}

void PppController::acceptClient() {
    const fnd::LocalListener::Accepted accepted = listener_.accept();
    if (accepted.fd < 0) {
        if (accepted.report)
            std::fprintf(stderr, "pppconfd: cannot accept a client: %s\n", std::strerror(accepted.error));
        return;
    }
    // At the limit the client that has been idle longest makes room, before the newcomer is
    // registered.
    if (watch_.full()) {
        const std::optional<int> idle = watch_.longestIdle();
        if (!idle) {
            ::close(accepted.fd);  // every client is in the middle of a request: the newcomer waits its turn
            return;
        }
        dropClient(*idle);
    }
    const int fd = accepted.fd;
    // The callback keeps the descriptor number, not a reference to the Client, so a call for a
    // client already dropped finds no entry and returns.
    clients_[fd].source = loop_.addFdSource(fd, [this, fd] { serveClient(fd); });
    watch_.add(fd);
}

// The descriptor is closed last: the system may give its number to the next accepted client, so
// the loop, the map and the watch must have let go of it by then. Erasing the entry also destroys
// its message buffer, so a caller holding a reference to it has to return at once.
void PppController::dropClient(int fd) {
    auto it = clients_.find(fd);
    if (it == clients_.end()) return;
    loop_.remove(it->second.source);
    clients_.erase(it);
    watch_.remove(fd);
    ::close(fd);
}

void PppController::serveClient(int fd) {
    auto it = clients_.find(fd);
    if (it == clients_.end()) return;
    std::string& message = it->second.message;
    // The header first, then the data as far as it has come: memory follows the bytes, not the
    // length a header announces.
    for (;;) {
        // Until the header is complete the goal is the header alone, then header plus data. A
        // request announcing 10 data bytes is whole at kPppHeaderSize + 10, one announcing none as
        // soon as its header is there.
        std::size_t whole = kPppHeaderSize;
        if (message.size() >= kPppHeaderSize) {
            const uint32_t length = decodePppHeader(message.data()).length;
            // Checked before any of the data is read, so an oversized request costs no more than
            // its header.
            if (length > kPppMaxData) return dropClient(fd);
            whole += length;
        }
        if (message.size() == whole) break;
        char chunk[4096];
        // Asks for no more than this message still lacks. Bytes of a following request stay in the
        // socket, and the size can never step past `whole`, which the equality test above relies
        // on.
        const fnd::IoResult read = fnd::readFully(fd, chunk, std::min(sizeof chunk, whole - message.size()));
        message.append(chunk, read.count);
        if (read.end == fnd::IoResult::Closed || read.end == fnd::IoResult::Failed) return dropClient(fd);
        if (read.end == fnd::IoResult::WouldBlock) {
            // A client with part of a message counts as busy and one with nothing pending as idle,
            // which decides who may be dropped for a newcomer.
            watch_.activity(fd, !message.empty());
            return;
        }
    }
    watch_.activity(fd, false);
    const PppMessageHeader request = decodePppHeader(message.data());
    const Reply reply = handle(request, message.substr(kPppHeaderSize), fd);
    std::string().swap(message);  // an idle client keeps no buffer
    // The reply goes back under the request's own header, so the client sees the type and link it
    // asked about.
    PppMessageHeader header = request;
    header.result = reply.result;
    const std::string answer = encodePppMessage(header, reply.data);
    // A client that does not take its reply is not waited for.
    if (!fnd::writeFully(fd, answer.data(), answer.size()).done()) dropClient(fd);
}

// A client whose user cannot be told yields nullopt, which mayControl() refuses.
std::optional<uid_t> PppController::peerOf(int fd) {
    const std::optional<fnd::PeerCredentials> peer = fnd::peerCredentials(fd);
    if (!peer) return std::nullopt;
    return peer->uid;
}

// Without a link only root and the controller's user pass. For a link owned by user 501, that user
// may ask for its status or stop it, but may not connect or list links, where no link is given.
bool PppController::mayControl(std::optional<uid_t> peer, const PppLink* link) {
    return peer && (*peer == 0 || *peer == ::getuid() || (link && *peer == link->owner()));
}

// The pointer is borrowed from links_ and ends when connectLink() replaces the service's old link.
PppLink* PppController::linkFor(uint32_t id) {
    auto it = links_.find(id);
    return it == links_.end() ? nullptr : it->second.get();
}

// The result is 0 or an errno value, and data is filled only on success. The two lookups by name
// are open to every client and yield just a link number.
PppController::Reply PppController::handle(const PppMessageHeader& request, const std::string& data, int fd) {
    switch (request.type) {
    case kPppLinkByServiceId:
    case kPppLinkByIfName: {
        if (data.empty() || data.size() > kPppMaxNameLength) return {EINVAL, {}};
        for (const auto& [id, link] : links_) {
            // By service, the latest link matches even after it has ended, so its last status can
            // still be asked for. By interface only a running link matches.
            const bool match =
                request.type == kPppLinkByServiceId
                    ? link->serviceId() == data && currentLink_.count(data) && currentLink_.at(data) == id
                    : link->isRunning() && link->state().interfaceName == data;
            if (match) return {0, linkIdBytes(id)};
        }
        return {ENOENT, {}};
    }
    case kPppStatus: {
        const PppLink* link = linkFor(request.link);
        if (!link) return {ENOENT, {}};
        return mayControl(peerOf(fd), link) ? statusOf(*link) : Reply{EPERM, {}};
    }
    case kPppExtendedStatus: {
        const PppLink* link = linkFor(request.link);
        if (!link) return {ENOENT, {}};
        return mayControl(peerOf(fd), link) ? extendedStatusOf(*link) : Reply{EPERM, {}};
    }
    case kPppHookEvent: {
        // No link is passed, so a hook event must come from root or the controller's user; owning
        // the link is not enough.
        if (!mayControl(peerOf(fd))) return {EPERM, {}};
        auto event = fnd::PlistValue::fromData(data);
        const fnd::PlistValue* service = event ? event->find("ServiceID") : nullptr;
        // The event names the service, not a link number, so it goes to that service's latest
        // link.
        auto current = service ? currentLink_.find(service->stringValue()) : currentLink_.end();
        PppLink* link = current != currentLink_.end() ? linkFor(current->second) : nullptr;
        if (!link) return {ENOENT, {}};
        // An event that changes nothing, or reaches a link already ended, is still answered with
        // 0, and the script does not report a failure to pppd.
        if (link->applyHook(*event)) publish(*link);
        return {0, {}};
    }
    case kPppConnect: {
        const std::optional<uid_t> peer = peerOf(fd);
        if (!mayControl(peer)) return {EPERM, {}};
        return connectLink(data, *peer);
    }
    case kPppDisconnect: {
        PppLink* link = linkFor(request.link);
        if (!link) return {ENOENT, {}};
        if (!mayControl(peerOf(fd), link)) return {EPERM, {}};
        // stop() only sends the signal, so the client has its answer before pppd is gone; onExit()
        // publishes the end later. Disconnecting a link that has already ended succeeds without
        // effect.
        if (link->isRunning() && link->stop()) publish(*link);
        return {0, {}};
    }
    case kPppListLinks:
        if (!mayControl(peerOf(fd))) return {EPERM, {}};
        return listLinks();
    default: return {EOPNOTSUPP, {}};
    }
}

// The maps change only after pppd has been started, so a refused or failed request leaves the
// service's earlier link as it was.
PppController::Reply PppController::connectLink(const std::string& data, uid_t peer) {
    auto request = fnd::PlistValue::fromData(data);
    const fnd::PlistValue* serviceId = request ? request->find("ServiceID") : nullptr;
    const fnd::PlistValue* options = request ? request->find("Options") : nullptr;
    if (!serviceId || !serviceId->isString() || !options || !options->isDictionary()) return {EINVAL, {}};
    const std::string service = serviceId->stringValue();
    if (auto current = currentLink_.find(service); current != currentLink_.end()) {
        PppLink* link = linkFor(current->second);
        // A second connect for a running service gets the existing link's number; the new options
        // are not applied.
        if (link && link->isRunning()) return {0, linkIdBytes(link->id())};  // already up or on its way
    }
    // Root asks for the user the link is for; anybody else only for himself.
    const fnd::PlistValue* user = request->find("UserID");
    // Root sending UserID 501 makes 501 the owner; user 501 sending UserID 0 still gets a link
    // owned by 501.
    const uid_t owner = peer == 0 && user && user->isNumber() ? uid_t(user->intValue()) : peer;
    // The number is used up even if the link is refused below, so gaps between link numbers are
    // normal.
    const uint32_t id = nextLink_++;
    std::string error;
    auto command = PppdCommand::fromService(service, id, *options, settings_, &error);
    if (!command) {
        std::fprintf(stderr, "pppconfd: link of service %s refused: %s\n", service.c_str(), error.c_str());
        return {EINVAL, {}};
    }
    // Two services may name the same device, but only one running pppd can have it; ended links do
    // not count.
    for (const auto& [otherId, other] : links_)
        if (other->isRunning() && other->command().device == command->device) {
            std::fprintf(stderr, "pppconfd: link of service %s refused: %s is in use\n", service.c_str(),
                         command->device.c_str());
            return {EBUSY, {}};
        }
    auto link = std::make_unique<PppLink>(id, service, std::move(*command), owner);
    // If this fails, the link's destructor removes the files already written for it.
    if (!link->start(&error)) {
        std::fprintf(stderr, "pppconfd: link of service %s not started: %s\n", service.c_str(), error.c_str());
        return {EIO, {}};
    }
    // The service's previous, ended link gives way to the new one.
    if (auto old = currentLink_.find(service); old != currentLink_.end()) links_.erase(old->second);
    currentLink_[service] = id;
    // The map owns the link through a pointer, so this reference stays good after the move.
    PppLink& started = *link;
    links_[id] = std::move(link);
    watch(started);
    publish(started);
    return {0, linkIdBytes(id)};
}

// The callbacks carry the number and look the link up again, because it may be gone by then. A
// source of 0 means nothing to watch: a link taken over has no output pipe, and one without a
// pidfd is followed by its output alone.
void PppController::watch(PppLink& link) {
    const uint32_t id = link.id();
    linkSources_[id] = {link.outputFd() >= 0 ? loop_.addFdSource(link.outputFd(), [this, id] { onOutput(id); }) : 0,
                        link.processFd() >= 0 ? loop_.addFdSource(link.processFd(), [this, id] { onExit(id); }) : 0};
}

void PppController::recoverLinks() {
    // Ended links wait here until every number has been read, since another link of the same
    // service may turn out to be running.
    std::vector<std::unique_ptr<PppLink>> ended;
    for (uint32_t id : linkNumbersIn(settings_.runFolder)) {
        // With files of links 3 and 7 in the folder the next link becomes 8, in whatever order the
        // numbers come.
        nextLink_ = std::max(nextLink_, id + 1);  // a new link's files never meet an old link's
        std::unique_ptr<PppLink> link = PppLink::takeOver(id, settings_);
        if (!link) {
            // Without a usable record there is no service to publish for, so the leftovers are
            // just removed.
            PppdCommand::filesOf(id, settings_).removeFiles();
            continue;
        }
        if (!link->isRunning()) {
            ended.push_back(std::move(link));
            continue;
        }
        std::fprintf(stderr, "pppconfd: link %u of service %s taken over\n", id, link->serviceId().c_str());
        currentLink_[link->serviceId()] = id;
        PppLink& running = *link;
        links_[id] = std::move(link);
        watch(running);
        publish(running);
    }
    // A link that ended while no controller ran is published as down, unless its service runs again.
    for (const auto& link : ended)
        if (!currentLink_.count(link->serviceId())) publish(*link);
}

PppController::Reply PppController::listLinks() const {
    fnd::PlistValue list = fnd::PlistValue::array();
    for (const auto& [id, link] : links_) {
        // Ended links stay in links_ for their last status but are not listed; with none running
        // the reply is an empty array, not an error.
        if (!link->isRunning()) continue;
        fnd::PlistValue entry = fnd::PlistValue::dictionary();
        entry.set("Link", int64_t(id));
        entry.set("ServiceID", link->serviceId());
        entry.set("Owner", int64_t(link->owner()));
        entry.set("DeviceName", link->command().deviceName);
        list.arrayRef().push_back(std::move(entry));
    }
    return {0, list.toBinary()};
}

PppController::Reply PppController::statusOf(const PppLink& link) const {
    ppp_status status;
    status.status = link.phase();
    if (link.isRunning() && link.phase() == PPP_RUNNING) {
        const double elapsed = fnd::absoluteTimeGetCurrent() - link.upSince();
        // A negative difference becomes 0, because converting a negative double to an unsigned
        // type is undefined.
        status.timeElapsed = elapsed > 0 ? uint32_t(elapsed) : 0;
        // With a limit of 3600 seconds, 100 elapsed leave 3500 and 3700 leave 0 instead of
        // wrapping round; a limit of 0 means none and is reported as all bits set.
        status.timeRemaining = link.maxConnect() == 0                    ? 0xFFFFFFFFu
                               : status.timeElapsed >= link.maxConnect() ? 0
                                                                         : link.maxConnect() - status.timeElapsed;
        // Larger counts keep their low 32 bits: 4294967301 bytes are reported as 5.
        if (auto counters = readInterfaceCounters(link.state().interfaceName)) {
            // The status record's counters are 32 bits wide.
            status.inBytes = uint32_t(counters->rxBytes);
            status.inPackets = uint32_t(counters->rxPackets);
            status.inErrors = uint32_t(counters->rxErrors);
            status.outBytes = uint32_t(counters->txBytes);
            status.outPackets = uint32_t(counters->txPackets);
            status.outErrors = uint32_t(counters->txErrors);
        }
    }
    // The record travels as its raw bytes, so the client must use the same structure layout.
    return {0, std::string(reinterpret_cast<const char*>(&status), sizeof status)};
}

PppController::Reply PppController::extendedStatusOf(const PppLink& link) const {
    fnd::PlistValue all = fnd::PlistValue::dictionary();
    all.set(kSCEntNetPPP, pppEntity(link));
    return {0, all.toBinary()};
}

void PppController::onOutput(uint32_t id) {
    PppLink* link = linkFor(id);
    if (!link) return;
    if (link->readOutput()) publish(*link);
    if (!link->outputEnded()) return;
    // If pppd closed its output but cannot be reaped yet, onExit() returns without removing the
    // source, and the pipe, still ready at its end, brings the loop back here to try again.
    if (link->processFd() < 0) {
        onExit(id);  // without a pidfd the end of the output is the sign
    } else if (auto sources = linkSources_.find(id); sources != linkSources_.end()) {
        // A pipe at its end stays ready to read, so its source would keep firing if it were left
        // in the loop.
        loop_.remove(sources->second.first);  // the pidfd tells of the end
        sources->second.first = 0;
    }
}

void PppController::onExit(uint32_t id) {
    PppLink* link = linkFor(id);
    // Both the pidfd and the end of the output can lead here; once the link is reaped, isRunning()
    // turns further calls away.
    if (!link || !link->isRunning() || !link->reap()) return;
    auto sources = linkSources_.find(id);
    if (sources != linkSources_.end()) {
        // The descriptors stay open until the link is destroyed, and an ended process keeps its
        // pidfd ready, so the sources have to go now.
        loop_.remove(sources->second.first);
        loop_.remove(sources->second.second);
        linkSources_.erase(sources);
    }
    std::fprintf(stderr, "pppconfd: link of service %s ended: %s\n", link->serviceId().c_str(),
                 link->exitCode() ? pppdExitText(*link->exitCode()) : "pppd has gone");
    // The link stays in links_ with its exit code until the service connects again, so clients can
    // still ask why it ended.
    publish(*link);
}

// Addresses and name servers are in the store only while the link is in PPP_RUNNING; in every
// other phase both keys are removed, and only the PPP entries remain to tell the phase.
void PppController::publish(const PppLink& link) {
    const std::string base = "State:/Network/Service/" + link.serviceId();
    const PppLinkState& state = link.state();
    if (link.isRunning() && link.phase() == PPP_RUNNING) {
        // The servers are written before the IPv4 entry, so whoever reacts to the new address
        // finds them in place.
        if (!state.dns.empty()) {
            fnd::PlistValue dns = fnd::PlistValue::dictionary();
            dns.set(kSCPropNetDNSServerAddresses, fnd::PlistValue::stringArray(state.dns));
            store_->setValue(base + "/DNS", dns);
        }
        fnd::PlistValue ipv4 = fnd::PlistValue::dictionary();
        ipv4.set(kSCPropNetIPv4Addresses, fnd::PlistValue::stringArray({state.localAddress}));
        if (!state.remoteAddress.empty()) {
            ipv4.set(kSCPropNetIPv4DestAddresses, fnd::PlistValue::stringArray({state.remoteAddress}));
            // The far end of the link serves as its router; without a remote address neither key
            // is set.
            ipv4.set(kSCPropNetIPv4Router, state.remoteAddress);
        }
        ipv4.set(kSCPropInterfaceName, state.interfaceName);
        store_->setValue(base + "/IPv4", ipv4);
    } else {
        store_->removeValue(base + "/IPv4");
        store_->removeValue(base + "/DNS");
    }
    fnd::PlistValue phase = fnd::PlistValue::dictionary();
    phase.set(kSCPropNetPPPStatus, int64_t(link.phase()));
    store_->setValue(base + "/PPP/Status", phase);
    store_->setValue(base + "/PPP", pppEntity(link));
}

}  // namespace sc
