/*
 * Prepares what the plug-ins need around a statistics query: the device name and tags filter to
 * ask with, and the display texts made from the snapshot that comes back.
 */
#include "VTSKLStatisticsTexts.h"

#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTNetStatistic.h"
#include "VTNetWorker.h"

VTSKLSessionTexts VTSKLSessionTexts::fromSnapshot(const QByteArray* snapshot) {
    const uint64_t out = readTotalOut(snapshot);
    const uint64_t in = readTotalIn(snapshot);
    // The total is summed from the exact byte counts, not from the two rounded texts, so it can
    // differ slightly from what those seem to add up to.
    return {copyReadableTimeIntervalString(readStopSessionTime(snapshot) - readStartSessionTime(snapshot)),
            copyReadableBytesString(double(out)), copyReadableBytesString(double(in)),
            copyReadableBytesString(double(out + in))};
}

std::optional<VTSKLConnectionDevice> VTSKLConnectionDevice::current() {
    VTConnectionManager* manager = VTConnectionManager::getInstance(0);
    VTConnection* connection = manager ? manager->getConnection() : nullptr;
    if (!connection) return std::nullopt;
    VTSKLConnectionDevice device;
    device.deviceName = connection->getDeviceName();
    bool hasImsi = false;
    const QString tags = connection->copyConnectionTags(&hasImsi);
    // Without an IMSI the filter stays unset, and filter() then returns null instead of an empty
    // text.
    if (hasImsi) device.tagsFilter = tags.toUtf8();
    return device;
}
