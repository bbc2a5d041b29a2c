#pragma once
// One traffic sample of an interface, and the accumulator the daemon adds later samples to.
// Counters are 64-bit. A 32-bit source (the PPP controller's status record) that goes
// backwards has wrapped when the bytes that implies could pass at the link's top rate; else,
// like a sample of another source (the interface was re-created) or a 64-bit counter that
// goes backwards, it was reset and starts a new base. Speeds count on the monotonic clock.
#include "InterfaceList.h"
#include "PppMessages.h"

#include <cstdint>

class VTIfStat {
  public:
    explicit VTIfStat(const sc::InterfaceRecord* data);
    VTIfStat(const sc::InterfaceRecord* data, double time);
    explicit VTIfStat(const sc::ppp_status* status, uint64_t source = 0);
    VTIfStat(const sc::ppp_status* status, double time, uint64_t source = 0);
    // A sample of plain counters; counterBits is 32 or 64.
    VTIfStat(uint64_t bytesIn, uint64_t bytesOut, double time, unsigned counterBits, uint64_t source);

    VTIfStat& operator+=(const VTIfStat& newer);

    // Seconds of the monotonic clock, on which speeds, idle times and time limits count.
    static double clockNow();

    // Bytes per second no link passes: a 32-bit wrap that implies more was a reset (1 Gbit/s).
    static double topRate;

    // New 20-byte texts (vtFree them): "1.5KB/s", "3.00GB" ...
    static char* getStringBPS(double value);
    static char* getStringBytes(double value);

    double firstTime = 0;
    double lastTime = 0;
    double clockTime = 0;  // monotonic seconds of the last sample; samples of given times use those
    uint64_t totalIn = 0;
    uint64_t totalOut = 0;
    uint64_t rawIn = 0;
    uint64_t rawOut = 0;
    uint64_t deltaIn = 0;
    uint64_t deltaOut = 0;
    double peakIn = 0;
    double peakOut = 0;
    double speedIn = 0;
    double speedOut = 0;
    double averageSpeedIn = 0;
    double averageSpeedOut = 0;
    double elapsed = 0;
    double sumIn = 0;
    double sumOut = 0;
    unsigned counterBits = 64;  // width of the source's counters
    uint64_t source = 0;        // which counter: kernel index, or a PPP link id with bit 63 set
};
