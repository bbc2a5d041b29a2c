// A session row from the socket or the statistics storage: any bytes read as a row, every field
// reads within it, and texts written back through the setters read back the same (cut to fit).
#include "VTNetIfSessionData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const VTNetIfSessionData row = VTNetIfSessionData::fromBytes(input);
    QByteArray expected = input.left(VTNetIfSessionData::Size);
    expected.append(VTNetIfSessionData::Size - expected.size(), '\0');
    if (row.toBytes() != expected) __builtin_trap();

    (void)row.startTime(), (void)row.stopTime(), (void)row.hash(), (void)row.totalBytesIn(), (void)row.totalBytesOut();
    (void)row.speedIn(), (void)row.speedOut(), (void)row.peakIn(), (void)row.peakOut();
    (void)row.averageSpeedIn(), (void)row.averageSpeedOut(), (void)row.profileId(), (void)row.interfaceKind();
    (void)row.prefsSnapshot(), (void)row.prefsSnapshotLength(), (void)row.timeLimit(), (void)row.bytesLimit();

    VTNetIfSessionData copy;
    copy.setInterfaceName(row.interfaceName());
    copy.setDeviceName(row.deviceName());
    copy.setSessionId(row.sessionId());
    copy.setAdditionalInfo(row.additionalInfo());
    copy.setIpAddress(row.ipAddress());
    copy.setInterfaceDescription(row.interfaceDescription());
    copy.setConnectionTypeDescription(row.connectionTypeDescription());
    // A text that fills its field reads whole; written back it keeps room for the NUL.
    if (copy.interfaceName() != row.interfaceName().left(VTNetIfSessionData::LenInterfaceName - 1) ||
        copy.deviceName() != row.deviceName().left(VTNetIfSessionData::LenDeviceName - 1) ||
        copy.sessionId() != row.sessionId().left(VTNetIfSessionData::LenSessionId - 1) ||
        copy.additionalInfo() != row.additionalInfo().left(VTNetIfSessionData::LenAdditionalInfo - 1) ||
        copy.ipAddress() != row.ipAddress().left(VTNetIfSessionData::LenIpAddress - 1))
        __builtin_trap();
    // Wide texts that are valid code points survive a rewrite unchanged.
    const QString description = copy.interfaceDescription();
    copy.setInterfaceDescription(description);
    if (copy.interfaceDescription() != description) __builtin_trap();

    // The same input as the outside texts a setter cuts to its field.
    VTNetIfSessionData cut;
    cut.setInterfaceName(input);
    if (cut.interfaceName().size() >= VTNetIfSessionData::LenInterfaceName || !input.startsWith(cut.interfaceName()))
        __builtin_trap();
    cut.setConnectionTypeDescription(QString::fromUtf8(input));
    if (cut.connectionTypeDescription().size() > 2 * (VTNetIfSessionData::WideChars - 1)) __builtin_trap();
    return 0;
}
