// A reply of the PPP controller as its clients read it: the 20-byte header, then as many data
// bytes as it announces, read from a real socket. Any bytes give a reply or a refusal, never a
// read past what arrived or more data than the limit; a reply encodes back to the bytes read.
#include "LocalSocket.h"
#include "PppMessages.h"

#include <sys/socket.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (input.size() >= sc::kPppHeaderSize) {
        const sc::PppMessageHeader header = sc::decodePppHeader(input.data());
        const std::string body = input.substr(sc::kPppHeaderSize, header.length);
        if (header.length == body.size() &&
            sc::encodePppMessage(header, body) != input.substr(0, sc::kPppHeaderSize + body.size()))
            __builtin_trap();
    }

    // The input waits on the controller's end of a socket pair, which then closes.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 0;
    const bool sent = fnd::writeFully(ends[1], input.data(), input.size()).done();
    ::shutdown(ends[1], SHUT_WR);
    const sc::PppMessageHeader request{0, sc::kPppStatus, 0, 0, 1, 0};
    const auto reply = sent ? sc::pppExchange(ends[0], request, std::string(4, '\0')) : std::nullopt;
    ::close(ends[0]);
    ::close(ends[1]);
    if (!reply) return 0;
    if (reply->data.size() > sc::kPppMaxData || reply->data.size() != reply->header.length ||
        sc::encodePppMessage(reply->header, reply->data) != input.substr(0, sc::kPppHeaderSize + reply->data.size()))
        __builtin_trap();
    return 0;
}
