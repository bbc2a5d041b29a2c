#pragma once
// Collects the accepted port records by port type and picks the modem port: the control
// port (type 5) when there is no type 1, otherwise the first of types 1, 2, 3, 4; within
// a type the record stored last (the highest system index).
#include "VTSerialPortInfo.h"

#include <map>
#include <memory>

class VTSerialPortManager {
  public:
    VTSerialPortManager() = default;

    // Replaces a record of the same type.
    void appendSerialInfo(std::shared_ptr<VTSerialPortInfo> info);
    // The ranking happens when the best port is read.
    void sortByPriority() {}
    std::shared_ptr<VTSerialPortInfo> getPortWithHighestPriority() const;

    std::map<int32_t, std::shared_ptr<VTSerialPortInfo>> serialportInfos;
};
