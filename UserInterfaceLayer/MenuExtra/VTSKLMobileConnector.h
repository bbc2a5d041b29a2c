#pragma once
// The menu-bar item's connector: a connect or disconnect is handed to the running main
// application over its control interface, or, without it, run here through the connection
// manager (device lock, ground initialisation, network information with the roaming warning,
// connect initialisation, connect) and followed through the connection's status listener.
#include "SerialClock/Timer.h"
#include "VTBundleTexts.h"
#include "VTGsmKit.h"
#include "VTNetWorker.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QCheckBox;
class VTConnection;
class VTConnectionManager;

class VTSKLMobileConnectorDelegate {
  public:
    virtual ~VTSKLMobileConnectorDelegate() = default;
    virtual void statusDidChange(const QString& text) = 0;
    virtual void statusDidChangeEx(const QString& text) = 0;
    virtual void operationProgress(float fraction) = 0;
    // 2 connect, 0 disconnect.
    virtual void operationDidStart(int operation) = 0;
    // 2 connected, 0 disconnected or cancelled.
    virtual void operationDidFinish(int result) = 0;
    virtual void operationDidFinishWithError(int code) = 0;
    virtual void sklOpen() = 0;
};

class VTSKLMobileConnector : public QObject {
    Q_OBJECT
  public:
    // The longest stage 4 waits for a device lock that another program holds.
    static constexpr qint64 kLockWaitBoundMs = 60000;

    // ownBundlePath: the menu-bar extra's bundle, for its texts and icon.
    VTSKLMobileConnector(VTSKLMobileConnectorDelegate* delegate, const QString& ownBundlePath);
    ~VTSKLMobileConnector() override;

    void initConnectionManagerForce(bool force);
    void process();
    void connect();
    void disconnect();
    bool update();
    bool isConnected();
    bool isBusy() const { return inProcess; }
    double getConnectionInterval();
    void setupPreferences();
    bool vtNetMgrValidate();
    void beginConnectionListener();
    void endConnectionListener();
    static float getProgressForOperation(int operation, float progress);
    // A bytes limit in megabytes as the 32-bit byte count handed to the connection: never
    // negative, never past the largest count.
    static uint32_t bytesLimitFor(int64_t megabytes);
    static uint32_t secondsFor(int64_t minutes);
    // The main application's bundle: where the finder knows it, else the one of the suite that
    // the menu-bar extra at ownBundlePath was installed with (beside the application bundle that
    // holds the extra, as in the build tree or a staged installation).
    static std::optional<QString> sklPathFor(const QString& ownBundlePath);
    // Sends the main application the one-way request when its control object appears within the
    // seconds and says it is ready for it.
    static bool invokeWhenReady(double seconds, const char* method);

    VTSKLMobileConnectorDelegate* delegate() const { return _delegate; }
    void setDelegate(VTSKLMobileConnectorDelegate* delegate) { _delegate = delegate; }
    bool hasConnectionManager() const { return connectionManager != nullptr; }
    int connectionState() const { return state; }
    // Whether this connector holds the device lock now.
    bool holdsDeviceLock() const { return locksHeld > 0; }

    // The GSM kit's events and the connection's status, as the listener functions pass them on.
    void gsmInitDeviceStatusChanged(int event, void* param);
    void gsmOperationStatusChangedWith(int event, void* const* params, int count);
    void gsmNetworkInfoStatusChangedWith(int event, void* const* params, int count);
    void statusChangedWith(uint32_t status, uint32_t extendedStatus);

    struct ListenerRecord;

  public slots:
    void _roamingHintDidEnd(QWidget* window, int returnCode, void* contextInfo);
    void _roamingHintChanged(QCheckBox* option, void* contextInfo);

  private slots:
    // The main application's distributed notifications, heard only from its bus name.
    void mainApplicationNotification(const QString& name, const QString& object);

  private:
    VTConnection* connection() const;
    QString ownText(const char* key) const { return ownTexts.localizedStringForKey(QString::fromLatin1(key)); }
    QString sklText(const char* key) const { return sklTexts.localizedStringForKey(QString::fromLatin1(key)); }
    void progress(int operation, float fraction);
    bool takeLock(double timeoutSeconds, bool flag);
    void releaseLock();
    void endInProcess();
    void followMainApplication(bool started);
    void connectionStartedBySKL() { followMainApplication(true); }
    void connectionStoppedBySKL() { followMainApplication(false); }

    void connectStage_Check_and_StartGroundInit();
    void _clearAfterGroundInit();
    void connectStage_StartGetNetworkInfo();
    void showRoamingHint();
    void connectStage_StartConnectInit();
    void connectInitFailed();
    void connectStage_StartConnection();
    void tryConnect();
    void connectFailed();
    void extStatusChangedWith(uint32_t pppStatus);

    VTConnectionManager* connectionManager = nullptr;
    int state = 0;
    VTGsmOperationHandle groundInitOperationID = nullptr;
    VTGsmOperationHandle connectInitOperationID = nullptr;
    VTGsmOperationHandle networkInfoOperationID = nullptr;
    std::unique_ptr<ListenerRecord> pListenerBase;
    bool inProcess = false;
    VTSKLMobileConnectorDelegate* _delegate;
    std::optional<QString> deviceName;
    std::optional<QString> sklPath;
    QString ownBundlePath;
    VTBundleTexts ownTexts;
    VTBundleTexts sklTexts;
    int locksHeld = 0;
    int connectAttempts = 0;
    qint64 lockWaitStartMs = 0;
    serialclock::Timer lockRetry;
    bool observing = false;
};
