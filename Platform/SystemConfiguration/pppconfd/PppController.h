#pragma once
// The PPP controller: answers the controller socket's messages, starts one pppd per service
// (and device), follows its phases and publishes them as "State:/Network/Service/<id>/..."
// keys. Counters and control of a link are for root and the user it runs for; at start the
// controller takes over the links that an earlier one left running.
#include "ClientWatch.h"
#include "LocalSocket.h"
#include "PppLink.h"
#include "PppMessages.h"
#include "RunLoop.h"

#include <sys/types.h>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sc {

class DynamicStore;

class PppController {
  public:
    PppController(fnd::RunLoop& loop, PppdSettings settings);
    ~PppController();
    PppController(const PppController&) = delete;
    PppController& operator=(const PppController&) = delete;

    // Takes over what the run folder holds, then listens at pppControllerPath().
    bool listen(std::string* error);

  private:
    struct Reply {
        uint32_t result = 0;
        std::string data;
    };
    struct Client {
        fnd::RunLoop::SourceId source = 0;
        std::string message;  // header and data of the request being read, as far as they came
    };
    void acceptClient();
    void serveClient(int fd);
    void dropClient(int fd);
    Reply handle(const PppMessageHeader& request, const std::string& data, int fd);
    Reply connectLink(const std::string& data, uid_t peer);
    Reply listLinks() const;
    void recoverLinks();
    void watch(PppLink& link);
    Reply statusOf(const PppLink& link) const;
    Reply extendedStatusOf(const PppLink& link) const;
    PppLink* linkFor(uint32_t id);
    void onOutput(uint32_t id);
    void onExit(uint32_t id);
    void publish(const PppLink& link);
    static std::optional<uid_t> peerOf(int fd);
    // Root and the controller's own user may do anything; the user a link runs for, its own link.
    static bool mayControl(std::optional<uid_t> peer, const PppLink* link = nullptr);

    fnd::RunLoop& loop_;
    PppdSettings settings_;
    fnd::LocalListener listener_;
    fnd::RunLoop::SourceId listenSource_ = 0;
    std::map<int, Client> clients_;
    fnd::ClientWatch watch_;
    std::map<uint32_t, std::unique_ptr<PppLink>> links_;
    std::map<uint32_t, std::pair<fnd::RunLoop::SourceId, fnd::RunLoop::SourceId>> linkSources_;
    std::map<std::string, uint32_t> currentLink_;  // service id -> its latest link
    uint32_t nextLink_ = 1;
    std::unique_ptr<DynamicStore> store_;
};

}  // namespace sc
