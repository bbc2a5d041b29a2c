#pragma once
// What the daemon keeps with a running link at the PPP controller, so that a daemon restarted
// after a crash takes the link over with its limits and goes on with its stored session: the
// limits and flags, the session id, what the limits are judged against (the idle time too), and
// how far the session's traffic is stored.
#include "PropertyList.h"

#include <cstdint>
#include <optional>
#include <string>

struct VTNetRecoveryData {
    uint16_t flagsWord = 0;
    uint32_t bytesLimit = 0;
    double timeLimit = 0;
    double idleTime = 0;
    std::string sessionId;
    double limitStartTime = 0;  // absolute time the time limit counts from
    uint64_t limitBytesIn = 0;  // the counters when the byte limit was set
    uint64_t limitBytesOut = 0;
    uint32_t storeCount = 0;     // slices stored; with none the first slice reaches back to the start
    double storedUntil = 0;      // absolute time of the last stored slice's end
    uint64_t storedBytesIn = 0;  // the interface's counters there
    uint64_t storedBytesOut = 0;
    double idleSince = 0;      // absolute time of the last traffic seen; 0: none seen yet
    uint64_t idleBytesIn = 0;  // the interface's raw counters then
    uint64_t idleBytesOut = 0;

    fnd::PlistValue toPlist() const;
    // None for data without a session id.
    static std::optional<VTNetRecoveryData> fromPlist(const fnd::PlistValue& data);
};
