#pragma once
// Finds the present devices of the registered matching dictionaries: one device (the first) per
// dictionary whose device id ("idVT") is 1 or more.
#include "IOKit.h"
#include "VTIODevice.h"

#include <vector>

class VTDeviceFinder {
  public:
    static VTDeviceFinder& defaultFinder();
    static iokit::MatchingDictionary makeMatchDictWithVendorID(int32_t vendor, int32_t product, int32_t vtId);

    void addMatchWithVendorID(int32_t vendor, int32_t product, int32_t vtId);
    void addMatchWithName(const QString& name);
    void find();
    int count() const { return static_cast<int>(_devicesArr.size()); }
    // Null outside 0 .. count() - 1.
    const VTIODevice* foundDeviceAtIndex(int index) const;
    const iokit::MatchingDictionary* foundDeviceDictAtIndex(int index) const;

  private:
    std::vector<VTIODevice> _devicesArr;
    std::vector<iokit::MatchingDictionary> _devicesArr_matchingDict;
    std::vector<iokit::MatchingDictionary> _matchingDicts;
};
