#pragma once
// The one object that runs the main application: start-up, the application state, the update
// cycle over the connection manager and the GSM device kit, the connection road, the status
// relay between the plug-ins and the menus, quitting, sleep, the windows it opens and the
// configurator run. Other programs reach it through its control interface on the session bus.
#include "VTGsmKit.h"
#include "VTNetWorker.h"
#include "VTSKLAbstractPlugin.h"
#include "VTSKLSurfacesHost.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
namespace iokit {
class SystemPower;
}
class VTConnection;
class VTConnectionManager;
class VTDeviceManager;
class VTDockIconManager;
class VTLoginSession;
class VTSKLController;
class VTSKLControlConnection;
class VTSKLIdleReminder;
class VTSKLPluginLocator;
class VTSKLPluginsContainerManager;
class VTSoftwareUpdater;

namespace serialclock {
class Timer;
}

// The operations whose start and end the plug-ins, the menus and the manager tell each other.
enum VTSKLStatusType : unsigned {
    VTSKLProfileChange = 1,
    VTSKLNetworkInformation = 3,
    VTSKLConnect = 4,
    VTSKLDisconnect = 5,
    VTSKLTerminate = 6,
    VTSKLGroundInitialization = 7,
};

class VTSKLManager : public QObject, public VTSKLCommProtocol, public VTSKLSurfacesHost {
    Q_OBJECT
  public:
    // Application states.
    enum {
        Connected = 1,
        Idle = 2,
        ProfileChange = 3,
        Connecting = 4,
        Disconnecting = 5,
        GroundInit = 6,
        ConnectInit = 8
    };
    // Answers of terminate: cancel, now, later.
    enum TerminateReply { TerminateCancel = 0, TerminateNow = 1, TerminateLater = 2 };

    // The process's manager, made on first call with its control interface registered; null when
    // the interface's name is taken (the next call tries again).
    static VTSKLManager* getInstance();
    VTSKLManager();
    ~VTSKLManager() override;
    // Registers the control interface on the session bus; false when the name is taken.
    bool registerControlInterface();

    bool initApp(VTSKLController* controller);
    void postInitForPlugins();
    void statusWillChange(unsigned type, QObject* sender) override;
    void statusDidChange(unsigned type, QObject* sender) override;
    void updateApp() override;
    void setupPreferences();
    void reset();
    void goToState(int newState) override { state = newState; }
    int currentState() const { return state; }
    int getAppState() override { return state; }
    int getAppType();
    QString getAppVersion() const;
    VTConnectionManager* connectionManager() const { return connectionMgr; }
    const QStringList& connectableProfiles() const { return connectableProfileNames; }
    bool isPluginsSwitchAllowed() override;
    bool isReachable() const { return reachable; }
    bool isInitialized() const { return initialized; }
    void setupPostConnectSelector(const QByteArray& selector) { postConnectSel = selector; }
    const QByteArray& postUpdateSelector() const { return postUpdateSel; }
    const QByteArray& postConnectSelector() const { return postConnectSel; }
    bool isAutoConnect() const { return autoConnect; }
    VTSKLController* controller() const;
    VTSKLPluginLocator* pluginsLocator() const { return locator.get(); }

    // Ground-initialisation events of the device kit, and its PIN request opening and closing.
    void gsmInitDeviceStatusChanged(int event, const void* param);
    void pinRequestDidChange(bool asking);

    // The connection road.
    void process();
    void connect(int stage);
    void disconnect();
    void beginConnectionListener();
    void endConnectionListener();
    void beginReachabilityListener();
    void endReachabilityListener();
    void statusChangedWith(int status, unsigned pppStatus);
    void extStatusChangedWith(unsigned pppStatus);
    // Tells the user, in the window and on the desktop, which of the daemon's limits ended the link.
    void tellEndReason(uint32_t reason);
    // While a link is up, asks the daemon every second whether it still holds it.
    void watchDaemon();
    void checkDaemon();
    // Whether the daemon holds the up link: the status line, the logo and the plug-ins' timers follow.
    void showDaemonHolds(bool holds);
    void reachabilityChangedWith(unsigned flags, unsigned extended);
    void gsmOperationStatusChangedWith(int event, void* const* params, int count);
    void initLoginSessionManager();

    // The control interface's answers.
    void invokeConfiguration();
    bool sklIsReadyForInvocation() const { return initialized; }
    bool sklIsBusy() const;
    void invokeProcess();
    // The desktop launcher's actions "Connect" and "Disconnect": the dock menu's connect item runs
    // when it stands for the action (a Connect during the ground initialisation waits for the
    // device); true when it ran.
    bool invokeDockMenuItem(const QString& action);
    // Another start of the program: the main window comes forward (VTSKLController::reopen).
    void reopen();
    // Stores a profile another program sends and makes it the default; false after a store error
    // or refused values (the repository error sheet then says why).
    bool addProfileName(const struct VTSKLSentProfile& values);
    bool sendLastErrorCode(unsigned long code, const QString& description);

    // Quitting, closing the main window, sleep, transparency and the windows it opens. The
    // answer to a request to quit: TerminateCancel, TerminateNow or TerminateLater.
    int terminateReply();
    int terminateSilent();
    void replyToApplicationShouldTerminate(bool yes);
    // Ends the kit's ground and connect initialisations, a PIN request among them, so that they
    // give the device up.
    void endInitialisations();
    bool closeMainWindow();
    void beginSleepListener();
    void sklFinishOperationsThenSleep();
    void sklWaitThenAwake();
    void sklDisconnectThenSleep();
    void sklDisconnectAndPowerOFF();
    void sklSendCFunOnQuitIfNotConnected();
    void startInactiveMode();
    void stopInactiveMode();
    void finishInactiveMode();
    void updateBehavior();
    void preferences();
    void configDialog();
    void support();
    void supportInfo();
    void showUserHelp();
    void startManualCheckForUpdates();

    // The configurator run and the profile choice.
    void removeAllProfiles() override;
    int connectionManagerAskForProvide(int request, void** out);
    void sklChangeProfile() override;
    void runSKLConfigurator();
    QString getSKLConfiguratorExecutablePath() const;
    QString getSKLConfiguratorBundle() const;
    void sklConfiguratorDidTerminate(int exitCode);
    void showSelectProfileModalWindow();
    bool compareCurrentHomeNetworkAndConfiguredHomeNetwork(QString* current, QString* configured);

    // The rest of what the surfaces ask.
    void runTuneMainMenuHook() override;
    bool updateFeatureActivated() override;
    bool updateSourceConfigured() override;
    // Asks the application to quit, as the user's Quit does.
    void terminate() override;
    bool compareCurrentHomeNetworkAndConfiguredHomeNetwork(const QString& configured, QString* current) override;
    bool isDeviceReady(const QString& deviceName) override;
    QImage deviceTypeImage(unsigned deviceId) override;
    void setGpsMode(const QString& monitorDeviceName, unsigned deviceId, int mode) override;
    int getGpsMode(const QString& monitorDeviceName, unsigned deviceId) override;

    // The preference limits as the connection takes them: 0 when switched off, saturated to
    // 0..4294967295, negatives as 0.
    static uint32_t limitFromPreference(bool on, int64_t value, int shiftOrFactor, bool shift);
    // The period of the question whether to stay connected, in seconds; 0: none.
    static uint32_t idleReminderSeconds();

    // How long stage 1 waits for a device access lock another program holds (SKL_LOCK_WAIT_SECONDS,
    // 30 by default).
    static double lockWaitSeconds();

  public slots:
    void _sklTerminate();
    void _startGroundInitAgain();
    void _continueGroundInit();
    void _startConnection();
    void _cancelPendingConnect();
    void _warnRoamingChanged(QCheckBox* box);
    void _profileUpdate();
    void _finishTermination();
    void _continueTermination();
    void _disconnectBeforeAndCloseWin();
    void _closeMainWin();
    void _warnCloseWinChanged(QCheckBox* box);
    // Selectors performed by name once an operation ends.
    void performProcess() { process(); }
    void performConfigDialog() { configDialog(); }

  signals:
    // The pending termination was answered yes (once).
    void terminationApproved();

  private:
    void setStatus(const QString& text);
    void startProgress();
    void stopProgress();
    void enableContainer();
    void requestUserAttention(bool critical);
    void applicationTerminate();
    void sendToPlugins(void (VTSKLPlugInProtocol::*message)(), bool wait);
    VTConnection* connection() const;
    // Runs the hook the repository names at a hook point; its answer, or false.
    bool runHook(std::optional<QString> name);
    void performSelector(const QByteArray& selector);
    // The steps after a network reading; false when they end without telling the plug-ins and
    // the menus.
    bool networkInformationRead();
    // A status of the network reading's steps, which leave the link's own texts alone.
    void setReadingStatus(const char* text);
    // The configurator's start once the device is free, tried every 0.2 s with the window
    // responsive; after the last try the user is told which program holds it.
    void awaitDeviceForConfigurator(int attempt);
    // The suite's device lock taken for the configurator while no program has the line; else the
    // line's holder (0 when unknown) and nothing is held.
    bool takeDeviceForConfigurator(VTConnection& c, long* holder);
    void startSKLConfigurator(bool locked);
    // The configurator could not be started: the device lock it was given goes back, the user is told.
    void sklConfiguratorNotLaunched(bool locked);
    // The profile's device is not plugged in: the window says so and Connect is off until it is back.
    void showDeviceGone();
    // A link is up, being made or being ended.
    bool linkInProgress() const;
    void connectAttempt(int attempt);
    void lockPoll(int attempt, double waited);
    void connectSucceeded();
    void connectFailed();
    void updateAppOnce(bool retry);
    void switchSurfaceTo(int surface);
    // Runs fn after ms of program time on the suite's clock.
    void afterDelay(qint64 ms, std::function<void()> fn);
    void powerOffDevice();
    static QSettings windowFrames();

    std::unique_ptr<VTSKLPluginLocator> locator;
    std::unique_ptr<VTDeviceManager> deviceManager;  // the updater's source of firmware and serial
    VTSoftwareUpdater* softwareUpdater = nullptr;    // the process's one, never deleted
    QPointer<VTSKLController> ctrl;
    int state = Idle;
    VTConnectionManager* connectionMgr = nullptr;
    VTNetBaseListener* pListenerBase = nullptr;
    VTNetBaseListener* pReachabilityListener = nullptr;
    bool terminateAfterDisconnect = false;
    VTGsmOperationHandle groundInitOperationID = nullptr;
    VTGsmOperationHandle connectInitOperationID = nullptr;
    int sklType = -1;
    std::unique_ptr<VTDockIconManager> dockIconMgr;
    bool isUpdated = false;
    bool initialized = false;
    bool autoConnect = false;
    bool connectAfterLinkEnd = false;  // a Connect came while the link ended
    QByteArray postConnectSel;
    QByteArray postUpdateSel;
    bool reachable = false;
    bool readingUnderLink = false;  // the network information read began while a link was in progress
    bool watchingDaemon = false;    // a check of the daemon is due
    bool daemonLost = false;        // the link is up but the daemon does not hold it
    std::unique_ptr<VTLoginSession> sessionInfo;
    std::unique_ptr<VTSKLPluginsContainerManager> pluginsContainerManager;
    std::unique_ptr<serialclock::Timer> inactiveTimer;
    QString localizableTableName;
    QStringList connectableProfileNames;
    bool _terminateSilent = false;
    bool quitRequest = false;
    bool terminationAnswered = false;
    bool retriedAfterStoreError = false;
    bool retriedAfterRecognition = false;
    bool updating = false;  // an update cycle's pass runs
    bool deviceGone = false;
    bool waitingForDevice = false;  // a configurator run waits for another program to free the device
    std::unique_ptr<VTSKLControlConnection> controlInterface;
    std::unique_ptr<iokit::SystemPower> systemPower;
    std::unique_ptr<VTSKLIdleReminder> idleReminder;
    QPointer<QProcess> configurator;
    QPointer<QProcess> supportAgent;
};
