/*
 * Connects and disconnects the mobile link for the menu-bar item, or hands the request to the main
 * application while that is running. A connect is a chain in which each callback starts the next
 * stage: device lock, ground initialization, network query, a roaming question if needed, connect
 * initialization, and the connection itself. inProcess marks a running chain, and the stage
 * callbacks ignore what arrives after it is cleared; locksHeld counts the device locks still to be
 * given back. Once connecting, a status listener reports the link's changes, and notifications let
 * the item follow a connection made by the main application. Results go to the delegate, which may
 * be null.
 */
#include "VTSKLMobileConnector.h"

#include "DistributedNotificationCenter.h"
#include "ImageNamed.h"
#include "VTAlertWindow.h"
#include "VTAlertWindowController.h"
#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTException.h"
#include "VTNetMgrStarter.h"
#include "VTNetStatistic.h"
#include "VTPreferencesStorage.h"
#include "VTSKLAppRepository.h"
#include "VTSKLControlInterface.h"
#include "VTSKLFinder.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLUserRepository.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <syslog.h>

#include <algorithm>
#include <array>

namespace {

constexpr const char* kDefaultSKLPath = "/Applications/skerrylink/skerrylink.app";
constexpr const char* kNetworkInfoPath = "/Application Info/GSM Network Info";
constexpr double kProxyTimeout = 2.0;
constexpr int kProxyCallTimeoutMs = 2000;
constexpr qint64 kLockRetryMs = 500;
constexpr int kConnectAttempts = 2;
constexpr double kReferenceDate = 978307200.0;  // 2001-01-01 UTC in Unix seconds
// The share of the progress bar for ground initialization, network query, connect initialization
// and the link itself, in this order; together they make 1.
constexpr std::array<float, 4> operations_power{0.2f, 0.2f, 0.2f, 0.4f};

// The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
void logText(const QString& text) { syslog(LOG_NOTICE, "%s", text.toUtf8().constData()); }
// The format is Qt's, with %1 for the argument, not printf's.
void logFormat(const char* format, const QString& argument) { logText(QString::fromLatin1(format).arg(argument)); }

VTSKLMobileConnector* ownerOf(void* context) { return static_cast<VTSKLMobileConnector*>(context); }

// The kit calls plain functions, so the connector travels as the context given when the operation
// was started; it has to live as long as the operation can report. Missing parameters are passed
// on as null.
void gsmInitializationListener(VTGsmStatusEvents event, void* context, void* const* params, int count) {
    ownerOf(context)->gsmInitDeviceStatusChanged(event, params && count > 0 ? params[0] : nullptr);
}
void gsmOperationListener(VTGsmStatusEvents event, void* context, void* const* params, int count) {
    ownerOf(context)->gsmOperationStatusChangedWith(event, params, count);
}
void gsmGetNetworkInfoListener(VTGsmStatusEvents event, void* context, void* const* params, int count) {
    ownerOf(context)->gsmNetworkInfoStatusChangedWith(event, params, count);
}

// A preference without a stored value counts as false, and as 0 in the integer form below.
bool preference(const char* key) {
    const auto value = VTSKLPreferencesStorage::getInstance().getValueForPreference(key);
    return value && value->boolValue();
}
int64_t integerPreference(const char* key) {
    const auto value = VTSKLPreferencesStorage::getInstance().getValueForPreference(key);
    return value ? value->intValue() : 0;
}

// The default profile's device lock, held while the object lives when it can be had at once. The
// kit's readiness check trusts a held lock, this program's or another's, and then leaves the port
// alone.
class DefaultDeviceLock {
  public:
    DefaultDeviceLock() {
        const VTSKLDefaultProfile open;
        device = open.profile->getDeviceName().value_or(QString());
        // Without a device name no lock is tried. The result is kept so that the destructor gives
        // back only a lock that was taken here.
        held = !device.isEmpty() && acquireDeviceLockEx(device, 0, false) != 0;
    }
    ~DefaultDeviceLock() {
        if (held) unlockDeviceLock(device);
    }
    DefaultDeviceLock(const DefaultDeviceLock&) = delete;
    DefaultDeviceLock& operator=(const DefaultDeviceLock&) = delete;

  private:
    QString device;
    bool held = false;
};

}  // namespace

// The status listener's record: the framework's part first, then the connector it reports to.
struct VTSKLMobileConnector::ListenerRecord {
    // Must stay the first member: the framework hands back the address of this part, and
    // connectionStatusChanged casts it to the whole record.
    VTNetBaseListener base;
    VTSKLMobileConnector* owner;
};

static void connectionStatusChanged(VTNetBaseListener* listener) {
    auto* record = reinterpret_cast<VTSKLMobileConnector::ListenerRecord*>(listener);
    record->owner->statusChangedWith(listener->status, listener->extendedStatus);
}

// Without force, an application that is not found leaves the connector without a manager, and
// connection() stays null. If a link is already up, the delegate gets its first report from inside
// this constructor, before its owner has the finished object in hand.
VTSKLMobileConnector::VTSKLMobileConnector(VTSKLMobileConnectorDelegate* delegate, const QString& ownBundlePath)
    : _delegate(delegate), ownBundlePath(ownBundlePath), ownTexts(ownBundlePath) {
    lockRetry.SetPeriod(kLockRetryMs);
    lockRetry.SetAction([this] { tryConnect(); });
    initConnectionManagerForce(false);
    deviceName.reset();
}

VTSKLMobileConnector::~VTSKLMobileConnector() {
    if (observing)
        QDBusConnection::sessionBus().disconnect(kVTSKLControlServiceName, fnd::DistributedNotificationCenter::kPath,
                                                 fnd::DistributedNotificationCenter::kInterface,
                                                 QStringLiteral("Notification"), this,
                                                 SLOT(mainApplicationNotification(QString, QString)));
    // The listener's record points to this object, so it is taken off, and the locks are given
    // back, while the manager still holds the connection.
    if (connection()) {
        endConnectionListener();
        releaseLock();
    }
    VTConnectionManager::release(connectionManager);
}

// Null without a manager, and also while the manager has not made a connection object yet, so
// callers check the result before using it.
VTConnection* VTSKLMobileConnector::connection() const {
    return connectionManager ? connectionManager->getConnection() : nullptr;
}

std::optional<QString> VTSKLMobileConnector::sklPathFor(const QString& ownBundlePath) {
    const std::unique_ptr<VTSKLFinder> finder = VTSKLFinder::sklFinder();
    if (std::optional<QString> found = finder->getPathForSKL()) return found;
    if (ownBundlePath.isEmpty()) return std::nullopt;
    // Climbs from the own bundle to the nearest enclosing .app and searches the folder beside it:
    // from /Apps/suite/Main.app/Contents/Extra the search goes to /Apps/suite. A path without an
    // .app part ends at the root with no result.
    QDir suite(ownBundlePath);
    while (!suite.dirName().endsWith(QLatin1String(".app")))
        if (!suite.cdUp()) return std::nullopt;
    if (!suite.cdUp()) return std::nullopt;
    return finder->getPathForSKLIn(suite.path());
}

// Finds the main application, gets the manager for its type and begins to listen. When the
// application is not found, the call returns quietly without force; with force it falls back to
// the default path and throws if nothing exists there. A manager that cannot be had is logged, and
// then neither notifications nor the listener are set up.
void VTSKLMobileConnector::initConnectionManagerForce(bool force) {
    sklPath = sklPathFor(ownBundlePath);
    if (!sklPath) {
        if (!force) return;
        sklPath = QString::fromLatin1(kDefaultSKLPath);
        logFormat("SKL application path still not available. Setup SKL application path to: %1", *sklPath);
        if (!QFileInfo::exists(*sklPath))
            throw fnd::VTException("NSException", "Error access skerrylink application bundle.");
    }
    sklTexts = VTBundleTexts(*sklPath);
    try {
        connectionManager =
            VTConnectionManager::getInstance(int(VTAppRepository::fromBundleWithPath(*sklPath).getAppType()));
    } catch (const fnd::VTException& e) {
        logText(QString::fromStdString(e.reason()));
        return;
    }
    // Has to come before isConnected below, because the manager's init may be what makes the
    // connection object.
    update();
    // Only the owner of the main application's bus name is heard: another program cannot
    // make the menu bar follow a connection that nobody made.
    observing = QDBusConnection::sessionBus().connect(
        kVTSKLControlServiceName, fnd::DistributedNotificationCenter::kPath,
        fnd::DistributedNotificationCenter::kInterface, QStringLiteral("Notification"), this,
        SLOT(mainApplicationNotification(QString, QString)));
    // A link that was up before this object existed is reported as a finished connect, and its
    // later changes are followed.
    if (isConnected()) {
        if (_delegate) _delegate->operationDidFinish(2);
        beginConnectionListener();
    }
}

void VTSKLMobileConnector::mainApplicationNotification(const QString& name, const QString& object) {
    if (object != QLatin1String("skerrylink_app")) return;
    if (name == QLatin1String("VTSKLConnectionStartedNotification")) connectionStartedBySKL();
    if (name == QLatin1String("VTSKLConnectionStoppedNotification")) connectionStoppedBySKL();
}

void VTSKLMobileConnector::followMainApplication(bool started) {
    update();
    // Called for its side effect: it sets state from the connection, by which process() later
    // chooses between connecting and disconnecting.
    isConnected();
    if (_delegate) _delegate->operationDidStart(started ? 2 : 0);
    beginConnectionListener();
    if (_delegate) {
        _delegate->statusDidChange(ownText(started ? "Connecting..." : "Disconnecting..."));
        _delegate->statusDidChangeEx(
            sklText(started ? "Initialization is finished" : "Disconnecting Link(Hanging up)..."));
    }
    // The stages before the link are the application's own and count as done. Connecting therefore
    // begins at 0.2 + 0.2 + 0.2 = 0.6, and disconnecting at 0.6 + 0.4 x 0.5 = 0.8.
    if (started)
        progress(2, 1.0f);
    else
        progress(3, 0.5f);
    // A link that came up before the notification reached us is no change to the listener: the
    // daemon, asked once the listener is in place, tells it.
    if (started && isConnected() && _delegate) _delegate->operationDidFinish(2);
}

bool VTSKLMobileConnector::update() {
    if (!connectionManager) return false;
    // The cached name may belong to a former profile; getConnectionInterval reads it again when it
    // next needs it.
    deviceName.reset();
    try {
        // Beside the running main application the device is the application's, and its answers
        // stand for the device's: the connection object is kept, or, while there is none, made
        // under the device lock, so that no check of ours opens the port in the middle of the
        // application's operation (whose every step takes the lock without waiting).
        const bool besideApplication = VTSKLFinder::isSKLLaunched();
        // Lives to the end of the try block, so a lock taken here covers both init and the setting
        // of the preferences.
        std::optional<DefaultDeviceLock> lock;
        if (besideApplication && !connection() && VTSKLProfilesManager::getInstance()->isProfileExists())
            lock.emplace();
        // init is passed over only when the application is running and a connection object exists
        // already. A result of 3 ends the update with no limits set.
        if (!(besideApplication && connection()) && connectionManager->init(nullptr, nullptr) == 3) return false;
        setupPreferences();
        return true;
    } catch (const fnd::VTException& e) {
        if (e.code())
            logFormat("SKL Profile Error: %1", QString::fromUtf8(e.what()));
        else
            logText(QString::fromUtf8(e.what()));
    }
    return false;
}

// Turns megabytes into bytes without overflowing 32 bits: 4095 gives 4293918720, while 4096 would
// be 2^32 and is capped at UINT32_MAX. Zero and negative values give 0, the value that also stands
// for a limit switched off.
uint32_t VTSKLMobileConnector::bytesLimitFor(int64_t megabytes) {
    if (megabytes <= 0) return 0;
    if (megabytes >= (int64_t(1) << 12)) return UINT32_MAX;
    return uint32_t(megabytes) << 20;
}

// Turns minutes into seconds with the same rules: 5 gives 300, 71582787 gives 4294967220, and from
// 71582788 on the result is UINT32_MAX.
uint32_t VTSKLMobileConnector::secondsFor(int64_t minutes) {
    if (minutes <= 0) return 0;
    return minutes >= int64_t(UINT32_MAX / 60) ? UINT32_MAX : uint32_t(minutes * 60);
}

void VTSKLMobileConnector::setupPreferences() {
    VTSKLPreferencesStorage& prefs = VTSKLPreferencesStorage::getInstance();
    // The file is read again each time, so the limits follow what is stored now, not what was
    // loaded earlier.
    prefs.load(VTSKLPreferencesStorage::fileName());
    VTConnection* c = connection();
    if (!c) return;
    // A limit whose switch is off is set to 0 rather than left alone, which takes back a value
    // from an earlier call.
    c->setTimeLimit(preference("DropConnOnTimeLimit") ? secondsFor(integerPreference("ConnectionTimeLimit")) : 0);
    c->setBytesLimit(preference("DropConnOnBytesLimit") ? bytesLimitFor(integerPreference("ConnectionBytesLimit")) : 0);
    c->setIdleTime(preference("DropConnectionOnIdle") ? secondsFor(integerPreference("ConnectionIdleTime")) : 0);
}

// Besides answering, sets state to 2 for connected or 0 for not. If the question itself throws,
// the answer is false and state keeps its former value.
bool VTSKLMobileConnector::isConnected() {
    try {
        state = connection() && connection()->isConnected() != 0 ? 2 : 0;
        return state == 2;
    } catch (const fnd::VTException& e) {
        logFormat("SKL Business layer error: %1", QString::fromUtf8(e.what()));
    }
    return false;
}

bool VTSKLMobileConnector::vtNetMgrValidate() {
    try {
        std::unique_ptr<VTNetMgrStarter> starter = VTNetMgrStarter::defaultStarter();
        if (!starter->start()) {
            logText(
                QStringLiteral("Impossible to start vtnetmgr server. May be installation of skerrylink corrupted. "
                               "Please reinstall it."));
            return false;
        }
        if (!starter->repairPermissions())
            logText(
                QStringLiteral("Fatal Error!!! Impossible to repair permissions. May be installation of skerrylink "
                               "corrupted. Please reinstall it."));
        return true;
    } catch (const fnd::VTException& e) {
        logText(QString::fromStdString(e.reason()));
    }
    return false;
}

// The menu's one command for both directions. Nothing begins unless the network manager server can
// be started. While the main application runs, it is brought up and asked to do the work, and no
// stage of the connect runs here; otherwise state decides, 0 to connect and 2 to disconnect.
void VTSKLMobileConnector::process() {
    if (!vtNetMgrValidate()) return;
    if (VTSKLFinder::isSKLLaunched()) {
        if (_delegate) _delegate->sklOpen();
        invokeWhenReady(kProxyTimeout, "invokeProcess");
        return;
    }
    if (state == 0)
        connect();
    else if (state == 2)
        disconnect();
}

// True means that the request was sent, not that it was carried out. The application must first
// answer that it is ready; no proxy, no answer within the call's timeout or a refusal gives false.
bool VTSKLMobileConnector::invokeWhenReady(double seconds, const char* method) {
    std::unique_ptr<VTSKLControlProxy> proxy = VTSKLFinder::getSKLProxyWithTimeout(seconds);
    if (!proxy) return false;
    proxy->setTimeout(kProxyCallTimeoutMs);
    const QDBusReply<bool> ready = proxy->call(QStringLiteral("sklIsReadyForInvocation"));
    if (!ready.isValid() || !ready.value()) return false;
    // One-way: the main application does the work on its own time; nothing waits for it.
    return proxy->connection().send(QDBusMessage::createMethodCall(
        kVTSKLControlServiceName, kVTSKLControlObjectPath, kVTSKLExternalCommProtocol, QString::fromLatin1(method)));
}

float VTSKLMobileConnector::getProgressForOperation(int operation, float progress) {
    const int op = std::clamp(operation, 0, int(operations_power.size()) - 1);
    float done = 0;
    for (int i = 0; i < op; ++i) done += operations_power[i];
    return std::clamp(done + operations_power[op] * progress, 0.0f, 1.0f);
}

void VTSKLMobileConnector::progress(int operation, float fraction) {
    if (_delegate) _delegate->operationProgress(getProgressForOperation(operation, fraction));
}

// Each lock obtained is counted, because a connect takes a second one while the first is still
// held.
bool VTSKLMobileConnector::takeLock(double timeoutSeconds, bool flag) {
    if (!connection() || !connection()->acquireGsmLock(timeoutSeconds, flag)) return false;
    ++locksHeld;
    return true;
}

// Gives back as many locks as were counted, so a second call finds 0 and does nothing.
void VTSKLMobileConnector::releaseLock() {
    for (; locksHeld > 0; --locksHeld)
        if (connection()) connection()->unlockGsmLock();
}

// The retry timer is stopped along with the flag; otherwise tryConnect could run once more for a
// chain that has ended.
void VTSKLMobileConnector::endInProcess() {
    inProcess = false;
    lockRetry.SetMode(serialclock::Timer::ModeOff);
}

void VTSKLMobileConnector::connect() {
    if (!connection()) return;
    inProcess = true;
    connectStage_Check_and_StartGroundInit();
}

// The lock taken here is kept through the following stages, across their callbacks. Failures at
// this point are only logged, as the delegate has not yet been told that an operation began.
void VTSKLMobileConnector::connectStage_Check_and_StartGroundInit() {
    if (!takeLock(2.0, false)) {
        logText(QStringLiteral("Acquire GSM lock error..."));
        endInProcess();
        return;
    }
    // Here 1 is the failure result; the lock just taken is given back.
    if (connection()->startGroundInit(gsmInitializationListener, this) == 1) {
        logText(QStringLiteral("Device ground initialization error..."));
        endInProcess();
        releaseLock();
        return;
    }
    if (!_delegate) return;
    _delegate->statusDidChange(ownText("Core Init..."));
    _delegate->operationDidStart(2);
}

void VTSKLMobileConnector::gsmInitDeviceStatusChanged(int event, void* param) {
    // An operation of a sequence that has ended already has nothing more to say.
    if (!inProcess) return;
    // clang-format off
    struct Step { int event; const char* text; float progress; bool ends; };
    // A negative progress leaves the bar where it is, a null text leaves the shown text, and ends
    // gives up the whole connect. Event 14, for instance, shows its text and moves the bar to 0.2
    // x 0.4 = 0.08.
    static constexpr Step steps[] = {
        {1,  "Initializing device...",                   0.2f, false},
        {14, "Accessing SIM Card...",                    0.4f, false},
        {3,  "Searching network...",                     0.6f, false},
        {2,  "Antenna is on",                            -1,   false},
        {4,  "In roaming",                               -1,   false},
        {5,  "At home",                                  -1,   false},
        {6,  "GSM Network Error",                        -1,   true},
        {9,  "Error! Network not found",                 -1,   true},
        {11, "Ground initialization timeout.",           -1,   true},
        {12, "Undefined error",                          -1,   true},
        {18, "SIM not found",                            -1,   true},
        {19, "Ground initialization error. Device busy.", -1,  true},
        {20, nullptr,                                    -1,   true},
    };
    // clang-format on
    if (event == 16) {
        // The kit's handle of the running operation, kept so that _clearAfterGroundInit can
        // terminate it.
        groundInitOperationID = param;
        return;
    }
    if (event == 7 || event == 10) {
        progress(0, 1.0f);
        // The operation is finished, so its handle is forgotten before the next stage and cannot
        // be terminated later.
        groundInitOperationID = nullptr;
        connectStage_StartGetNetworkInfo();
        return;
    }
    const Step* step =
        std::find_if(std::begin(steps), std::end(steps), [event](const Step& s) { return s.event == event; });
    if (step == std::end(steps)) {
        logText(QStringLiteral("Error! Undefined response from gsm kit"));
        return;
    }
    if (step->text && _delegate) _delegate->statusDidChangeEx(sklText(step->text));
    if (step->progress >= 0) progress(0, step->progress);
    if (step->ends) _clearAfterGroundInit();
}

void VTSKLMobileConnector::_clearAfterGroundInit() {
    // The kit's operation is given up: it must not go on with the device after the lock is free.
    if (groundInitOperationID && connection()) connection()->terminateOperation(groundInitOperationID);
    groundInitOperationID = nullptr;
    endInProcess();
    releaseLock();
    if (!_delegate) return;
    _delegate->statusDidChange(ownText("Init Error!!!"));
    _delegate->operationDidFinishWithError(-1);
}

void VTSKLMobileConnector::connectStage_StartGetNetworkInfo() {
    if (_delegate) _delegate->statusDidChange(ownText("Get Net Info..."));
    // A network query that cannot start does not stop the connect.
    if (!connection()->startGetNetworkInfo(gsmGetNetworkInfoListener, this)) connectStage_StartConnectInit();
}

// Event 16 delivers the operation's handle and 20 gives up the connect. Event 7 brings the answer,
// and the errors 6, 12, 18 and 19 still let the connect go on, without network information; other
// events change nothing.
void VTSKLMobileConnector::gsmNetworkInfoStatusChangedWith(int event, void* const* params, int count) {
    if (!inProcess) return;
    switch (event) {
    case 16: networkInfoOperationID = count > 0 && params ? params[0] : nullptr; return;
    case 20:
        networkInfoOperationID = nullptr;
        connectInitFailed();
        return;
    case 7:
    case 6:
    case 12:
    case 18:
    case 19: break;
    default: return;
    }
    networkInfoOperationID = nullptr;
    progress(1, 1.0f);
    // Only event 7 with exactly one parameter carries an answer; anything but a dictionary counts
    // as no information.
    const auto* info = event == 7 && count == 1 && params ? static_cast<const fnd::PlistValue*>(params[0]) : nullptr;
    if (!info || !info->isDictionary()) {
        connectStage_StartConnectInit();
        return;
    }
    int64_t networkStatus = 0;
    if (const fnd::PlistValue* status = info->find("NetworkStatus")) networkStatus = status->intValue();
    try {
        std::unique_ptr<VTSKLUserRepository> repository = VTSKLUserRepository::sharedUserRepository();
        if (repository->beginSession()) {
            repository->setDictionary(info->dictValue(), QString::fromLatin1(kNetworkInfoPath));
            // The value read back from the repository takes precedence when there is one. If
            // storing fails, the status taken from the answer itself still decides about the
            // roaming question.
            if (const auto stored = repository->valueForPath(QString::fromLatin1(kNetworkInfoPath) + "/NetworkStatus"))
                networkStatus = stored->intValue();
            repository->endSession();
        }
    } catch (const fnd::VTException& e) {
        logText(QString::fromStdString(e.reason()));
    }
    VTSKLPreferencesStorage::getInstance().load(VTSKLPreferencesStorage::fileName());
    // 5 is the status that leads to the roaming question, asked only if the preference, just
    // loaded again, wants it.
    if (networkStatus == 5 && preference("WarnWhenConnectingInRoaming"))
        showRoamingHint();
    else
        connectStage_StartConnectInit();
}

// Only opens the question: the chain stands still with inProcess set and the lock held until
// _roamingHintDidEnd gets the answer. Both callbacks are passed as names in strings, so the
// compiler does not notice when one of the methods is renamed.
void VTSKLMobileConnector::showRoamingHint() {
    const QImage icon = QImage(ownTexts.path() + "/Contents/Resources/skl_status_item.png");
    VTAlertWindowController::vtShowAlertWindowWithTitle(
        sklText("Roaming_Title"), sklText("Connect"), sklText("Cancel"), QString(),
        sklText("Warn me when connecting in roaming situation"), this, "_roamingHintDidEnd", "_roamingHintChanged",
        true, nullptr, icon, sklText("Roaming_Info"));
}

void VTSKLMobileConnector::_roamingHintDidEnd(QWidget*, int returnCode, void*) {
    // The answer can come after the connect has already ended in another way; then it starts
    // nothing.
    if (!inProcess) return;
    if (returnCode == 1) {
        connectStage_StartConnectInit();
        return;
    }
    // Every other way out of the alert is Cancel: the lock must not stay taken.
    state = 0;
    endInProcess();
    releaseLock();
    if (_delegate) _delegate->operationDidFinish(0);
}

// Stores the choice as soon as the box changes, whatever button follows. A null box counts as
// unchecked, and a failed store is only logged.
void VTSKLMobileConnector::_roamingHintChanged(QCheckBox* option, void*) {
    VTSKLPreferencesStorage& prefs = VTSKLPreferencesStorage::getInstance();
    prefs.setValue(option && option->isChecked(), QStringLiteral("WarnWhenConnectingInRoaming"));
    try {
        prefs.store();
    } catch (const fnd::VTException& e) {
        logText(QString::fromStdString(e.reason()));
    }
}

void VTSKLMobileConnector::connectStage_StartConnectInit() {
    if (_delegate) _delegate->statusDidChange(ownText("Connect Init..."));
    if (!connection()->startConnectInit(gsmOperationListener, this)) connectInitFailed();
}

// Shared end for a failed connect initialization and a cancelled network query. Whichever
// operation still has a handle is terminated before the lock is given back, and the handle is
// cleared so that it is not terminated twice.
void VTSKLMobileConnector::connectInitFailed() {
    for (VTGsmOperationHandle* operation : {&networkInfoOperationID, &connectInitOperationID}) {
        if (*operation && connection()) connection()->terminateOperation(*operation);
        *operation = nullptr;
    }
    endInProcess();
    releaseLock();
    if (!_delegate) return;
    _delegate->statusDidChange(ownText("Connect Error..."));
    _delegate->statusDidChangeEx(sklText("Undefined error"));
    _delegate->operationDidFinishWithError(-1);
}

// Event 16 delivers the handle, 7 completes the stage and starts the connection, and 6, 12, 18, 19
// and 20 end the connect as failed. Other events are ignored.
void VTSKLMobileConnector::gsmOperationStatusChangedWith(int event, void* const* params, int count) {
    if (!inProcess) return;
    switch (event) {
    case 7:
        if (_delegate) _delegate->statusDidChangeEx(sklText("Initialization is finished"));
        progress(2, 1.0f);
        connectInitOperationID = nullptr;
        connectStage_StartConnection();
        return;
    case 6:
    case 12:
    case 18:
    case 19:
    case 20: connectInitFailed(); return;
    case 16: connectInitOperationID = count > 0 && params ? params[0] : nullptr; return;
    default: return;
    }
}

// Resets the attempts and the start of the waiting time, since tryConnect is entered again by the
// retry timer and must not reset them itself.
void VTSKLMobileConnector::connectStage_StartConnection() {
    connectAttempts = 0;
    lockWaitStartMs = serialclock::Clock::Active().Microseconds() / 1000;
    tryConnect();
}

void VTSKLMobileConnector::tryConnect() {
    // Waits a hundredth of a second at most, so the event loop is not held up; longer waiting is
    // left to the timer, which asks again every 500 ms. The lock of the first stage is still held,
    // so success brings the count from 1 to 2.
    if (!takeLock(0.01, true)) {
        // Another program has the device: ask again in a while, never past the bound.
        if (serialclock::Clock::Active().Microseconds() / 1000 - lockWaitStartMs >= kLockWaitBoundMs) {
            connectFailed();
            return;
        }
        lockRetry.SetMode(serialclock::Timer::ModeSingle);
        return;
    }
    if (connection()->connect2()) {
        beginConnectionListener();
        if (_delegate) _delegate->statusDidChange(ownText("Connecting..."));
        return;
    }
    --locksHeld;  // a failed connect gives the lock back itself
    // Two attempts in all: the first failure makes the count 1 and tries again at once with a
    // fresh waiting time, the second makes it 2 and ends the connect. connectFailed then gives
    // back the first stage's lock.
    if (++connectAttempts < kConnectAttempts) {
        lockWaitStartMs = serialclock::Clock::Active().Microseconds() / 1000;
        tryConnect();
        return;
    }
    connectFailed();
}

void VTSKLMobileConnector::connectFailed() {
    endInProcess();
    releaseLock();
    if (!_delegate) return;
    _delegate->statusDidChange(ownText("Connect Error..."));
    _delegate->operationDidFinishWithError(-1);
}

// Reports of the link itself: 1 connecting, 2 connected, 3 disconnecting, 0 ended and -1 invalid.
// The status arrives unsigned and is read as signed, so 0xFFFFFFFF is -1.
void VTSKLMobileConnector::statusChangedWith(uint32_t status, uint32_t extendedStatus) {
    switch (int32_t(status)) {
    case -1:
    case 0: {
        // The delegate is told last: by then state is 0, the listener is off and the locks are
        // back, so its callback sees a finished operation.
        state = 0;
        endInProcess();
        endConnectionListener();
        try {
            VTSKLUserRepository::sharedUserRepository()->updateLastSessionGUID();
        } catch (const fnd::VTException& e) {
            logText(QString::fromStdString(e.reason()));
        }
        releaseLock();
        if (!_delegate) return;
        if (int32_t(status) == 0) {
            _delegate->operationDidFinish(0);
            return;
        }
        _delegate->statusDidChange(ownText("Invalid Connection"));
        _delegate->operationDidFinishWithError(-1);
        return;
    }
    case 1:
        extStatusChangedWith(extendedStatus);
        // From the first connecting report on, the locks of the connect are no longer needed here;
        // further reports find the count at 0.
        releaseLock();
        if (_delegate) _delegate->statusDidChange(ownText("Connecting..."));
        return;
    case 2:
        state = 2;
        endInProcess();
        try {
            VTSKLUserRepository::sharedUserRepository()->updateCurrSessionGUID(connection()->getSessionGUID());
        } catch (const fnd::VTException& e) {
            logText(QString::fromStdString(e.reason()));
        }
        if (_delegate) _delegate->operationDidFinish(2);
        return;
    case 3:
        extStatusChangedWith(extendedStatus);
        if (_delegate) _delegate->statusDidChange(ownText("Disconnecting..."));
        return;
    default: logText(QStringLiteral("Unknown connection status"));
    }
}

void VTSKLMobileConnector::extStatusChangedWith(uint32_t pppStatus) {
    // clang-format off
    struct Phase { uint32_t status; const char* text; float progress; };
    // Progress within the last stage: status 5 gives 0.6 + 0.4 x 0.7 = 0.88, and 0 and 8 fill the
    // bar. A negative progress leaves the bar alone, and a status outside the table is ignored.
    static constexpr Phase phases[] = {
        {0,  nullptr,                              1.0f},
        {8,  nullptr,                              1.0f},
        {1,  "Initializing...",                    0.1f},
        {2,  "Connecting Link(Dialing)...",        0.2f},
        {4,  "Negotiating Link...",                0.5f},
        {5,  "Authenticating...",                  0.7f},
        {7,  "Negotiating Network(TCP/IP)...",     0.9f},
        {9,  "Terminating...",                     0.5f},
        {10, "Disconnecting Link(Hanging up)...",  0.5f},
        {12, "Suspended...",                       -1},
        {13, "Waiting for redial...",              -1},
    };
    // clang-format on
    const Phase* phase = std::find_if(std::begin(phases), std::end(phases),
                                      [pppStatus](const Phase& p) { return p.status == pppStatus; });
    if (phase == std::end(phases)) return;
    if (phase->text && _delegate) _delegate->statusDidChangeEx(sklText(phase->text));
    if (phase->progress >= 0) progress(3, phase->progress);
}

void VTSKLMobileConnector::disconnect() {
    // After a successful call this stays set until the listener reports how the link ended.
    inProcess = true;
    VTConnection* c = connection();
    if (!c) {
        endInProcess();
        return;
    }
    try {
        // The session's identifier is recorded while the link is still up; statusChangedWith files
        // the last session when it has ended.
        VTSKLUserRepository::sharedUserRepository()->updateCurrSessionGUID(c->getSessionGUID());
        const bool stopped = c->disconnect();
        if (locksHeld > 0) --locksHeld;  // the connection's disconnect gives one back
        if (!stopped) {
            endInProcess();
            return;
        }
        if (!_delegate) return;
        _delegate->statusDidChange(ownText("Disconnecting..."));
        _delegate->operationDidStart(0);
    } catch (const fnd::VTException& e) {
        logFormat("SKL Business layer error: %1", QString::fromUtf8(e.what()));
        endInProcess();
    }
}

void VTSKLMobileConnector::beginConnectionListener() {
    VTConnection* c = connection();
    if (!c) return;
    // Made once and reused, since the framework keeps a pointer to the record's first part while
    // the listener is in place.
    if (!pListenerBase) pListenerBase.reset(new ListenerRecord{{0, 0, connectionStatusChanged}, this});
    try {
        c->addConnectionStatusListener(&pListenerBase->base);
    } catch (const fnd::VTException& e) {
        logFormat("SKL Core Exception: %1", QString::fromUtf8(e.what()));
    }
}

// Takes the listener off but keeps its record: statusChangedWith calls this while the framework's
// call through that same record is still running.
void VTSKLMobileConnector::endConnectionListener() {
    if (VTConnection* c = connection()) c->removeConnectionStatusListener();
}

double VTSKLMobileConnector::getConnectionInterval() {
    VTConnection* c = connection();
    if (!c) return 0;
    try {
        // The name is asked for once and kept until update() drops it, as this method serves a
        // display that asks every second.
        if (!deviceName) deviceName = c->getDeviceName();
        if (!deviceName || deviceName->isEmpty()) return 0;
        QByteArray* snapshot = readCurrentSessionStaticsticsShapshot(deviceName->toUtf8().constData());
        if (!snapshot) return 0;
        // The snapshot is the caller's to release, which happens right after the one value needed
        // is read. No snapshot or no start time gives an interval of 0.
        const double start = readStartSessionTime(snapshot);
        releaseDataHandler(snapshot);
        if (start <= 0) return 0;
        // The start counts seconds from 2001, the clock from 1970. With the clock at 1000000000
        // the present is 21692800 in the newer count, and a start at 21692500 gives 300 seconds.
        return QDateTime::currentMSecsSinceEpoch() / 1000.0 - kReferenceDate - start;
    } catch (const fnd::VTException& e) {
        logFormat(e.code() ? "SKL Profile Error: %1" : "SKL Profile Management Error: %1", QString::fromUtf8(e.what()));
    }
    return 0;
}
