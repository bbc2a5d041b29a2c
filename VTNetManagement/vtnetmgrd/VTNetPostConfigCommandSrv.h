#pragma once
// What the daemon does once a connection it started is up: publish the client's DNS servers
// when the system has none, then set the interface's MTU.
#include "VTNetAbstractCommandSrv.h"

#include <optional>
#include <string>
#include <vector>

class VTNetSetupDNSCommandSrv : public VTNetAbstractCommandSrv {
  public:
    explicit VTNetSetupDNSCommandSrv(const std::string& serviceId) : serviceId_(serviceId) {}
    int addParam(void* client) override;  // keeps record 5 of the start request
    int exec() override;
    void* getReturnValue() override { return nullptr; }

  private:
    std::string serviceId_;
    std::optional<std::vector<std::string>> addresses_;
};

class VTNetInterfaceTuneCommandSrv : public VTNetAbstractCommandSrv {
  public:
    explicit VTNetInterfaceTuneCommandSrv(const std::string& serviceId) : serviceId_(serviceId) {}
    int addParam(void* client) override;  // keeps record 25 of the start request
    int exec() override;
    void* getReturnValue() override { return nullptr; }

  private:
    std::string serviceId_;
    std::optional<int32_t> mtu_;
};

class VTNetPostConfigCommandSrv : public VTNetAbstractCommandSrv {
  public:
    explicit VTNetPostConfigCommandSrv(const std::string& serviceId) : dns_(serviceId), tune_(serviceId) {}
    int addParam(void* client) override;
    // The DNS step's result when it is not 0, else the MTU step's.
    int exec() override;
    void* getReturnValue() override { return nullptr; }

  private:
    VTNetSetupDNSCommandSrv dns_;
    VTNetInterfaceTuneCommandSrv tune_;
};
