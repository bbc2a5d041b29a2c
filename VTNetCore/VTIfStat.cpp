/*
 * Turns interface or PPP counters into samples and folds later samples into an accumulator. Each
 * constructor ends in the one taking plain counters, which makes the first sample's bytes the
 * starting totals. operator+= then compares raw counters to get the bytes moved, and derives
 * speeds, peaks and averages from them. Samples must be added in clock order.
 */
#include "VTIfStat.h"

#include "RunLoop.h"
#include "VTRegistrationCore.h"

#include <ctime>

namespace {

// Keeps PPP link ids apart from kernel indexes: link 3 and interface 3 are different sources.
constexpr uint64_t kPppSourceBit = uint64_t(1) << 63;

// Bytes a counter moved on from `raw` to `newer` in `seconds`.
uint64_t advance(uint64_t raw, uint64_t newer, bool sameSource, bool narrow, double seconds) {
    if (!sameSource) return newer;  // a new counter: its bytes so far
    if (newer >= raw) return newer - raw;
    // From 4294967000 to 200 a wrap implies 200 + 296 = 496 bytes, which fits the default top rate
    // of 125000000 bytes per second over one second. From 1000 to 200 it implies 4294966496 bytes,
    // too many for ten seconds, so the counter was reset and 200 is returned.
    if (narrow && raw <= UINT32_MAX) {
        const uint64_t wrapped = newer + ((uint64_t(1) << 32) - raw);
        if (double(wrapped) <= VTIfStat::topRate * seconds) return wrapped;
    }
    return newer;  // a reset counter starts a new base
}

}  // namespace

double VTIfStat::topRate = 1e9 / 8;

double VTIfStat::clockNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

VTIfStat::VTIfStat(uint64_t bytesIn, uint64_t bytesOut, double time, unsigned bits, uint64_t sourceId)
    : firstTime(time),
      lastTime(time),
      totalIn(bytesIn),
      totalOut(bytesOut),
      rawIn(bytesIn),
      rawOut(bytesOut),
      counterBits(bits),
      source(sourceId) {
    clockTime = time;
}

VTIfStat::VTIfStat(const sc::InterfaceRecord* data) : VTIfStat(data, fnd::absoluteTimeGetCurrent()) {
    // Replaces the absolute time the delegated constructor stored, so that intervals between live
    // samples do not jump when the system clock is set.
    clockTime = clockNow();
}

VTIfStat::VTIfStat(const sc::InterfaceRecord* data, double time)
    : VTIfStat(data ? data->rxBytes : 0, data ? data->txBytes : 0, time, 64, data ? data->index : 0) {}

VTIfStat::VTIfStat(const sc::ppp_status* status, uint64_t sourceId)
    : VTIfStat(status, fnd::absoluteTimeGetCurrent(), sourceId) {
    clockTime = clockNow();
}

VTIfStat::VTIfStat(const sc::ppp_status* status, double time, uint64_t sourceId)
    : VTIfStat(status ? status->inBytes : 0, status ? status->outBytes : 0, time, 32, sourceId | kPppSourceBit) {}

VTIfStat& VTIfStat::operator+=(const VTIfStat& newer) {
    const double dt = newer.clockTime - clockTime;
    if (dt < 0) return *this;  // an older sample is ignored
    const bool sameSource = newer.source == source;
    const bool narrow = counterBits == 32 && newer.counterBits == 32;
    const uint64_t oldIn = totalIn, oldOut = totalOut;
    totalIn += advance(rawIn, newer.rawIn, sameSource, narrow, dt);
    totalOut += advance(rawOut, newer.rawOut, sameSource, narrow, dt);
    deltaIn = totalIn - oldIn;
    deltaOut = totalOut - oldOut;
    // Two samples at the same instant still add their bytes, but the speeds keep their previous
    // values to avoid dividing by zero.
    if (dt > 0) {
        speedIn = double(deltaIn) / dt;
        speedOut = double(deltaOut) / dt;
        if (speedIn > peakIn) peakIn = speedIn;
        if (speedOut > peakOut) peakOut = speedOut;
    }
    elapsed += dt;
    // The sums leave out the first sample's bytes, which were counted before elapsed began;
    // averaging totalIn instead would overstate the speed.
    sumIn += double(deltaIn);
    sumOut += double(deltaOut);
    averageSpeedIn = elapsed > 0 ? sumIn / elapsed : 0;
    averageSpeedOut = elapsed > 0 ? sumOut / elapsed : 0;
    // The newer raw values become the base of the next difference, even after a reset.
    rawIn = newer.rawIn;
    rawOut = newer.rawOut;
    lastTime = newer.lastTime;
    clockTime = newer.clockTime;
    source = newer.source;
    counterBits = newer.counterBits;
    return *this;
}

char* VTIfStat::getStringBPS(double value) {
    static const char* const units[4] = {"GB/s", "MB/s", "KB/s", "B/s"};
    return vtScaledText(value, kVTByteSteps, units);
}

char* VTIfStat::getStringBytes(double value) {
    static const char* const units[4] = {"GB", "MB", "KB", "B"};
    return vtScaledText(value, kVTByteSteps, units);
}
