#pragma once
// A network connection of one service, run by the PPP controller: start with the service's
// options, stop, status and extended status, and status-change callbacks on a run loop
// (driven by the controller's "State:/Network/Service/<id>/PPP" key).
#include "PropertyList.h"

#include <sys/types.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fnd {
class RunLoop;
}

namespace sc {

class DynamicStore;

class NetworkConnection {
  public:
    enum Status { kInvalid = -1, kDisconnected = 0, kConnecting = 1, kConnected = 2, kDisconnecting = 3 };
    using Callback = std::function<void(NetworkConnection& connection, int status)>;

    NetworkConnection(std::string serviceId, Callback callback = {});
    ~NetworkConnection();
    NetworkConnection(const NetworkConnection&) = delete;
    NetworkConnection& operator=(const NetworkConnection&) = delete;

    const std::string& copyServiceID() const { return serviceId_; }
    int getStatus() const;                                      // -1 when the controller is unreachable
    std::optional<fnd::PlistValue> copyExtendedStatus() const;  // {"PPP": {"Status": n, "LastCause": c}}
    // A caller that runs as root may name the user the link is for (its counters and control).
    bool start(const fnd::PlistValue& userOptions, bool linger, std::optional<uid_t> forUser = std::nullopt);
    bool stop(bool forceDisconnect);
    // Kept by the controller with the service's running link (root only) and answered with it in
    // copyRunningLinks: what a restarted caller needs to take the link over.
    bool keepClientData(const fnd::PlistValue& data);

    bool scheduleWithRunLoop(fnd::RunLoop& loop);
    bool unscheduleFromRunLoop();

    static int statusForPhase(uint32_t pppStatus);

    struct RunningLink {
        std::string serviceId;
        uid_t owner = 0;
        std::string deviceName;
        std::optional<fnd::PlistValue> clientData;
    };
    // The controller's running links; none when it cannot be asked.
    static std::optional<std::vector<RunningLink>> copyRunningLinks();

  private:
    void onStoreChange();
    std::string serviceId_;
    Callback callback_;
    std::unique_ptr<DynamicStore> store_;
    int lastStatus_ = kInvalid;
};

}  // namespace sc
