#pragma once
// The supported-device table: one row per modem model, matched by USB, PC Card or PCI ids, read
// in order up to the terminator (the first row whose device id is negative).
#include <cstdint>

struct DevPropertyMatch {
    int32_t deviceID;      // the suite's device identifier, 0 for none, negative ends the table
    uint32_t vendorID;     // USB vendor, PC Card manufacturer or PCI vendor id
    uint32_t productID;    // USB product, PC Card card or PCI device id
    uint32_t settleDelay;  // seconds between arrival and report
    const char* name;
    const char* ioClass;  // "IOUSBDevice", "IOPCCard16Device" or "IOPCIDevice"
};

// The 49 rows and the terminator.
extern const DevPropertyMatch kSupportedDevices[];
