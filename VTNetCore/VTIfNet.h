#pragma once
// One network interface of the machine, read from the interface container's dump: name,
// flags, IPv4 address, netmask and destination, media state, MTU and traffic samples.
// Its record is found again by kernel index whenever the container refreshes the dump.
#include "InterfaceList.h"

#include <net/if.h>
#include <cstdint>
#include <optional>
#include <string>

class VTIfStat;
class VTIfsNetContainer;

class VTIfNet {
  public:
    using StatisticsCallback = VTIfStat* (*)(VTIfsNetContainer* container, VTIfNet* interface);

    VTIfNet(const sc::InterfaceDump* dump, uint16_t position, StatisticsCallback callback,
            VTIfsNetContainer* container);
    VTIfNet(const VTIfNet&);             // refused
    VTIfNet& operator=(const VTIfNet&);  // refused
    virtual ~VTIfNet();

    virtual int32_t getIfStatus() const { return status; }
    virtual const char* getIfName() const { return name; }
    virtual double getStartupTime();
    virtual bool isActive();
    virtual VTIfStat* updateStat();  // new sample the caller deletes, or null
    virtual bool isPPPIf();

    void examineInterface();
    void lookForIPAddrs();
    void checkIfMediaStatus();
    int getIfCtrlSocket(ifreq* request);
    int getMTU();
    bool setMTU(int mtu);
    const char* getIfAddr() const;  // dotted text in a shared buffer, or null
    const char* getIfNetmask() const;
    const char* getIfDstAddr() const;
    static const char* getStrAddr(const in_addr* address);
    std::optional<std::string> getIfNameRef() const;
    void setIfName(const char* newName);
    VTIfStat* buildIfStat();
    void fireIfUpdate(const sc::InterfaceDump* dump);

    uint16_t getKernelIndex() const { return kernelIndex; }
    uint16_t getPosition() const { return position; }
    unsigned getFlags() const;
    bool isUp() const { return up != 0; }
    bool isMediaActive() const { return mediaActive != 0; }
    const sc::InterfaceRecord* getRecord() const { return record; }

  protected:
    int32_t status = 0;
    uint32_t mediaActive = 0;
    char* name = nullptr;
    int32_t up = 0;
    uint16_t kernelIndex = 0;
    uint16_t position = 0;
    const in_addr* address = nullptr;
    const in_addr* destination = nullptr;
    const in_addr* netmask = nullptr;
    const sc::InterfaceRecord* record = nullptr;
    const sc::InterfaceDump* dump = nullptr;
    StatisticsCallback statisticsCallback = nullptr;
    double startTime = 0;
    VTIfsNetContainer* container = nullptr;

    VTIfNet() = default;  // an interface not tied to a dump (VTPPPIfNet by device name)
};
