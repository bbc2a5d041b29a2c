// The configurator run of the application manager: a profile is made by the configurator, which
// the manager starts from its own bundle and watches, holding the device access lock meanwhile;
// the choice among the profiles of the connected devices; the home-network comparison.
#include "Localized.h"
#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTDeviceGen.h"
#include "VTException.h"
#include "VTSKLAppRepository.h"
#include "VTSKLController.h"
#include "VTSKLManager.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLSelectProfileWinCtrl.h"
#include "VTSKLSheetsManager.h"
#include "VTSKLUserRepository.h"
#include "VTSKLWindow.h"

#include "SerialClock/SerialPortResolver.h"
#include "SerialClock/UucpLock.h"
#include "VTProcesses.h"
#include "VTRegistrationCore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {
// Tries of the device for the configurator, 0.2 s apart: 30 s.
constexpr int kConfiguratorLockTries = 150;
}  // namespace

void VTSKLManager::removeAllProfiles() {
    // The plug-ins are stopped, with the wait asked for, before the connection and then the
    // profiles go, so that none still works on what is being removed.
    sendToPlugins(&VTSKLPlugInProtocol::stop, true);
    if (connectionMgr && connection()) connectionMgr->removeConnection(connection());
    VTSKLProfilesManager::getInstance()->removeAll();
}

// Answers 2 for a request other than 1, 0 after an exception that gets here, 4 when no
// configurator run came about or no profile exists yet, and 1 when a run is under way and a
// profile already exists. The second argument is ignored.
int VTSKLManager::connectionManagerAskForProvide(int request, void**) {
    if (request != 1) return 2;
    try {
        sklChangeProfile();
    } catch (const fnd::VTException& e) {
        VTSKLSheetsManager::getInstance().sheetLaunchSKLConfError(QString::fromStdString(e.reason()));
        return 0;
    }
    // A configurator that could not start leaves the application idle with its sheet shown.
    if (!configurator && !waitingForDevice) return 4;
    // Set for a waiting run as well as a started one; the paths that give the run up later put the
    // state back to Idle.
    state = ProfileChange;
    return VTSKLProfilesManager::getInstance()->isProfileExists() ? 1 : 4;
}

// Announces the change and shows it as busy before the run starts, because the start may return at
// once while the device is still awaited. A VTException ends here in the log, so callers see the
// outcome in configurator and waitingForDevice.
void VTSKLManager::sklChangeProfile() {
    try {
        statusWillChange(VTSKLProfileChange, nullptr);
        if (ctrl) ctrl->setEnabledConfig(false);
        startProgress();
        setStatus("Changing profile...");
        runSKLConfigurator();
    } catch (const fnd::VTException& e) {
        stopProgress();
        qWarning("SKLConfigurator: %s: %s", e.name().c_str(), e.what());
    }
}

QString VTSKLManager::getSKLConfiguratorBundle() const {
    const QString name = VTAppRepository().getConfiguratorAppName().value_or(QString());
    // A name with a slash or ".." is refused, so the bundle is always a direct entry of the
    // application's own directory; the empty path then ends as a failed launch.
    if (name.isEmpty() || name.contains('/') || name.contains("..")) return {};
    return QCoreApplication::applicationDirPath() + "/" + name;
}

QString VTSKLManager::getSKLConfiguratorExecutablePath() const {
    const QString bundle = getSKLConfiguratorBundle();
    if (bundle.isEmpty()) return {};
    // The executable carries the bundle's name without its last suffix: "Conf.app" gives
    // "Conf.app/Contents/MacOS/Conf", and "A.B.app" gives "A.B".
    return bundle + "/Contents/MacOS/" + QFileInfo(bundle).completeBaseName();
}

void VTSKLManager::runSKLConfigurator() {
    // The lock keeps the menu-bar extra and the kit off the device while the configurator uses it;
    // the configurator itself opens the port, which nothing may hold open then. Our own
    // initialisations give it up first.
    endInitialisations();
    VTConnection* c = connection();
    long holder = 0;
    // Without a connection there is no lock to take, and the configurator starts with locked
    // false, so that a failed launch gives nothing back.
    if (!c || takeDeviceForConfigurator(*c, &holder)) {
        startSKLConfigurator(c != nullptr);
        return;
    }
    waitingForDevice = true;
    setStatus("Device is busy");
    awaitDeviceForConfigurator(1);
}

bool VTSKLManager::takeDeviceForConfigurator(VTConnection& c, long* holder) {
    *holder = 0;
    // A refusal here leaves holder at 0: the suite's lock is taken, but no process is known.
    if (!c.acquireGsmLock(0.01, true)) return false;
    const std::optional<QString> device = c.getDeviceName();
    const std::optional<serialclock::SerialPortDescriptor> port =
        device ? serialclock::SerialPortResolver::Resolve(*device) : std::nullopt;
    // A program outside the suite (or one of our operations ending) still has the line.
    *holder = port ? serialclock::UucpLock::Holder(port->Path) : 0;
    // A device without a name or a resolvable port also counts as free, since there is no line
    // whose holder could be asked.
    if (*holder == 0) return true;
    // Given back after each failed try, so the lock is not kept during the 0.2 s until the next
    // one.
    c.unlockGsmLock();
    return false;
}

// Each try arms the next one, so only one is pending per wait: try 1 runs after 0.2 s and try 150
// after 30 s.
void VTSKLManager::awaitDeviceForConfigurator(int attempt) {
    afterDelay(200, [this, attempt] {
        VTConnection* c = connection();
        // Clearing waitingForDevice is enough to end the chain; the try already armed then does
        // nothing.
        if (!waitingForDevice) return;
        long holder = 0;
        if (!c || takeDeviceForConfigurator(*c, &holder)) {
            waitingForDevice = false;
            setStatus("Changing profile...");
            startSKLConfigurator(c != nullptr);
        } else if (attempt < kConfiguratorLockTries) {
            awaitDeviceForConfigurator(attempt + 1);
        } else {
            waitingForDevice = false;
            qWarning("The device is locked by another program (process %ld)", holder);
            // With holder 0 no name is looked up, and the sheet gets an empty program name. The C
            // string is copied into the QString before it is freed.
            char* name = holder ? VTProcesses::getNameProcessWithPid(pid_t(holder)) : nullptr;
            const QString program = name ? QString::fromUtf8(name) : QString();
            vtFree(name);
            // connectionManagerAskForProvide set ProfileChange when the wait began, so giving up
            // has to undo the state, the progress and the disabled configuration here.
            state = Idle;
            stopProgress();
            if (ctrl) ctrl->setEnabledConfig(true);
            VTSKLSheetsManager::getInstance().sheetDeviceHeldByAnotherProgram(program, holder);
        }
    });
}

void VTSKLManager::startSKLConfigurator(bool locked) {
    const QString executable = getSKLConfiguratorExecutablePath();
    const std::optional<QString> hint = showFirstConnectedDevice();
    qInfo().noquote() << "SKLConfigurator hint:" << hint.value_or(QString());
    if (executable.isEmpty()) {
        sklConfiguratorNotLaunched(locked);
        return;
    }
    auto* process = new QProcess(this);
    process->setProgram(executable);
    // The hint is the configurator's only argument; without a connected device it starts with
    // none.
    if (hint) process->setArguments({*hint});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // QProcess does not emit finished for a program that never started, so a run ends either here
    // or in the FailedToStart branch below, not in both. The object is deleted later because it is
    // still emitting the signal.
    QObject::connect(process, &QProcess::finished, this, [this, process](int exitCode) {
        process->deleteLater();
        sklConfiguratorDidTerminate(exitCode);
    });
    // A start that fails is told by the event loop, which answers the screen meanwhile.
    QObject::connect(process, &QProcess::errorOccurred, this, [this, process, locked](QProcess::ProcessError error) {
        // Other errors, such as a crash, are left to finished, which follows them; handling them
        // here too would release the lock twice.
        if (error != QProcess::FailedToStart) return;
        process->deleteLater();
        sklConfiguratorNotLaunched(locked);
    });
    // Set before the start, so that the failure handler clears it last and
    // connectionManagerAskForProvide finds it set when the call returns.
    configurator = process;
    process->start();
}

void VTSKLManager::sklConfiguratorNotLaunched(bool locked) {
    qWarning("SKLConfigurator can't be launched.");
    configurator = nullptr;
    // The connection is fetched afresh, since it may have been removed since the lock was taken.
    if (VTConnection* c = connection(); locked && c) c->unlockGsmLock();
    // A state the program has taken while the start was under way (a link it found) stays.
    if (state == ProfileChange) state = Idle;
    stopProgress();
    VTSKLSheetsManager::getInstance().sheetLaunchSKLConfError(SKLText::localized("SKLConfigurator can't be launched."));
}

// The exit code is only logged; what counts is whether a profile exists. A run cancelled with an
// older profile in place therefore ends like a successful one, while one that leaves no profile
// announces VTSKLTerminate.
void VTSKLManager::sklConfiguratorDidTerminate(int exitCode) {
    qInfo("SKLConfigurator ended with %d", exitCode);
    configurator = nullptr;
    if (VTConnection* c = connection(); c && c->isAcquiredGsmLock()) c->unlockGsmLock();
    if (VTSKLProfilesManager::getInstance()->isProfileExists()) {
        qInfo("A profile exists now");
        statusDidChange(VTSKLProfileChange, nullptr);
        sendToPlugins(&VTSKLPlugInProtocol::update, false);
    } else {
        statusWillChange(VTSKLTerminate, nullptr);
    }
}

void VTSKLManager::_profileUpdate() {
    // The ground initialisation is ended first, because the configurator needs the device to
    // itself.
    if (VTConnection* c = connection()) c->terminateOperation(groundInitOperationID);
    connectionManagerAskForProvide(1, nullptr);
}

void VTSKLManager::showSelectProfileModalWindow() {
    if (!ctrl) return;
    VTSKLWindow* window = ctrl->getMainWindow();
    // When the main window is not the main one, this call only brings it forward; the choice opens
    // on a later call.
    if (!ctrl->isMainWindowMain()) {
        ctrl->showMainWindow();
        return;
    }
    VTSKLSelectProfileWinCtrl selection(window);
    selection.setProfiles(connectableProfileNames);
    selection.updateDialog();
    selection.setWindowModality(Qt::WindowModal);
    selection.exec();
}

// True when the two home networks count as the same. An identifier that is missing, not a number
// or unreadable for want of a session is taken as 0, meaning unknown; without a session, current
// is left untouched.
bool VTSKLManager::compareCurrentHomeNetworkAndConfiguredHomeNetwork(QString* current, QString* configured) {
    int64_t currentId = 0;
    std::unique_ptr<VTSKLUserRepository> repository = VTSKLUserRepository::sharedUserRepository();
    if (repository->beginSession()) {
        const std::optional<fnd::PlistValue> id =
            repository->valueForPath("/Application Info/GSM Network Info/HomeOperatorID");
        currentId = id && id->isNumber() ? id->intValue() : 0;
        if (current) {
            const std::optional<fnd::PlistValue> name =
                repository->valueForPath("/Application Info/GSM Network Info/HomeOperatorShortName");
            *current = name && name->isString() ? QString::fromStdString(name->stringValue()) : QString();
        }
        repository->endSession();
    }
    VTSKLProfile* profile = VTSKLProfilesManager::getInstance()->open();
    const int64_t configuredId = int64_t(profile->getHomeOperatorID());
    const unsigned deviceId = profile->getDeviceId();
    if (configured) *configured = profile->getHomeProviderName().value_or(QString());
    profile->close();
    // The order of these tests matters. Both identifiers 0 match only for devices 5000 and 5021,
    // and a configured 1 matches whatever was read, even 0. After that an unknown current network
    // fails, and the rest must be equal: 7 and 7 match, 7 and 0 do not.
    if ((deviceId == 5000 || deviceId == 5021) && currentId == 0 && configuredId == 0) return true;
    if (configuredId == 1) return true;
    if (currentId == 0) return false;
    return configuredId != 0 && configuredId == currentId;
}
