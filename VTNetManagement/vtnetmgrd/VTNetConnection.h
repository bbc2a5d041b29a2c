#pragma once
// A connection that the daemon started, reference-counted: its limits, the system connection,
// the client waiting for its status, its device and service, its owner, its user and its tags.
#include "VTNetRecoveryData.h"

#include <sys/types.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sc {
class NetworkConnection;
}
struct VTNetClient;
class VTNetPostConfigCommandSrv;

using VTNetStatusCallback = void (*)(sc::NetworkConnection&, int status, void* info);
// The system connection of a service; its status changes go to callback with info.
std::unique_ptr<sc::NetworkConnection> VTNetMakeSystemConnection(const std::string& serviceId,
                                                                 VTNetStatusCallback callback, void* info);

class VTNetConnection {
  public:
    VTNetConnection();
    VTNetConnection(const VTNetConnection&) = delete;
    VTNetConnection& operator=(const VTNetConnection&) = delete;

    VTNetConnection* retainConnection();
    // At 0 the record frees itself with everything it owns.
    void releaseConnection();

    uint16_t flagsWord = 0;
    uint32_t bytesLimit = 0;
    double timeLimit = 0;
    double idleTime = 0;
    std::unique_ptr<sc::NetworkConnection> connection;
    VTNetClient* waitingClient = nullptr;  // not owned
    std::string deviceName;
    std::string serviceId;
    std::unique_ptr<VTNetPostConfigCommandSrv> postConnectCommand;
    uint32_t loginSessionId = 0;
    uint32_t userId = 0;
    // Who started it: with root the only user who may stop it, change it or read its counters.
    uid_t owner = 0;
    std::optional<std::string> userName;
    std::optional<std::string> additionalInfo;
    // What a crashed daemon kept with the link, until the link's session has taken it over.
    std::optional<VTNetRecoveryData> recovered;

  private:
    ~VTNetConnection();
    int referenceCount = 1;
};
