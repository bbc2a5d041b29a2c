// skl-ppp-ip-up / skl-ppp-ip-down: pppd's ip-up and ip-down scripts. They tell the PPP controller
// (its socket in SKL_PPPCONFD, set for scripts by the controller) that the link's IP layer came
// up or went down. Arguments: interface tty speed local-address remote-address ipparam.
#include "PppMessages.h"
#include "PropertyList.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const char* socketPath = std::getenv("SKL_PPPCONFD");
    if (argc < 7 || !socketPath) return 1;
    fnd::PlistValue event = fnd::PlistValue::dictionary();
    event.set("Event", SKL_PPP_HOOK_EVENT);
    event.set("Interface", argv[1]);
    event.set("Local", argv[4]);
    event.set("Remote", argv[5]);
    event.set("ServiceID", argv[6]);
    fnd::PlistValue::Array dns;
    for (const char* name : {"DNS1", "DNS2"})
        if (const char* server = std::getenv(name); server && *server) dns.emplace_back(server);
    event.set("DNS", fnd::PlistValue(std::move(dns)));

    sockaddr_un address{};
    if (std::strlen(socketPath) >= sizeof address.sun_path) return 1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 1;
    // pppd waits for this script: a controller that does not answer must not hold the link.
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sc::PppMessageHeader header;
    header.type = sc::kPppHookEvent;
    header.link = sc::kPppAnyLink;
    auto reply = sc::pppExchange(fd, header, event.toBinary());
    close(fd);
    return reply && reply->header.result == 0 ? 0 : 1;
}
