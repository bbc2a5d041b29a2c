/*
 * Gives typed access to one flat byte array, so that loading or saving a row is a plain copy with
 * no conversion per field. Number accessors go through get and put, narrow strings through text
 * and setText, and wide strings, held as 50 units of 4 bytes, through wide and setWide. None of
 * these helpers checks its offset, so the Off and Len constants alone keep accesses inside the 656
 * bytes.
 */
#pragma once
// The 656-byte session statistics row: the same bytes in the daemon's memory, on the socket,
// in the client's readers and in the statistics storage. Fields live at fixed offsets.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <cstring>

class VTNetIfSessionData {
  public:
    // The last field starts at 652 and takes 4 bytes, so the layout ends exactly here; a changed
    // offset would misread rows written with the old layout.
    static constexpr int Size = 656;

    static constexpr int OffStartTime = 0;
    static constexpr int OffStopTime = 8;
    static constexpr int OffHash = 16;
    // Starts at 20, which is not a multiple of 8, so this 64-bit field can't be read through a
    // cast pointer; the byte copies in get and put make the packed layout work.
    static constexpr int OffTotalBytesIn = 20;
    static constexpr int OffTotalBytesOut = 28;
    static constexpr int OffSpeedIn = 36;
    static constexpr int OffSpeedOut = 40;
    static constexpr int OffPeakIn = 44;
    static constexpr int OffPeakOut = 48;
    static constexpr int OffAverageSpeedIn = 52;
    static constexpr int OffAverageSpeedOut = 56;
    static constexpr int OffInterfaceName = 60;
    static constexpr int LenInterfaceName = 10;
    static constexpr int OffDeviceName = 70;
    static constexpr int LenDeviceName = 50;
    static constexpr int OffInterfaceDescription = 120;
    static constexpr int OffSessionId = 320;
    // Holds 36 characters and a NUL. The field ends at 357, and bytes 357 to 359 stay unused
    // before the next one at 360.
    static constexpr int LenSessionId = 37;
    static constexpr int OffConnectionTypeDescription = 360;
    // Counts units, not bytes, and includes the terminator: setters keep at most 49 characters.
    static constexpr int WideChars = 50;
    static constexpr int OffAdditionalInfo = 560;
    static constexpr int LenAdditionalInfo = 50;
    static constexpr int OffIpAddress = 610;
    // Fits the longest dotted IPv4 text, 15 characters, and its NUL; the field ends at 626,
    // leaving 2 unused bytes before 628.
    static constexpr int LenIpAddress = 16;
    static constexpr int OffProfileId = 628;
    static constexpr int OffInterfaceKind = 632;
    // This field and the length after it have getters but no setters here, so they hold zero or
    // what fromBytes loaded.
    static constexpr int OffPrefsSnapshot = 636;
    static constexpr int OffPrefsSnapshotLength = 640;
    static constexpr int OffTimeLimit = 644;
    static constexpr int OffBytesLimit = 648;
    static constexpr int OffReserved = 652;

    // Zeroed so that unset numbers read as 0, unset texts as empty, and the unused bytes are the
    // same in each new row.
    VTNetIfSessionData() { bytes_.fill(0); }
    // The first 656 bytes of `bytes`; missing bytes read as zero.
    static VTNetIfSessionData fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    double startTime() const { return get<double>(OffStartTime); }
    double stopTime() const { return get<double>(OffStopTime); }
    uint32_t hash() const { return get<uint32_t>(OffHash); }
    uint64_t totalBytesIn() const { return get<uint64_t>(OffTotalBytesIn); }
    uint64_t totalBytesOut() const { return get<uint64_t>(OffTotalBytesOut); }
    float speedIn() const { return get<float>(OffSpeedIn); }
    float speedOut() const { return get<float>(OffSpeedOut); }
    float peakIn() const { return get<float>(OffPeakIn); }
    float peakOut() const { return get<float>(OffPeakOut); }
    float averageSpeedIn() const { return get<float>(OffAverageSpeedIn); }
    float averageSpeedOut() const { return get<float>(OffAverageSpeedOut); }
    QByteArray interfaceName() const { return text(OffInterfaceName, LenInterfaceName); }
    QByteArray deviceName() const { return text(OffDeviceName, LenDeviceName); }
    QString interfaceDescription() const { return wide(OffInterfaceDescription); }
    QByteArray sessionId() const { return text(OffSessionId, LenSessionId); }
    QString connectionTypeDescription() const { return wide(OffConnectionTypeDescription); }
    QByteArray additionalInfo() const { return text(OffAdditionalInfo, LenAdditionalInfo); }
    QByteArray ipAddress() const { return text(OffIpAddress, LenIpAddress); }
    uint32_t profileId() const { return get<uint32_t>(OffProfileId); }
    uint32_t interfaceKind() const { return get<uint32_t>(OffInterfaceKind); }
    uint32_t prefsSnapshot() const { return get<uint32_t>(OffPrefsSnapshot); }
    int32_t prefsSnapshotLength() const { return get<int32_t>(OffPrefsSnapshotLength); }
    uint32_t timeLimit() const { return get<uint32_t>(OffTimeLimit); }
    uint32_t bytesLimit() const { return get<uint32_t>(OffBytesLimit); }

    void setStartTime(double v) { put(OffStartTime, v); }
    void setStopTime(double v) { put(OffStopTime, v); }
    void setHash(uint32_t v) { put(OffHash, v); }
    void setTotalBytesIn(uint64_t v) { put(OffTotalBytesIn, v); }
    void setTotalBytesOut(uint64_t v) { put(OffTotalBytesOut, v); }
    void setSpeedIn(float v) { put(OffSpeedIn, v); }
    void setSpeedOut(float v) { put(OffSpeedOut, v); }
    void setPeakIn(float v) { put(OffPeakIn, v); }
    void setPeakOut(float v) { put(OffPeakOut, v); }
    void setAverageSpeedIn(float v) { put(OffAverageSpeedIn, v); }
    void setAverageSpeedOut(float v) { put(OffAverageSpeedOut, v); }
    // Texts are cut so that a NUL always ends them; the rest of the field is cleared.
    void setInterfaceName(const QByteArray& v) { setText(OffInterfaceName, LenInterfaceName, v); }
    void setDeviceName(const QByteArray& v) { setText(OffDeviceName, LenDeviceName, v); }
    void setInterfaceDescription(const QString& v) { setWide(OffInterfaceDescription, v); }
    void setSessionId(const QByteArray& v) { setText(OffSessionId, LenSessionId, v); }
    void setConnectionTypeDescription(const QString& v) { setWide(OffConnectionTypeDescription, v); }
    void setAdditionalInfo(const QByteArray& v) { setText(OffAdditionalInfo, LenAdditionalInfo, v); }
    void setIpAddress(const QByteArray& v) { setText(OffIpAddress, LenIpAddress, v); }
    void setProfileId(uint32_t v) { put(OffProfileId, v); }
    void setInterfaceKind(uint32_t v) { put(OffInterfaceKind, v); }
    void setTimeLimit(uint32_t v) { put(OffTimeLimit, v); }
    void setBytesLimit(uint32_t v) { put(OffBytesLimit, v); }

    // A wide field as the storage keeps it: the raw bytes of its characters, 4 each, without
    // the terminator; set from such bytes (cut to 49 characters).
    QByteArray wideBytes(int offset) const;
    void setWideBytes(int offset, const QByteArray& bytes);

  private:
    // T must be trivially copyable and exactly as wide as the field: reading a 4-byte field as a
    // 64-bit number would take in its neighbour.
    template <typename T>
    T get(int offset) const {
        T v;
        std::memcpy(&v, bytes_.data() + offset, sizeof v);
        return v;
    }
    // In the number setters the type is deduced from the argument, so the parameter's type decides
    // how many bytes are written: a double passed for a float field would overwrite the next 4
    // bytes.
    template <typename T>
    void put(int offset, T value) {
        std::memcpy(bytes_.data() + offset, &value, sizeof value);
    }
    QByteArray text(int offset, int length) const;
    void setText(int offset, int length, const QByteArray& value);
    QString wide(int offset) const;
    void setWide(int offset, const QString& value);

    std::array<char, Size> bytes_;
};
