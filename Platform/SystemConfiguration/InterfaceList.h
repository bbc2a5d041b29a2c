#pragma once
// The kernel's interface list with addresses and traffic counters, read in one netlink dump
// (RTM_GETLINK + RTM_GETADDR). It stands where a BSD system has its route dump.
#include <netinet/in.h>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sc {

struct InterfaceAddress {
    in_addr local{};  // the interface address
    in_addr netmask{};
    std::optional<in_addr> destination;  // broadcast, or the peer of a point-to-point link
};

struct InterfaceRecord {
    std::string name;
    unsigned index = 0;  // kernel index
    unsigned flags = 0;  // IFF_* including IFF_LOWER_UP
    unsigned type = 0;   // ARPHRD_*
    uint64_t rxBytes = 0, rxPackets = 0, rxErrors = 0;
    uint64_t txBytes = 0, txPackets = 0, txErrors = 0;
    std::vector<InterfaceAddress> addresses;  // IPv4 only, in the kernel's order
};

class InterfaceDump {
  public:
    // Reads the list; false (errno kept) when netlink fails.
    bool fetch();
    const std::vector<InterfaceRecord>& records() const { return records_; }
    const InterfaceRecord* byIndex(unsigned index) const;
    const InterfaceRecord* byName(const std::string& name) const;
    uint64_t generation() const { return generation_; }  // grows on every fetch
  private:
    std::vector<InterfaceRecord> records_;
    uint64_t generation_ = 0;
};

// The record of one interface, with its byte and packet counters.
std::optional<InterfaceRecord> readInterfaceCounters(const std::string& name);

}  // namespace sc
