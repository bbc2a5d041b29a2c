#pragma once
// The connection of one connection profile as the user-interface programs see it: the daemon's
// start, stop, is-connected, property and set-properties requests through the client framework,
// and the device operations of the GSM device kit for the profile's device.
#include "VTGsmKit.h"
#include "VTNetWorker.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class VTSKLProfile;
namespace sc {
class NetworkConnection;
}

class VTConnection {
  public:
    // Takes over the profile handle; the destructor closes it.
    explicit VTConnection(VTSKLProfile& profile);
    ~VTConnection();
    VTConnection(const VTConnection&) = delete;
    VTConnection& operator=(const VTConnection&) = delete;

    int isConnected();
    bool isConnectable();
    bool connect2();
    bool disconnect();
    // The live session's identifier, or none.
    std::optional<QString> getSessionGUID();
    std::optional<QString> getLastSessionGUID() const;
    // Which of the daemon's limits ended the last link (a `VTNetEndReason`), 0 for none or unknown.
    uint32_t getEndReason();
    bool updateSrv();
    int updateClient() { return 0; }

    uint32_t setBytesLimit(uint32_t bytes) { return bytesLimit_ = bytes; }
    uint32_t setTimeLimit(uint32_t seconds) { return timeLimit_ = seconds; }
    uint32_t setIdleTime(uint32_t seconds) { return idleTime_ = seconds; }
    uint32_t setIdleReminderTime(uint32_t seconds) { return idleReminderTime_ = seconds; }
    int getErrorCode() const { return errorCode_; }
    std::optional<QString> getDeviceName() const;
    QString copyConnectionTags(bool* hasImsi) const;

    // Pointer-sized, as the framework hands it out.
    sc::NetworkConnection* addConnectionStatusListener(VTNetBaseListener* listener);
    void removeConnectionStatusListener();

    int startConnectInit(VTGsmStatusCallback callback, void* context);
    int startGetNetworkInfo(VTGsmStatusCallback callback, void* context);
    int startGroundInit(VTGsmStatusCallback callback, void* context);
    void continueGroundInit();
    bool terminateOperation(VTGsmOperationHandle operation);
    bool isAcquiredGsmLock();
    bool acquireGsmLock(double timeoutSeconds, bool flag);
    bool unlockGsmLock();

    bool operator==(const VTConnection&) const { return true; }

  private:
    // The device name, or "" when the profile has none.
    QString deviceName() const;
    // The profile's limit when above 0, else the fallback.
    uint32_t timeLimitToSend() const;
    uint32_t bytesLimitToSend() const;
    uint32_t idleTimeToSend() const;
    void replaceServiceId(char* returned);

    VTSKLProfile* profile_;
    char* serviceId_ = nullptr;
    QByteArray lastServiceId_;  // the last service the daemon named
    sc::NetworkConnection* statusListener_ = nullptr;
    int state_ = 0;
    uint32_t bytesLimit_ = 0;
    uint32_t timeLimit_ = 0;
    uint32_t idleTime_ = 0;
    uint32_t idleReminderTime_ = 0;
    int errorCode_ = 0;
    std::optional<QString> connectScriptPath_;
};
