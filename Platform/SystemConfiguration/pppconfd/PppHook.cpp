// skl-ppp-ip-up / skl-ppp-ip-down: pppd's ip-up and ip-down scripts. They tell the PPP controller
// (its socket in SKL_PPPCONFD, set for scripts by the controller) that the link's IP layer came
// up or went down. Arguments: interface tty speed local-address remote-address ipparam.
#include "LocalSocket.h"
#include "PppMessages.h"
#include "PropertyList.h"

#include <unistd.h>

#include <cstdlib>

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

    // pppd waits for this script: a controller that does not answer must not hold the link.
    const int fd = fnd::connectLocal(socketPath, sc::kPppExchangeSeconds);
    if (fd < 0) return 1;
    sc::PppMessageHeader header;
    header.type = sc::kPppHookEvent;
    header.link = sc::kPppAnyLink;
    auto reply = sc::pppExchange(fd, header, event.toBinary());
    close(fd);
    return reply && reply->header.result == 0 ? 0 : 1;
}
