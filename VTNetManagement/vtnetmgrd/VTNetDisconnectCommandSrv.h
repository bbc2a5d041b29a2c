#pragma once
// The stop request: the system connection of a service (given, or the device's) is stopped
// for all of its clients.
#include "VTNetAbstractCommandSrv.h"

#include <optional>
#include <string>
#include <utility>

namespace sc { class NetworkConnection; }

class VTNetDisconnectCommandSrv : public VTNetAbstractCommandSrv {
public:
    using StatusCallback = void (*)(sc::NetworkConnection&, int status, void* info);
    using Names = std::pair<std::optional<std::string>, std::optional<std::string>>;  // device name, service id

    VTNetDisconnectCommandSrv(void* manager, StatusCallback callback) : manager_(manager), callback_(callback) {}
    int addParam(void* client) override;
    int exec() override;
    // A new pair (device name, service id); the caller deletes it.
    void* getReturnValue() override { return new Names(deviceName_, serviceId_); }
    const std::optional<std::string>& serviceId() const { return serviceId_; }

private:
    std::optional<std::string> deviceName_;
    std::optional<std::string> serviceId_;
    void* manager_;
    StatusCallback callback_;
};
