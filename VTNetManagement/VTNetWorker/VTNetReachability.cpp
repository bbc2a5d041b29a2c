#include "VTNetReachability.h"

#include "StandardFolders.h"

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

std::string VTNetReachability::defaultHost() {
    return fnd::environmentSetting("SKL_REACHABILITY_HOST", "www.debian.org");
}

std::unique_ptr<VTNetReachability> VTNetReachability::create(const std::string& host) {
    std::unique_ptr<VTNetReachability> target(new VTNetReachability(host));
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) target->address_ = address;
    return target;
}

VTNetReachability::~VTNetReachability() { unscheduleFromRunLoop(); }

std::optional<in_addr> VTNetReachability::resolve() const {
    if (address_) return address_;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host_.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return address;
}

uint32_t VTNetReachability::getFlags() const {
    const std::optional<in_addr> address = resolve();
    if (!address) return 0;
    // Connecting a datagram socket sends nothing; it only asks the kernel for a route.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(80);
    peer.sin_addr = *address;
    const uint32_t flags =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 ? uint32_t(kReachable) : 0u;
    ::close(fd);
    return flags;
}

bool VTNetReachability::setCallback(Callback callback) {
    callback_ = std::move(callback);
    return true;
}

bool VTNetReachability::scheduleWithRunLoop(fnd::RunLoop& loop) {
    if (loop_) return false;
    netlink_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (netlink_ < 0) return false;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    if (::bind(netlink_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(netlink_);
        netlink_ = -1;
        return false;
    }
    lastFlags_ = getFlags();
    loop_ = &loop;
    source_ = loop.addFdSource(netlink_, [this] { onKernelEvent(); });
    return true;
}

void VTNetReachability::unscheduleFromRunLoop() {
    if (!loop_) return;
    loop_->remove(source_);
    loop_ = nullptr;
    ::close(netlink_);
    netlink_ = -1;
}

void VTNetReachability::onKernelEvent() {
    char buffer[8192];
    while (::recv(netlink_, buffer, sizeof buffer, 0) > 0) {
    }
    const uint32_t flags = getFlags();
    if (flags == lastFlags_) return;
    lastFlags_ = flags;
    if (callback_) callback_(flags);
}
