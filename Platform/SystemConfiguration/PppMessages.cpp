/*
 * Carries one request and one reply between a client and the PPP controller: the message goes out
 * as header plus data, then a fixed-size header is read, and its length says how many data bytes
 * follow. pppExchange neither opens nor closes the descriptor, so that stays with the caller.
 */
#include "PppMessages.h"

#include "LocalSocket.h"
#include "StandardFolders.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sc {

std::string encodePppMessage(const PppMessageHeader& header, const std::string& data) {
    PppMessageHeader h = header;
    // The length is taken from the data, whatever the caller left in the header.
    h.length = uint32_t(data.size());
    std::string out(reinterpret_cast<const char*>(&h), sizeof h);
    return out + data;
}

PppMessageHeader decodePppHeader(const char* bytes) {
    PppMessageHeader h;
    std::memcpy(&h, bytes, sizeof h);
    return h;
}

std::optional<PppReply> pppExchange(int fd, const PppMessageHeader& request, const std::string& data,
                                    PppExchangeFailure* failure) {
    PppExchangeFailure ignored;
    PppExchangeFailure& why = failure ? *failure : ignored;
    why = PppExchangeFailure::Write;
    if (fd < 0) return std::nullopt;
    // One deadline covers the write and both reads, so a slow peer cannot gain a fresh five
    // seconds at each step.
    const fnd::Deadline deadline = fnd::deadlineAfter(kPppExchangeSeconds);
    const std::string message = encodePppMessage(request, data);
    fnd::IoResult io = fnd::writeFully(fd, message.data(), message.size(), deadline);
    if (!io.done()) {
        if (io.end == fnd::IoResult::TimedOut) why = PppExchangeFailure::TimedOut;
        return std::nullopt;
    }
    why = PppExchangeFailure::Read;
    char head[kPppHeaderSize] = {};
    io = fnd::readFully(fd, head, sizeof head, deadline);
    PppReply reply{decodePppHeader(head), {}};
    // The length comes from the peer and is checked before the resize, which bounds the allocation
    // at 64 KiB.
    if (io.done() && reply.header.length <= kPppMaxData) {
        reply.data.resize(reply.header.length);
        io = fnd::readFully(fd, reply.data.data(), reply.data.size(), deadline);
        if (io.done()) {
            why = PppExchangeFailure::None;
            return reply;
        }
    }
    if (io.end == fnd::IoResult::TimedOut) why = PppExchangeFailure::TimedOut;
    return std::nullopt;
}

std::string pppControllerPath() { return fnd::systemPath("/var/run/pppconfd"); }

int connectToPppController() { return fnd::connectLocal(pppControllerPath(), kPppExchangeSeconds); }

bool reconnectPppController(int fd) {
    const int fresh = connectToPppController();
    // dup3 swaps the connection under the same number, so holders of fd need not be told; fresh is
    // then a spare and is closed.
    const bool replaced = fresh >= 0 && ::dup3(fresh, fd, O_CLOEXEC) == fd;
    if (fresh >= 0) ::close(fresh);
    if (!replaced) ::shutdown(fd, SHUT_RDWR);
    return replaced;
}

}  // namespace sc
