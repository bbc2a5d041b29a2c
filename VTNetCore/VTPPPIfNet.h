#pragma once
// The interface of a point-to-point link. Its status, connection time and traffic come from the
// PPP controller over the controller socket instead of the kernel's counters.
#include "VTIfNet.h"

#include <optional>
#include <string>

class VTPPPIfNet : public VTIfNet {
  public:
    VTPPPIfNet(int socket, const sc::InterfaceDump* dump, uint16_t position, StatisticsCallback callback,
               VTIfsNetContainer* container);
    VTPPPIfNet(int socket, const char* deviceName);
    VTPPPIfNet(const VTPPPIfNet&);             // refused
    VTPPPIfNet& operator=(const VTPPPIfNet&);  // refused
    ~VTPPPIfNet() override;

    double getStartupTime() override;
    bool isActive() override;
    VTIfStat* updateStat() override;
    bool isPPPIf() override { return true; }

    void setPPPDeviceName(const char* deviceName);
    std::optional<std::string> copyPPPDeviceNameRef() const;
    const char* getPPPDeviceName() const { return pppDeviceName; }
    void setServiceID(const std::string& serviceId);
    const char* getServiceID() const { return serviceId; }
    // Sends one message and waits for the reply, at most 5 s: its data (vtFree it; length set) or null.
    void* sendMessageAndWait(const void* message, uint32_t& length);
    int64_t getLinkID(int type);  // type 13 by service id, 14 by interface name; -1 on failure
    double getElapsedTime() const { return elapsedSeconds; }
    uint32_t getRemainingTime() const { return remainingSeconds; }

  private:
    int controllerSocket = -1;
    char* pppDeviceName = nullptr;
    uint32_t elapsedSeconds = 0;
    uint32_t remainingSeconds = 0;
    char* serviceId = nullptr;
};
