#include "VTNetReachability.h"

#include "StandardFolders.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>
#include <thread>
#include <utility>

// The pipe on which a watch's lookup threads hand their answers to its run loop. Shared with the
// thread, so that a watch can end while a lookup still waits for a slow name server: the thread
// writes its late answer into the pipe and the last owner closes it.
struct VTNetReachability::Answers {
    int pipe[2] = {-1, -1};
    ~Answers() {
        for (const int fd : pipe)
            if (fd >= 0) ::close(fd);
    }
};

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

namespace {
std::optional<in_addr> resolve(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return address;
}
}  // namespace

uint32_t VTNetReachability::getFlags() const { return flagsOf(host_, address_); }

uint32_t VTNetReachability::flagsOf(const std::string& host, std::optional<in_addr> address) {
    if (!address) address = resolve(host);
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
    auto answers = std::make_shared<Answers>();
    if (::pipe2(answers->pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        ::close(netlink_);
        netlink_ = -1;
        return false;
    }
    answers_ = std::move(answers);
    loop_ = &loop;
    source_ = loop.addFdSource(netlink_, [this] { onKernelEvent(); });
    answerSource_ = loop.addFdSource(answers_->pipe[0], [this] { onAnswer(); });
    evaluate();
    return true;
}

void VTNetReachability::unscheduleFromRunLoop() {
    if (!loop_) return;
    loop_->remove(source_);
    loop_->remove(answerSource_);
    loop_ = nullptr;
    ::close(netlink_);
    netlink_ = -1;
    answers_.reset();
    inFlight_ = again_ = reported_ = false;
}

void VTNetReachability::onKernelEvent() {
    char buffer[8192];
    while (::recv(netlink_, buffer, sizeof buffer, 0) > 0) {
    }
    evaluate();
}

// A name lookup can wait seconds for a slow or dead name server, so it never runs on the loop's
// thread. One lookup at a time: changes told meanwhile are answered by one more after it.
void VTNetReachability::evaluate() {
    if (inFlight_) {
        again_ = true;
        return;
    }
    try {
        std::thread([host = host_, address = address_, answers = answers_] {
            const uint32_t flags = flagsOf(host, address);
            [[maybe_unused]] const ssize_t written = ::write(answers->pipe[1], &flags, sizeof flags);
        }).detach();
        inFlight_ = true;
    } catch (const std::system_error&) {
        report(getFlags());  // no thread to be had: the answer is worth the wait
    }
}

void VTNetReachability::onAnswer() {
    uint32_t flags = 0;
    if (::read(answers_->pipe[0], &flags, sizeof flags) != sizeof flags) return;
    inFlight_ = false;
    if (std::exchange(again_, false)) evaluate();
    report(flags);
}

void VTNetReachability::report(uint32_t flags) {
    if (reported_ && flags == lastFlags_) return;
    reported_ = true;
    lastFlags_ = flags;
    if (callback_) callback_(flags);  // last: the callback may end the watch
}
