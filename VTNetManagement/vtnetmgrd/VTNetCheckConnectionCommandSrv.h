#pragma once
// The is-connected request: the records it names a link by, and the check whether the
// daemon's connection of a service has its session open.
#include "VTNetAbstractCommandSrv.h"

#include <optional>
#include <string>

class VTSessionsManager;
class VTIfSession;

class VTNetReadParamsCommandSrv : public VTNetAbstractCommandSrv {
  public:
    int exec() override;
    void* getReturnValue() override { return nullptr; }
    const std::optional<std::string>& getServiceId() const { return serviceId_; }
    const std::optional<std::string>& getDeviceName() const { return deviceName_; }

  private:
    std::optional<std::string> serviceId_;
    std::optional<std::string> deviceName_;
};

class VTNetCheckConnectionCommandSrv : public VTNetAbstractCommandSrv {
  public:
    explicit VTNetCheckConnectionCommandSrv(VTSessionsManager* manager) : manager_(manager) {}
    // Takes the NUL-terminated service id.
    int addParam(void* serviceId) override;
    // 0 with the session open, 21 without one, 19 without a service id.
    int exec() override;
    void* getReturnValue() override { return session_; }

  private:
    VTSessionsManager* manager_;
    std::string serviceId_;
    VTIfSession* session_ = nullptr;
};
