#pragma once
// The descriptor of one supported device: its matching dictionary and the callout path of a
// present device; and the walks over the supported-device table.
#include "DevPropertyMatch.h"
#include "IOKit.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class VTDeviceGen {
  public:
    explicit VTDeviceGen(const DevPropertyMatch& row);
    virtual ~VTDeviceGen() = default;

    // Nullopt for a class that is none of the three: such a row never matches.
    virtual std::optional<iokit::MatchingDictionary> getMatchingDict() const;
    const QString& getIOClassname() const { return ioClass; }
    // The callout path of a present device of this descriptor that contains the pattern (any case).
    std::optional<QString> getDeviceBSDPathWithPattern(const QString& pattern) const;
    // "MODEM" first, else "control".
    std::optional<QString> getDeviceBSDPath() const;

    int32_t deviceID;
    uint32_t vendorID;
    uint32_t productID;
    uint32_t settleDelay;
    QString name;
    std::optional<QString> registryName;  // of the device last attached, for logs
    QString ioClass;
};

using VTDeviceList = std::vector<std::unique_ptr<VTDeviceGen>>;

// Appends one descriptor per row of the table, up to its terminator.
bool getDeviceListFromArray(VTDeviceList& list, const DevPropertyMatch* table = kSupportedDevices);
// Prints the device report of every present device of the table.
void showKnownConnectedDevices(const DevPropertyMatch* table = kSupportedDevices);
// The hint ("%d%@": device id and callout path) of the first present device of the table, after
// printing its report.
std::optional<QString> showFirstConnectedDevice(const DevPropertyMatch* table = kSupportedDevices);
std::optional<QString> showFirstConnectedDeviceWithPattern(const QString& pattern,
                                                           const DevPropertyMatch* table = kSupportedDevices);
