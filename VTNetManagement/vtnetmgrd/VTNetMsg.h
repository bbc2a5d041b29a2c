#pragma once
// The message format between the network-manager daemon and its clients: the 20-byte
// header, the parameter records, the message types, parameter ids and return codes.
// Every field is written and read at its fixed offset in host byte order.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <sys/types.h>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

enum VTNetMessageTypes : uint16_t {
    VTNetMsgStartConnection = 1,
    VTNetMsgStopConnection = 2,
    VTNetMsgReply = 4,
    VTNetMsgConnectionStatus = 5,
    VTNetMsgGetStatistics = 6,
    VTNetMsgIsConnected = 7,
    VTNetMsgSetProperties = 8,
    VTNetMsgGetProperty = 9,
    VTNetMsgRegisterClient = 10,
    VTNetMsgClearStatistics = 11,
};

enum VTNetParams : uint32_t {
    VTNetParamPListFileName = 0,
    VTNetParamProviderName = 1,
    VTNetParamDeviceName = 2,
    VTNetParamAuthName = 3,
    VTNetParamAuthPassword = 4,
    VTNetParamDNSAddresses = 5,
    VTNetParamBaudrate = 6,
    VTNetParamDialNumber = 7,
    VTNetParamSessionGUID = 8,
    VTNetParamTimeLimit = 9,
    VTNetParamBytesLimit = 10,
    VTNetParamServiceID = 11,
    VTNetParamIdleTime = 12,
    VTNetParamRawData = 13,
    VTNetParamConnectScriptPath = 14,
    VTNetParamLoginSessionID = 16,
    VTNetParamSessionUserName = 17,
    VTNetParamUserUID = 18,
    VTNetParamIntervalStart = 19,
    VTNetParamIntervalEnd = 20,
    VTNetParamAdditionalInfo = 21,
    VTNetParamIdleReminderTime = 22,
    VTNetParamConnectionFlags = 24,
    VTNetParamMTU = 25,
    VTNetParamDeviceDescription = 26,
    // Property id only: which limit ended the service's last link (a `VTNetEndReason`).
    VTNetParamEndReason = 27,
    VTNetParamStatisticsOutFormat = 31,
};

// Why the daemon ended a link: one of its limits, or none (the link ended otherwise).
enum VTNetEndReason : uint32_t {
    VTNetEndNone = 0,
    VTNetEndBytesLimit = 1,
    VTNetEndTimeLimit = 2,
    VTNetEndIdleTime = 3,
};

enum VTNetReturnCodes : uint32_t {
    VTNetRetOK = 0,
    VTNetRetNoDeviceName = 2,
    VTNetRetServiceFailed = 3,
    VTNetRetConnectionCreateFailed = 4,
    VTNetRetStartFailed = 6,
    VTNetRetAlreadyConnected = 7,
    VTNetRetScheduleFailed = 8,
    VTNetRetStopFailed = 9,
    VTNetRetNoServiceOrDevice = 10,
    VTNetRetConnectionNotFound = 11,
    VTNetRetServerError = 12,
    VTNetRetNoSessionData = 13,
    VTNetRetNoServiceID = 14,
    VTNetRetPropertyNotSupported = 18,
    VTNetRetInvalidServiceID = 19,
    VTNetRetNoStatistics = 20,
    VTNetRetNotConnected = 21,
    VTNetRetMTUFailed = 22,
};

// Command-props bits of a request header.
constexpr uint16_t VTNetPropReplyWanted = 1;
constexpr uint16_t VTNetPropWaitForStatus = 2;

// The 20-byte message header.
struct VTNetMsg {
    static constexpr int HeaderSize = 20;
    static constexpr int OffCommandProps = 0;
    static constexpr int OffMessageType = 2;
    static constexpr int OffReturnCode = 4;
    static constexpr int OffValue1 = 8;
    static constexpr int OffValue2 = 12;
    static constexpr int OffPayloadLength = 16;

    uint16_t commandProps = 0;
    uint16_t messageType = 0;
    uint32_t returnCode = 0;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t payloadLength = 0;

    QByteArray encode() const;
    // Writes the 20 header bytes to `out`.
    void encodeInto(char* out) const;
    // Reads the header from the first 20 bytes of `bytes`; the caller guarantees there are 20.
    static VTNetMsg decode(const char* bytes);
    // Header followed by `payload` (payloadLength set from it), in one allocation.
    QByteArray withPayload(QByteArrayView payload) const;
};

// One parameter record: id, data length n, number, record size, n data bytes, 4 zero bytes.
class VTNetParam {
  public:
    static constexpr int HeadSize = 16;
    static constexpr int Overhead = 20;
    static constexpr int OffId = 0;
    static constexpr int OffDataLength = 4;
    static constexpr int OffNumber = 8;
    static constexpr int OffRecordSize = 12;

    VTNetParam() = default;
    // A record whose size field is 0 (as the daemon sends it) until setRecordSize is called.
    VTNetParam(uint32_t id, const QByteArray& data, uint32_t number);
    // Takes raw record bytes as they arrived; fields are read within what is there.
    static VTNetParam fromBytes(const QByteArray& bytes);

    bool isNull() const { return bytes_.isEmpty(); }
    uint32_t id() const { return field(OffId); }
    uint32_t dataLength() const { return field(OffDataLength); }
    uint32_t number() const { return field(OffNumber); }
    uint32_t recordSize() const { return field(OffRecordSize); }
    void setId(uint32_t id) { setField(OffId, id); }
    void setNumber(uint32_t number) { setField(OffNumber, number); }
    void setRecordSize(uint32_t size) { setField(OffRecordSize, size); }
    // The data bytes, never more than the record really holds.
    QByteArray data() const;
    const QByteArray& bytes() const { return bytes_; }

  private:
    uint32_t field(int offset) const;
    void setField(int offset, uint32_t value);
    QByteArray bytes_;
};

// Records of a request payload by id, the first record of an id counting. The walk stops at
// the first record whose head, size (below 20 or below n + 20) or end does not fit the payload.
std::map<uint32_t, VTNetParam> VTNetWalkParams(QByteArrayView payload);

// Items of a string-array text split at ",", ":" and ";" (runs count as one, no empty items);
// at most `count` items when count is above 0.
QList<QByteArray> VTNetSplitStringArray(const QByteArray& text, uint32_t count);

// Largest request payload either end accepts.
constexpr uint32_t VTNetMaxPayloadLength = 64 * 1024;

// The daemon's socket ("/var/run/vtnetmgr" on the system, under SKL_ROOT when that is set).
QByteArray VTNetMgrSocketPath();

// The account name of a user id, as record 17 carries it.
std::optional<std::string> VTNetAccountName(uid_t uid);
