/*
 * Brings the device and its SIM up and keeps the window, the menus and the plug-ins in step with
 * them. initApp wires the parts together; updateApp then runs the update cycle, which takes over
 * an existing link or starts a ground initialisation. The events of that operation come back
 * through gsmInitDeviceStatusChanged, which returns the state to Idle at its end. Network readings
 * arrive through statusWillChange and statusDidChange, where networkInformationRead decides
 * whether the plug-ins hear of them or another cycle starts. The shared state guards these paths,
 * as a cycle opens the device only from Idle.
 */
#include "VTSKLManager.h"

#include "CoreCommandBuilder.h"
#include "ImageNamed.h"
#include "Localized.h"
#include "SerialClock/SerialPortResolver.h"
#include "SerialClock/Timer.h"
#include "StandardFolders.h"
#include "SystemPower.h"
#include "VTConnProfileRecognition.h"
#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTDeviceManager.h"
#include "VTDockIconManager.h"
#include "VTException.h"
#include "VTLoginSession.h"
#include "VTNetMgrStarter.h"
#include "VTPreferencesStorage.h"
#include "VTRegistrationCore.h"
#include "VTSKLAppRepository.h"
#include "VTSKLControlConnection.h"
#include "VTSKLController.h"
#include "VTSKLHooksFactory.h"
#include "VTSKLIdleReminder.h"
#include "VTSKLMenuManager.h"
#include "VTSKLPluginLocator.h"
#include "VTSKLPluginsContainerManager.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLSheetsManager.h"
#include "VTSKLUserRepository.h"
#include "VTSKLWindow.h"
#include "VTSoftwareUpdater.h"

#include <QApplication>
#include <QDebug>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// Set by getInstance once the control interface is registered and cleared by the destructor, so it
// does not outlast the manager.
VTSKLManager* gManager = nullptr;

// The tag of "Profiles > Configure...".
constexpr int kConfigureTag = 2001;

// The kit's ground-initialisation callback: the event and its first parameter, on the main thread.
void gsmInitializationListener(VTGsmStatusEvents event, void* context, void* const* params, int count) {
    auto* manager = static_cast<VTSKLManager*>(context);
    // A null or empty list becomes a null parameter. Of the events handled, only
    // VTGsmOperationStarted reads it, as the id of the operation.
    const void* first = params && count >= 1 ? params[0] : nullptr;
    manager->gsmInitDeviceStatusChanged(event, first);
}

void pinRequestListener(bool asking, void* context) {
    static_cast<VTSKLManager*>(context)->pinRequestDidChange(asking);
}

// A plain function for VTConnectionManager::init, with the manager itself travelling as the
// context that updateAppOnce passes.
int sklHelper(int request, void** out, void* context) {
    return static_cast<VTSKLManager*>(context)->connectionManagerAskForProvide(request, out);
}

// A preference that is not stored counts as off.
bool preferenceOn(const char* key) {
    const std::optional<fnd::PlistValue> value = VTSKLPreferencesStorage::getInstance().getValueForPreference(key);
    return value && value->boolValue();
}

// A missing or non-numeric value reads as 0, which limitFromPreference also returns as 0.
int64_t preferenceNumber(const char* key) {
    const std::optional<fnd::PlistValue> value = VTSKLPreferencesStorage::getInstance().getValueForPreference(key);
    return value && value->isNumber() ? value->intValue() : 0;
}

// A mask of 3 puts a plug-in on both surfaces, 2 on the second alone. postInitForPlugins places no
// plug-in that is missing from the table.
struct PluginPlace {
    const char* uuid;
    int surfaces;  // bit 0 surface 1, bit 1 surface 2
};
// clang-format off
constexpr PluginPlace kPluginPlaces[] = {
    {"F8094CEC-DC0D-4DD1-8CDE-FCB593EF5C54", 3},  // signal
    {"74F582C3-4FD5-4B79-8039-F0ADFF0267C9", 2},  // activity
    {"95E2BEB2-6BB5-11DA-A6B4-0003939E0248", 2},  // timer
    {"9E2B86C0-FC70-11DA-820C-000A95C7CBF8", 1},  // period statistics
    {"F5350BA8-FD1A-11DA-AB18-000A95C7CBF8", 1},  // last session
};
// clang-format on

}  // namespace

// Where the main window's frame is kept between runs.
QSettings VTSKLManager::windowFrames() {
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/window-frames.ini",
                     QSettings::IniFormat);
}

// Returns null when the control interface cannot be registered. gManager then stays unset, so a
// later call tries again from the start.
VTSKLManager* VTSKLManager::getInstance() {
    if (gManager) return gManager;
    auto* manager = new VTSKLManager;
    if (!manager->registerControlInterface()) {
        qWarning("Failed to register name\n");
        delete manager;
        return nullptr;
    }
    gManager = manager;
    return gManager;
}

VTSKLManager::VTSKLManager()
    : dockIconMgr(std::make_unique<VTDockIconManager>()), idleReminder(std::make_unique<VTSKLIdleReminder>([this] {
          // The reminder ends only a link that is up; in any other state, such as Disconnecting,
          // its request is dropped.
          if (state == Connected) disconnect();
      })) {}

VTSKLManager::~VTSKLManager() {
    if (gManager == this) gManager = nullptr;
    // The listener holds a bare pointer to this manager, so it is withdrawn before anything is
    // torn down. initApp sets `initialized` right after installing it.
    if (initialized) setPinRequestListener(nullptr, nullptr);
    // The plug-ins outlive the manager: their timers stop and their views leave the window.
    sendToPlugins(&VTSKLPlugInProtocol::stop, true);
    if (pluginsContainerManager) pluginsContainerManager->clearContainer();
    controlInterface.reset();
    endReachabilityListener();
    if (connectionMgr) VTConnectionManager::release(connectionMgr);
    vtFree(pListenerBase);
    vtFree(pReachabilityListener);
}

// The member takes the object over only after a successful registration; on failure the object is
// destroyed on return.
bool VTSKLManager::registerControlInterface() {
    auto control = std::make_unique<VTSKLControlConnection>(this);
    if (!control->registerOnSessionBus()) return false;
    controlInterface = std::move(control);
    return true;
}

// Returns false when the network server does not start or a VTException ends the setup; failed
// permission repairs and a failed client registration are only logged. The steps build on one
// another: ctrl is set before the container manager takes its view, the locator is loaded before
// postInitForPlugins walks through it, and the device manager exists before the updater gets a
// pointer to it.
bool VTSKLManager::initApp(VTSKLController* controller) {
    try {
        std::unique_ptr<VTNetMgrStarter> starter = VTNetMgrStarter::defaultStarter();
        // A start or repair that cannot even be authorised has failed: logged as such.
        const auto succeeded = [](auto step) {
            try {
                return step();
            } catch (const fnd::VTException& e) {
                qWarning("%s", e.what());
                return false;
            }
        };
        if (!succeeded([&] { return starter->start(); })) {
            qWarning(
                "Impossible to start vtnetmgr server. May be installation of skerrylink corrupted. Please "
                "reinstall it.");
            return false;
        }
        if (!succeeded([&] { return starter->repairPermissions(); }))
            qWarning(
                "Fatal Error!!! Impossible to repair permissions. May be installation of skerrylink corrupted. "
                "Please reinstall it.");
        if (!succeeded([&] { return starter->repairPermissionsForUser(); }))
            qWarning(
                "Fatal Error!!! Impossible to repair permissions for user. May be installation of skerrylink "
                "corrupted. Please reinstall it.");
        try {
            registerNetMgrClient(int(::getpid()));
        } catch (const fnd::VTException& e) {
            qWarning("%s", e.what());
        }
        VTSKLHooksFactory::getInstance().install();
        ctrl = controller;
        ctrl->setHiddenRotationTooltip(true);
        connectionMgr = VTConnectionManager::getInstance(getAppType());
        pluginsContainerManager = std::make_unique<VTSKLPluginsContainerManager>(ctrl->getContainerView(), this);
        initLoginSessionManager();
        locator = std::make_unique<VTSKLPluginLocator>();
        locator->addPlugInsLocation(VTSKLPluginLocator::builtInPlugInsPath());
        // Raised into the catch at the end, so a failed load is logged and leaves the manager
        // uninitialised like any other failed step.
        if (!locator->load()) fnd::VTException::raise("Error load plugins");
        postInitForPlugins();
        pluginsContainerManager->configure(locator.get());
        VTSKLPreferencesStorage::getInstance().load(VTSKLPreferencesStorage::fileName());
        VTSKLSheetsManager::getInstance().setWindow(ctrl->getMainWindow());
        VTSKLSheetsManager::getInstance().setMainObserver(this);
        // A damaged profile repository is set aside when it is first opened: the user is told
        // once the event loop runs, and the program goes on without profiles.
        VTSKLProfilesManager::observeSetAside([](const QString& asidePath) {
            QMetaObject::invokeMethod(
                qApp, [asidePath] { VTSKLSheetsManager::getInstance().alertProfileRepositorySetAside(asidePath); },
                Qt::QueuedConnection);
        });
        // On a first run the entry is missing, and restoreGeometry refuses the empty array and
        // leaves the window as it was built.
        ctrl->getMainWindow()->restoreGeometry(windowFrames().value("SKLMainWinFrame").toByteArray());
        pluginsContainerManager->switchToSurface(1, false);
        localizableTableName = VTAppRepository().copyLocalizableTableName().value_or("Localizable");
        if (preferenceOn("ShowMainWinWhenAppStarts")) ctrl->showMainWindow();
        VTSKLUserRepository::sharedUserRepository()->updateLastSessionGUID();
        VTSKLMenuManager::getInstance().setMainMenu(ctrl->getMainMenu());
        VTSKLMenuManager::getInstance().setHost(this);
        VTSKLMenuManager::getInstance().setupMainMenu();
        // The kit asks for a PIN the profile does not hold on the main window.
        setMainWindow(ctrl->getMainWindow());
        beginReachabilityListener();
        beginSleepListener();
        deviceManager = std::make_unique<VTDeviceManager>();
        softwareUpdater = &VTSoftwareUpdater::getInstance();
        softwareUpdater->setDeviceManager(deviceManager.get());
        QObject::connect(softwareUpdater, &VTSoftwareUpdater::userNotice, this,
                         [](const QString& text) { VTSKLSheetsManager::getInstance().sheetSoftwareUpdate(text); });
        // An installed update ends the run as the user's Quit does.
        softwareUpdater->setTerminate([manager = QPointer<VTSKLManager>(this)] {
            // The updater is a shared instance that can outlive this manager, hence the guarded
            // pointer and the test.
            if (manager) manager->terminate();
        });
        setPinRequestListener(pinRequestListener, this);
        initialized = true;
        return true;
    } catch (const fnd::VTException& e) {
        qWarning("%s", e.what());
        initialized = false;
        return false;
    }
}

// Makes the manager each plug-in's delegate, then looks for its UUID in kPluginPlaces. The
// comparison is case-sensitive, so a new table entry must be written exactly as uuidText writes
// it.
void VTSKLManager::postInitForPlugins() {
    for (VTSKLAbstractPlugin* plugin : *locator->getIterator()) {
        plugin->setDelegate(this);
        const QString uuid = VTSKLPluginLocator::uuidText(plugin->getUUID());
        for (const PluginPlace& place : kPluginPlaces) {
            if (uuid != QLatin1String(place.uuid)) continue;
            if (place.surfaces & 1) VTSKLPluginsContainerManager::dropPluginToSurface(plugin, 1);
            if (place.surfaces & 2) VTSKLPluginsContainerManager::dropPluginToSurface(plugin, 2);
        }
    }
}

// Reads the type once and keeps it. A failed read leaves -1, which is returned, and the next call
// reads again.
int VTSKLManager::getAppType() {
    if (sklType == -1) {
        try {
            sklType = int(VTAppRepository().getAppType());
        } catch (const fnd::VTException& e) {
            qWarning("%s", e.what());
        }
    }
    return sklType;
}

QString VTSKLManager::getAppVersion() const { return QCoreApplication::applicationVersion(); }

// Null until initApp has obtained the connection manager, so callers test the result before they
// use it.
VTConnection* VTSKLManager::connection() const { return connectionMgr ? connectionMgr->getConnection() : nullptr; }

// Callers pass the untranslated text, such as "Ready", which serves as the key and is localized
// here. Until initApp has set ctrl, this and the following view calls do nothing.
void VTSKLManager::setStatus(const QString& text) {
    if (ctrl) ctrl->setStatus(SKLText::localized(text));
}
void VTSKLManager::startProgress() {
    if (ctrl) ctrl->startProgress();
}
void VTSKLManager::stopProgress() {
    if (ctrl) ctrl->stopProgress();
}
// While autoConnect is set this disables the container instead, as a link is then to be made
// without the user's help.
void VTSKLManager::enableContainer() {
    if (ctrl) ctrl->setEnabledContainer(!autoConnect);
}

void VTSKLManager::requestUserAttention(bool critical) {
    // With 0 the window asks for attention until it is activated, with 1000 for one second.
    if (ctrl && ctrl->getMainWindow()) QApplication::alert(ctrl->getMainWindow(), critical ? 0 : 1000);
}

// Quits asked for by a sheet, a plug-in or an update take the controller's way, so they are
// answered like the user's own.
void VTSKLManager::applicationTerminate() {
    if (ctrl) ctrl->applicationShouldTerminate();
}

void VTSKLManager::terminate() { applicationTerminate(); }

VTSKLController* VTSKLManager::controller() const { return ctrl; }

// Does nothing without a loaded locator, so the destructor may call it even after an initApp that
// failed early.
void VTSKLManager::sendToPlugins(void (VTSKLPlugInProtocol::*message)(), bool wait) {
    if (locator && locator->getIterator()) locator->sendMessageToAllPlugins(message, wait);
}

// True only when the hook answers with a true value. No answer and an exception both count as
// false, and networkInformationRead then goes on with its own checks.
bool VTSKLManager::runHook(std::optional<QString> name) {
    // A bad hook entry of an edition must not end the step it hangs on.
    try {
        std::unique_ptr<VTSKLAbstractHook> hook = VTSKLHooksFactory::getInstance().hookByName(name);
        const std::optional<fnd::PlistValue> answer = hook->exec(nullptr);
        return answer && answer->boolValue();
    } catch (const fnd::VTException& e) {
        qWarning("%s", e.what());
        return false;
    }
}

// Runs an action that was stored by name, as in postUpdateSel. Names other than these two are
// ignored without a message.
void VTSKLManager::performSelector(const QByteArray& selector) {
    if (selector == "process")
        process();
    else if (selector == "configDialog")
        configDialog();
}

// Runs `fn` once after `ms` milliseconds. The timer has the manager as its parent, so a pending
// call goes with it. `fn` lives inside the timer's own action, which is why the timer is removed
// by deleteLater and not deleted while that action runs.
void VTSKLManager::afterDelay(qint64 ms, std::function<void()> fn) {
    auto* timer = new serialclock::Timer(this);
    timer->SetPeriod(ms);
    timer->SetAction([timer, fn = std::move(fn)] {
        timer->deleteLater();
        fn();
    });
    timer->SetMode(serialclock::Timer::ModeSingle);
}

// Announces the start of an operation; statusDidChange is its counterpart. The view changes first,
// then the plug-ins hear of it, then the menus. A sender that is null or no plug-in fails the cast
// and takes the call without a sender.
void VTSKLManager::statusWillChange(unsigned type, QObject* sender) {
    qInfo("statusWillChange: %d", int(type));
    if (type == VTSKLProfileChange) {
        state = ProfileChange;
        if (ctrl) ctrl->disableConnect();
    } else if (type == VTSKLNetworkInformation) {
        // Stored before setReadingStatus, which reads it, and kept until the next reading starts.
        readingUnderLink = linkInProgress();
        setReadingStatus("Checking signal strength...");
        startProgress();
    }
    if (locator && locator->getIterator()) {
        if (auto* plugin = qobject_cast<VTSKLAbstractPlugin*>(sender))
            locator->sendStatusToAllPlugins(&VTSKLCommProtocol::statusWillChange, type, plugin);
        else
            locator->sendStatusToAllPlugins(&VTSKLCommProtocol::statusWillChange, type);
    }
    // Comes after the plug-ins have been told, because the request may end the program.
    if (type == VTSKLTerminate) applicationTerminate();
    VTSKLMenuManager::getInstance().changeMenuStatusForStartedOperation(type);
}

void VTSKLManager::statusDidChange(unsigned type, QObject* sender) {
    if (type == VTSKLProfileChange) {
        // Idle comes first, as updateAppOnce opens the device in no other state. With the window
        // not in use, showing it is enough, since the cycle runs when it becomes the main window.
        state = Idle;
        if (ctrl && ctrl->isMainWindowMain())
            updateApp();
        else if (ctrl)
            ctrl->showMainWindow();
        return;
    }
    // A reading that fails a check goes neither to the plug-ins nor to the menus.
    if (type == VTSKLNetworkInformation && !networkInformationRead()) return;
    if (locator && locator->getIterator()) {
        if (auto* plugin = qobject_cast<VTSKLAbstractPlugin*>(sender))
            locator->sendStatusToAllPlugins(&VTSKLCommProtocol::statusDidChange, type, plugin);
        else
            locator->sendStatusToAllPlugins(&VTSKLCommProtocol::statusDidChange, type);
    }
    VTSKLMenuManager::getInstance().changeMenuStatusForTerminatedOperation(type);
}

// Checks a finished reading against the device, the SIM and the profile, in that order. True lets
// statusDidChange pass it on; false drops it, whether nothing more happens or updateApp or
// configDialog takes over.
bool VTSKLManager::networkInformationRead() {
    // A card plugged in again under the running program asks for its PIN anew: a new ground
    // initialisation opens it, with the profile's PIN or the one the user types.
    VTConnection* c = connection();
    // With no connection or no device name, the checks that need the name are skipped.
    const std::optional<QString> device = c ? c->getDeviceName() : std::nullopt;
    // Without the device nothing of a reading holds: no profile check, no home-network check.
    if (device && !serialclock::SerialPortResolver::Resolve(*device)) {
        // In other states the running operation governs the view, so the reading is dropped
        // without touching it.
        if (state == Idle) showDeviceGone();
        return false;
    }
    if (state == Idle && deviceGone) {
        // Back again: it is opened anew, as after a plug-in.
        qInfo("The device is back");
        deviceGone = false;
        stopProgress();
        updateApp();
        return false;
    }
    if (state == Idle && device && isSimWaitingForPin(*device)) {
        qInfo("The SIM of the card plugged in again waits for its PIN");
        stopProgress();
        updateApp();
        return false;
    }
    if (runHook(VTAppRepository().getHookNameAfterGetNetworkInfo())) return false;
    std::unique_ptr<VTConnProfileRecognition> recognition = VTConnProfileRecognition::profileRecognition();
    bool otherProfile = false;
    bool home = true;
    // 1 takes neither branch below, while 2 starts a new cycle and 3 opens the configuration.
    // Duplicates are looked up only when the profile is unchanged and the home network fits.
    int duplicate = 1;
    try {
        otherProfile = recognition->recognizeProfileByCurrentIMSI();
        // Another recognised profile skips the network comparison, as the new cycle below starts
        // over with that profile anyway.
        home = otherProfile || compareCurrentHomeNetworkAndConfiguredHomeNetwork(nullptr, nullptr);
        if (!otherProfile && home) duplicate = recognition->duplicateProfileForCurrentIMSI();
    } catch (const fnd::VTException& e) {
        // No default profile (another program removed it): the update cycle asks for one.
        qWarning("%s", e.what());
        stopProgress();
        updateApp();
        return false;
    }
    if (otherProfile) {
        updateApp();
        return false;
    }
    if (!home) {
        configDialog();
        enableContainer();
        setReadingStatus("Ready");
        stopProgress();
        return false;
    }
    setReadingStatus("Ready");
    stopProgress();
    if (duplicate == 2) {
        updateApp();
        return false;
    }
    if (duplicate == 3) {
        configDialog();
        return false;
    }
    if (state == Idle) {
        enableContainer();
        setReadingStatus("Ready");
        stopProgress();
        if (!postUpdateSel.isEmpty()) {
            // Copied and cleared before the call, so the action runs once and may itself store a
            // new one.
            const QByteArray selector = postUpdateSel;
            postUpdateSel.clear();
            performSelector(selector);
        }
    }
    return true;
}

// Each reading without the device comes here again. The flag keeps the log to one line and lets
// networkInformationRead notice when the device is back.
void VTSKLManager::showDeviceGone() {
    if (!deviceGone) qInfo("The device is not present");
    deviceGone = true;
    stopProgress();
    setStatus("No device");
    if (ctrl) ctrl->setEnabledConnect(false);
}

// GroundInit and ProfileChange do not count, so readings may write the status line then.
bool VTSKLManager::linkInProgress() const {
    return state == Connected || state == Connecting || state == Disconnecting;
}

void VTSKLManager::setReadingStatus(const char* text) {
    // While a link is up, made or ended, the status line keeps its texts; so it does for a
    // reading begun then that ends after the link, which would put "Ready" over "Disconnected".
    if (!linkInProgress() && !readingUnderLink) setStatus(text);
}

void VTSKLManager::updateApp() {
    // The device check of a pass runs the event loop while it waits for the card: a window
    // activated meanwhile starts no second pass, which would start a second ground initialisation
    // beside the first one and leave it behind, a PIN request among it.
    if (updating) return;
    // Resets the flag on every way out, exceptions included. Repeats within a pass must call
    // updateAppOnce directly, as updateApp would return at once.
    const QScopedValueRollback<bool> pass(updating, true);
    updateAppOnce(false);
}

// Does one pass of the update cycle. `retry` marks a repeat from inside the pass and keeps the two
// retried flags, so each cause gets one new attempt before it is reported: two store errors in a
// row mean two calls of init and then sheetProfileError.
void VTSKLManager::updateAppOnce(bool retry) {
    if (!ctrl) return;
    VTSKLWindow* window = ctrl->getMainWindow();
    window->setWindowTitle(SKLText::localized("skerrylink", localizableTableName));
    window->setWindowIconText(SKLText::localized("skerrylink miniWindow", localizableTableName));
    ctrl->setCounterString(QString());
    // A modal dialog or a visible window belonging to the main one, such as a sheet, keeps the
    // device untouched; only titles, menus and behaviour are then brought up to date.
    bool busy = QApplication::activeModalWidget() != nullptr;
    for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        busy = busy || (child->isWindow() && child->isVisible());
    if (!retry) retriedAfterStoreError = retriedAfterRecognition = false;
    if (state == Idle && !busy) {
        // The plug-ins rest while init works on the device. The branch that starts a ground
        // initialisation enables them again.
        sendToPlugins(&VTSKLPlugInProtocol::disable, true);
        int result = 0;
        try {
            // Without a connection manager the pass ends quietly, as for result 4.
            result = connectionMgr ? connectionMgr->init(sklHelper, this) : 4;
        } catch (const fnd::VTException& e) {
            // An exception without a code gets the init error sheet and no new attempt; one with a
            // code is treated as an error of the profile store.
            if (!e.code()) {
                qWarning("%s", e.what());
                VTSKLSheetsManager::getInstance().sheetSKLInitError();
                return;
            }
            qWarning("SKL Profile Error: %s", e.what());
            // Dropped so that the repeated pass does not work with the repository that has just
            // failed.
            VTSKLUserRepository::removeSharedUserRepository();
            // One new attempt; a store that keeps failing is the profile error.
            if (retriedAfterStoreError) {
                VTSKLSheetsManager::getInstance().sheetProfileError();
                return;
            }
            retriedAfterStoreError = true;
            updateAppOnce(true);
            return;
        }
        // Here the devices present decide on the profile: 1 repeats the pass once, 2 lets the user
        // choose among the recognised profiles, and anything else offers to quit or to update the
        // profile.
        if (result == 3) {
            std::unique_ptr<VTConnProfileRecognition> recognition = VTConnProfileRecognition::profileRecognition();
            const int recognized = recognition->recognizeProfileByCurrentDevices();
            if (recognized == 1 && !retriedAfterRecognition) {
                retriedAfterRecognition = true;
                updateAppOnce(true);
            } else if (recognized == 1) {
                VTSKLSheetsManager::getInstance().sheetProfileError();
            } else if (recognized == 2) {
                connectableProfileNames = recognition->copyRecognizedProfiles();
                showSelectProfileModalWindow();
                updateAppOnce(true);
            } else {
                VTSKLSheetsManager::getInstance().sheetProfileNotConnectableQuitOrUpdate("_sklTerminate",
                                                                                         "_profileUpdate");
            }
            return;
        }
        if (result == 4) return;
        // Set before the connection's state is looked at, so a link that is already up gets the
        // limits too.
        setupPreferences();
        // The block is entered in Idle, so ProfileChange here means that a change began during
        // init.
        if (state != ProfileChange) sendToPlugins(&VTSKLPlugInProtocol::update, false);
        VTConnection* c = connection();
        const int connected = c ? c->isConnected() : 0;
        // 2 restores the view of an existing link through statusChangedWith and enables the
        // button, 1 only listens and updates the plug-ins, and 0 starts a ground initialisation.
        if (connected == 2) {
            beginConnectionListener();
            sendToPlugins(&VTSKLPlugInProtocol::update, false);
            statusChangedWith(2, 0);
            ctrl->enableConnect();
        } else if (connected == 1) {
            beginConnectionListener();
            sendToPlugins(&VTSKLPlugInProtocol::update, false);
        } else if (c) {
            sendToPlugins(&VTSKLPlugInProtocol::enable, true);
            // Announced before the start, so plug-ins and menus are prepared when the first device
            // event arrives.
            statusWillChange(VTSKLGroundInitialization, nullptr);
            const int started = c->startGroundInit(gsmInitializationListener, this);
            // Only a successful start leaves Idle; after any other result a later updateApp can
            // try again. isUpdated then allows reset to apply changed preferences.
            if (started == 0) {
                startProgress();
                state = GroundInit;
                isUpdated = true;
            } else if (started == 1) {
                VTSKLSheetsManager::getInstance().sheetGroundInitError();
            } else {
                qWarning("Error to start ground initialization. Error code=%d", started);
            }
        }
    }
    if (state == ProfileChange) return;
    VTSKLMenuManager::getInstance().updateMainMenu();
    updateBehavior();
}

// Scales a preference by a factor or a shift: 30 with factor 60 gives 1800, and 5 shifted by 20
// gives 5242880. A preference that is off, zero or negative gives 0.
uint32_t VTSKLManager::limitFromPreference(bool on, int64_t value, int amount, bool shift) {
    if (!on || value <= 0) return 0;
    constexpr int64_t kMax = 4294967295LL;
    // Compared before scaling, so neither the product nor the 32-bit result can wrap. With a shift
    // of 20, 4095 still fits as 4293918720, while 4096 is held at the maximum.
    if (shift) return value > (kMax >> amount) ? uint32_t(kMax) : uint32_t(value << amount);
    return value > kMax / amount ? uint32_t(kMax) : uint32_t(value * amount);
}

void VTSKLManager::setupPreferences() {
    VTConnection* c = connection();
    if (!c) return;
    c->setTimeLimit(
        limitFromPreference(preferenceOn("DropConnOnTimeLimit"), preferenceNumber("ConnectionTimeLimit"), 60, false));
    c->setBytesLimit(
        limitFromPreference(preferenceOn("DropConnOnBytesLimit"), preferenceNumber("ConnectionBytesLimit"), 20, true));
    c->setIdleTime(
        limitFromPreference(preferenceOn("DropConnectionOnIdle"), preferenceNumber("ConnectionIdleTime"), 60, false));
    c->setIdleReminderTime(idleReminderSeconds());
}

// The stored period times 60, so 10 gives 600 seconds. With the prompt off it is 0, which linkUp
// of the reminder takes as no reminder.
uint32_t VTSKLManager::idleReminderSeconds() {
    return limitFromPreference(preferenceOn("PromptConnection"), preferenceNumber("PromptConnectionPeriod"), 60, false);
}

// Applies changed preferences between operations, once a ground initialisation has been started.
// In other states nothing happens, and the next full pass of updateAppOnce sets them.
void VTSKLManager::reset() {
    if (state == Idle && isUpdated) setupPreferences();
}

// An up link allows the switch at once. Otherwise testChangeSurface must name surface 1, and
// without a container manager the answer is no.
bool VTSKLManager::isPluginsSwitchAllowed() {
    if (state == Connected) return true;
    return pluginsContainerManager &&
           pluginsContainerManager->testChangeSurface() == QLatin1String("pluginscontainer.Surface1");
}

// The sheets receive this method and the two below by name, so renaming one means changing those
// strings as well. Waiting actions are cleared, or a quit that is put off could still be followed
// by a connect.
void VTSKLManager::_sklTerminate() {
    postUpdateSel.clear();
    postConnectSel.clear();
    applicationTerminate();
}

// A failed ground initialisation leaves the state at GroundInit, in which updateAppOnce would not
// open the device; hence the return to Idle first.
void VTSKLManager::_startGroundInitAgain() {
    state = Idle;
    setStatus("Start Again");
    updateApp();
}

// The timed-out operation goes on and the state stays GroundInit. Only the progress, stopped at
// the time-out, has to start again.
void VTSKLManager::_continueGroundInit() {
    if (VTConnection* c = connection()) c->continueGroundInit();
    startProgress();
}

// Follows one ground initialisation from event to event. Errors leave the state at GroundInit and
// offer the next step on a sheet; in this method only the finished events and the delayed attempt
// after a busy device return to Idle.
void VTSKLManager::gsmInitDeviceStatusChanged(int event, const void* param) {
    VTSKLSheetsManager& sheets = VTSKLSheetsManager::getInstance();
    switch (event) {
    case VTGsmInitializingDevice:
    case VTGsmAccessingSim:
        setStatus(event == VTGsmInitializingDevice ? "Initializing device..." : "Accessing SIM Card...");
        if (ctrl) {
            ctrl->setEnabledConfig(false);
            // Connect stays usable during the initialisation, unless autoConnect is going to do
            // its work.
            ctrl->setEnabledConnect(!autoConnect);
        }
        break;
    case VTGsmAntennaOn:
        setStatus("Antenna is on");
        enableContainer();
        break;
    case VTGsmSearchingNetwork: setStatus("Searching network..."); break;
    case VTGsmRoaming:
    case VTGsmAtHome:
        setStatus(event == VTGsmRoaming ? "In roaming" : "At home");
        requestUserAttention(false);
        break;
    case VTGsmRegistrationDenied:
    case VTGsmUndefinedError:
        stopProgress();
        setStatus(event == VTGsmRegistrationDenied ? "GSM Network Error" : "Undefined error");
        // Once a quit was requested, no sheet asks how to go on with the operation.
        if (!quitRequest)
            sheets.sheetGsmNetworkErrorQuitOrStartAgainOrUpdateProfile("_sklTerminate", "_startGroundInitAgain",
                                                                       "_profileUpdate");
        break;
    case VTGsmFinished:
    case 10:
        // The state, the container and the status line are settled before statusDidChange, so
        // plug-ins that react to it find the application idle.
        state = Idle;
        enableContainer();
        stopProgress();
        setStatus("Ready");
        statusDidChange(VTSKLGroundInitialization, nullptr);
        sendToPlugins(&VTSKLPlugInProtocol::update, false);
        requestUserAttention(false);
        qInfo("autoConnect is %d", int(autoConnect));
        // The connect does not start here: networkInformationRead runs "process" once a reading
        // passes its checks in Idle. An action already waiting keeps its place, and autoConnect
        // then stays set.
        if ((preferenceOn("AutomaticalyConnect") || autoConnect) && postUpdateSel.isEmpty()) {
            autoConnect = false;
            postUpdateSel = "process";
        }
        break;
    case VTGsmNetworkNotFound:
        stopProgress();
        setStatus("Error! Network not found");
        // Ended with the id kept from VTGsmOperationStarted, so it does not run on beside the one
        // that starting again would begin.
        if (VTConnection* c = connection()) c->terminateOperation(groundInitOperationID);
        sheets.sheetNetworkNotFoundErrorQuitOrStartAgainOrUpdateProfile("_sklTerminate", "_startGroundInitAgain",
                                                                        "_profileUpdate");
        break;
    case VTGsmRegistrationTimeout:
        stopProgress();
        enableContainer();
        setStatus("Ground initialization timeout.");
        sheets.sheetGroudInitTimeoutQuitOrUpdateProfileOrContinue("_sklTerminate", "_profileUpdate",
                                                                  "_continueGroundInit");
        break;
    case VTGsmOperationStarted:
        groundInitOperationID = param;
        // A quit request counts for one operation; cleared here, it no longer holds back the error
        // sheets of the next.
        quitRequest = false;
        break;
    case VTGsmSimError:
        stopProgress();
        setStatus("SIM not found");
        if (!quitRequest) sheets.sheetSIMCardErrorQuit("_sklTerminate");
        break;
    case VTGsmDeviceBusy:
        setStatus("Device is busy");
        qInfo("Device busy...");
        // The device gets two seconds before the next attempt; the window stays responsive. A
        // state the application has taken meanwhile (a link made, a profile change) is its own:
        // turned to idle, a Disconnect would connect.
        afterDelay(2000, [this] {
            if (state != GroundInit) return;
            state = Idle;
            updateApp();
        });
        break;
    case VTGsmQuitRequest:
        quitRequest = true;
        applicationTerminate();
        break;
    default:
        if (ctrl) ctrl->setEnabledContainer(false);
    }
}

void VTSKLManager::pinRequestDidChange(bool asking) {
    // The ground initialisation has switched Configure... off; while it waits for the user's PIN
    // the profile may be configured instead, and the configurator's start ends the request.
    if (state != GroundInit) return;
    // When the request ends, `asking` is false and the item is locked again for the rest of the
    // initialisation.
    if (QAction* configure = VTSKLMenuManager::getInstance().mainMenuItemWithTag(kConfigureTag))
        configure->setEnabled(asking);
}

void VTSKLManager::runTuneMainMenuHook() { runHook(VTAppRepository().getHookNameTuneMainMenu()); }

// The overload with two pointers yields both names. An empty `configured` accepts any configured
// name; otherwise the two must be equal.
bool VTSKLManager::compareCurrentHomeNetworkAndConfiguredHomeNetwork(const QString& configured, QString* current) {
    QString configuredName;
    const bool home = compareCurrentHomeNetworkAndConfiguredHomeNetwork(current, &configuredName);
    return home && (configured.isEmpty() || configured == configuredName);
}

// Only 1 counts as ready. The leading :: is needed, as the bare name would find this method and
// call it without end.
bool VTSKLManager::isDeviceReady(const QString& deviceName) { return ::isDeviceReady(deviceName) == 1; }

QImage VTSKLManager::deviceTypeImage(unsigned deviceId) {
    // The kit names the device's kind; the application ships a picture of that name.
    const QString kind = vtGsmGetDeviceTypeDescr(deviceId);
    if (kind.isEmpty()) return {};
    return appkit::imageNamed(fnd::Bundle::withIdentifier(fnd::environmentSetting("SKL_ID", "veltrane.skerrylink")),
                              kind);
}

// The command is created before its mode is filled in. A failure is only logged, so callers do not
// learn of it.
void VTSKLManager::setGpsMode(const QString& monitorDeviceName, unsigned deviceId, int mode) {
    CoreCommandBuilder builder;
    builder.createCmd(CoreCommandBuilder::SetGpsMode);
    builder.setGpsMode(mode);
    if (!builder.executeCommand(monitorDeviceName, deviceId, mode))
        qWarning().noquote() << "The GPS mode of" << monitorDeviceName << "could not be set";
}

// The builder holds the mode after a successful command. A failed one gives 0, which a caller
// cannot tell from mode 0.
int VTSKLManager::getGpsMode(const QString& monitorDeviceName, unsigned deviceId) {
    CoreCommandBuilder builder;
    builder.createCmd(CoreCommandBuilder::ReadGpsMode);
    return builder.executeCommand(monitorDeviceName, deviceId, 2) ? builder.getGpsMode() : 0;
}

// This and the next method ask the shared updater directly, so they do not depend on initApp
// having set softwareUpdater.
bool VTSKLManager::updateFeatureActivated() { return VTSoftwareUpdater::getInstance().updateFeatureActivated(); }

bool VTSKLManager::updateSourceConfigured() { return VTSoftwareUpdater::getInstance().updateSourceConfigured(); }
