#pragma once
// What the plug-in tests share: the daemon's snapshot replies for a device and a daemon that
// answers one request.
#include "ScriptedDaemon.h"
#include "VTNetIfSessionData.h"

#include <gtest/gtest.h>

#include <functional>

namespace plugintest {

inline QByteArray snapshotReply(const QByteArray& device, double start, double stop, uint64_t in, uint64_t out,
                                float speedIn, float speedOut) {
    VTNetIfSessionData r;
    r.setStartTime(start);
    r.setStopTime(stop);
    r.setTotalBytesIn(in);
    r.setTotalBytesOut(out);
    r.setSpeedIn(speedIn);
    r.setSpeedOut(speedOut);
    r.setPeakIn(speedIn * 2);
    r.setPeakOut(speedOut * 2);
    r.setDeviceName(device);
    r.setSessionId("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    return withRecord(header(4, 0), VTNetParam(13, r.toBytes(), 0));
}

// Runs `step` against a daemon that answers its one request with `reply`; the request's type.
inline uint16_t withDaemon(const QByteArray& reply, const std::function<void()>& step) {
    ScriptedDaemon daemon({reply});
    step();
    const QList<QByteArray> requests = daemon.requests();
    EXPECT_EQ(requests.size(), 1);
    return requests.isEmpty() ? 0 : VTNetMsg::decode(requests.front().constData()).messageType;
}

}  // namespace plugintest
