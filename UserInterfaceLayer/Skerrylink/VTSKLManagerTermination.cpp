// Around the edges of the connection road: quitting and closing the main window while a
// connection runs, sleep and wake, the inactive window's transparency, the window level, and the
// windows and documents the application opens.
#include "ApplicationBundle.h"
#include "IOKit.h"
#include "Localized.h"
#include "SerialClock/Clock.h"
#include "SerialClock/Timer.h"
#include "StandardFolders.h"
#include "SystemPower.h"
#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTDockIconManager.h"
#include "VTException.h"
#include "VTPreferencesStorage.h"
#include "VTSKLConfigDialogCtrl.h"
#include "VTSKLController.h"
#include "VTSKLManager.h"

#include "VTSKLPreferencesCtrl.h"
#include "VTSKLPreferencesManager.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLSheetsManager.h"
#include "VTSKLWindow.h"
#include "VTSoftwareUpdater.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <csignal>

namespace {

// A preference that was never stored counts as off, so the questions and window effects that
// depend on it stay away.
bool preference(const char* key) {
    const std::optional<fnd::PlistValue> value = VTSKLPreferencesStorage::getInstance().getValueForPreference(key);
    return value && value->boolValue();
}

// A missing value, or one that is no number, gives 0.
double preferenceNumber(const char* key) {
    const std::optional<fnd::PlistValue> value = VTSKLPreferencesStorage::getInstance().getValueForPreference(key);
    return value && value->isNumber() ? value->realValue() : 0;
}

// Compared with getAppType. This edition powers the device off before sleep and at quit, and runs
// updateApp after waking; the others let the machine sleep at once.
constexpr int kKsEdition = 15;

// Opens a document or address with the desktop's handler, by argument vector.
bool openWithDesktop(const QString& target) { return QProcess::startDetached("xdg-open", {target}); }

// Empty when there is no main bundle. The callers rely on a slash at the end: showUserHelp appends
// its file name directly, and resolving a relative address would otherwise replace the last
// folder.
QString resourcesFolder() {
    const std::optional<ApplicationBundle> bundle = ApplicationBundle::mainBundle();
    return bundle ? QString::fromStdString(bundle->resourcePath()) : QString();
}

// A web address as it stands; a relative one names a document of the bundle's resources (a section
// of the guide), never one outside them. Anything else is no address.
QUrl supportAddress(const QString& text) {
    const QUrl url(text);
    if (url.scheme() == "http" || url.scheme() == "https") return url;
    const QString resources = resourcesFolder();
    // An address such as "//host/page" has no scheme and so counts as relative, which is why the
    // host is tested as well.
    if (!url.isRelative() || !url.host().isEmpty() || resources.isEmpty()) return {};
    const QUrl document = QUrl::fromLocalFile(resources).resolved(url);
    const QFileInfo file(document.toLocalFile());
    // The canonical path has links and ".." resolved, so a document that leads out of the folder
    // is noticed. The added slash keeps a neighbour such as "Resources2" from matching
    // "Resources".
    const bool inside = file.isFile() && file.canonicalFilePath().startsWith(QDir(resources).canonicalPath() + '/');
    return inside ? document : QUrl();
}

}  // namespace

// TerminateLater means that the sheet is open and the answer will come through
// replyToApplicationShouldTerminate. The question needs a link that is up or being built, a
// visible window and the preference; if one is lacking, the quit goes on without it.
int VTSKLManager::terminateReply() {
    if (!initialized) return TerminateNow;
    if (!_terminateSilent && (state == Connected || state == Connecting) && ctrl &&
        ctrl->getMainWindow()->isVisible() && preference("WarnWhenClosingMainWin")) {
        ctrl->showMainWindow();
        VTSKLSheetsManager::getInstance().sheetDisconnectOrCancelOptionChanged(
            "_finishTermination", "_continueTermination", "_warnCloseWinChanged",
            SKLText::localized("Would you like to disconnect before?"),
            SKLText::localized("Disconnect_Before_Close_Main_Win_Info"));
        return TerminateLater;
    }
    return terminateSilent();
}

// The way out with no question. Initialisations are ended before the plugins are stopped, and the
// answer is TerminateNow in every case.
int VTSKLManager::terminateSilent() {
    if (!initialized) return TerminateNow;
    dockIconMgr->stopAnimation();
    setStatus("Terminating Application...");
    endInitialisations();
    sendToPlugins(&VTSKLPlugInProtocol::stop, true);
    // Only the support agent this program started, first asked, then made, to end.
    if (supportAgent && supportAgent->state() != QProcess::NotRunning) {
        supportAgent->terminate();
        // Blocks for up to two seconds, so a support agent that ignores the request delays the
        // quit by no more than that before it is killed.
        if (!supportAgent->waitForFinished(2000)) supportAgent->kill();
    }
    return TerminateNow;
}

void VTSKLManager::endInitialisations() {
    VTConnection* c = connection();
    if (!c) return;
    // The call inside the condition does the work; the text only reports its result. Both
    // operations are tried, whether or not the first could be stopped.
    qInfo(c->terminateOperation(groundInitOperationID) ? "Ground initialization terminated"
                                                       : "Impossible to terminate ground initialization now");
    qInfo(c->terminateOperation(connectInitOperationID) ? "Connect initialization terminated"
                                                        : "Impossible to terminate connect initialization now");
}

// A quit can be answered from several places, among them the sheet's answers and the end of the
// link. terminationAnswered lets the first one through and turns the others into nothing; an
// answer of no is ignored.
void VTSKLManager::replyToApplicationShouldTerminate(bool yes) {
    if (!yes || terminationAnswered) return;
    terminationAnswered = true;
    // Saved before the quit is announced, while the window still has its final place and size.
    if (ctrl) windowFrames().setValue("SKLMainWinFrame", ctrl->getMainWindow()->saveGeometry());
    emit terminationApproved();
    if (softwareUpdater) softwareUpdater->applicationWillTerminate();
    if (ctrl && ctrl->quitApplication) ctrl->quitApplication();
}

void VTSKLManager::_finishTermination() {
    if (state == Connected || state == Connecting) {
        setStatus("Terminating Application...");
        terminateAfterDisconnect = true;
        process();
        sendToPlugins(&VTSKLPlugInProtocol::stop, true);
        dockIconMgr->stopAnimation();
        dockIconMgr->setBlocked(true);
    }
    // The link may have dropped while the question was open: the quit goes on all the same.
    replyToApplicationShouldTerminate(true);
}

// The sheet's other answer: the quit is approved without asking for the link to end.
void VTSKLManager::_continueTermination() { replyToApplicationShouldTerminate(true); }

// True lets the caller close the window. False means that the question is open, and the chosen
// answer hides the window later.
bool VTSKLManager::closeMainWindow() {
    if ((state != Connected && state != Connecting) || !preference("WarnWhenClosingMainWin")) return true;
    VTSKLSheetsManager::getInstance().sheetDisconnectOrCancelOptionChanged(
        "_disconnectBeforeAndCloseWin", "_closeMainWin", "_warnCloseWinChanged",
        SKLText::localized("Would you like to disconnect before?"),
        SKLText::localized("Disconnect_Before_Close_Main_Win_Info"));
    return false;
}

void VTSKLManager::_disconnectBeforeAndCloseWin() {
    // The link may have dropped while the sheet was open. As process is a toggle, calling it when
    // Idle would start a connection instead of ending one.
    if (state != Connected && state != Connecting) return;
    process();
    sendToPlugins(&VTSKLPlugInProtocol::stop, true);
    _closeMainWin();
}

// Hidden, not destroyed, so showMainWindow can bring the same window back.
void VTSKLManager::_closeMainWin() {
    if (ctrl) ctrl->getMainWindow()->hide();
}

void VTSKLManager::_warnCloseWinChanged(QCheckBox* box) {
    VTSKLPreferencesStorage& prefs = VTSKLPreferencesStorage::getInstance();
    prefs.setValue(fnd::PlistValue(box->isChecked()), "WarnWhenClosingMainWin");
    prefs.store();
}

// The handler must answer each coming sleep with allowPowerChange. Most editions do so as soon as
// the plugins have been stopped; the KS edition leaves it to the delay in sklDisconnectThenSleep.
void VTSKLManager::beginSleepListener() {
    qInfo("Register Sleep and Awake Observer...");
    const bool ks = getAppType() == kKsEdition;
    if (ks) qInfo("App is  SKL_M_KS type. Registered for Cfun=0 sending");
    systemPower = std::make_unique<iokit::SystemPower>();
    systemPower->registerForSystemPower([this, ks](uint32_t message) {
        if (message == iokit::kIOMessageSystemWillSleep) {
            sklFinishOperationsThenSleep();
            if (ks)
                sklDisconnectThenSleep();
            else
                systemPower->allowPowerChange();
        } else if (message == iokit::kIOMessageSystemHasPoweredOn) {
            sklWaitThenAwake();
        }
    });
    // Bound to the manager as context, so the connection goes away with it and the handler is not
    // called on a destroyed object.
    if (ks) QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { sklSendCFunOnQuitIfNotConnected(); });
}

void VTSKLManager::sklFinishOperationsThenSleep() { sendToPlugins(&VTSKLPlugInProtocol::stop, true); }

void VTSKLManager::sklWaitThenAwake() {
    if (getAppType() != kKsEdition) return;
    qInfo("KS Edition awakes and the driver needs time to start.");
    afterDelay(5000, [this] { updateApp(); });
}

void VTSKLManager::sklDisconnectThenSleep() {
    // The delay below starts whatever comes of this call. If the device lock cannot be had, the
    // power-off is left out, but sleep is still allowed after 19.5 s.
    sklDisconnectAndPowerOFF();
    // The device needs 19.5 s to disappear before the machine sleeps; logind waits for us meanwhile.
    afterDelay(19500, [this] {
        qInfo("Waited for the device to power off");
        if (systemPower) systemPower->allowPowerChange();
        statusWillChange(VTSKLTerminate, nullptr);
    });
}

void VTSKLManager::powerOffDevice() {
    VTSKLProfile* profile = VTSKLProfilesManager::getInstance()->open();
    // Number and name are read before the profile is closed, because the power-off is started only
    // afterwards. A missing name becomes an empty one.
    const unsigned deviceId = profile->getDeviceId();
    const QString deviceName = profile->getDeviceName().value_or(QString());
    profile->close();
    startPowerOffDeviceEx(deviceId, deviceName, nullptr, this);
}

void VTSKLManager::sklDisconnectAndPowerOFF() {
    // Makes terminateReply skip its question, as nobody may be there to answer it when the machine
    // goes to sleep.
    _terminateSilent = true;
    VTSKLProfile* profile = VTSKLProfilesManager::getInstance()->open();
    qInfo("Sleep called with DeviceID: %i", int(profile->getDeviceId()));
    profile->close();
    if (state == Idle) {
        powerOffDevice();
        return;
    }
    _disconnectBeforeAndCloseWin();
    VTConnection* c = connection();
    // The power-off uses the device, so it needs the lock. Without it the method gives up and
    // leaves the device to whoever holds it.
    if (!c || !c->acquireGsmLock(0, true)) {
        qWarning("Acquire GSM lock Error...");
        return;
    }
    powerOffDevice();
}

void VTSKLManager::sklSendCFunOnQuitIfNotConnected() {
    // Tested first because powerOffDevice opens the profile to learn which device is meant.
    if (!VTSKLProfilesManager::getInstance()->isProfileExists()) {
        qInfo("No profile: nothing to power off");
        return;
    }
    // Any state other than Idle ends here, so a link still being built or ended keeps the device
    // on as well.
    if (state != Idle) {
        qInfo("Connected: the device stays on");
        return;
    }
    powerOffDevice();
    // The kit's thread sends the power-off; the application's end would cut it short.
    for (int round = 1; round <= 9; ++round) {
        qInfo("Waiting for the device to power off: %d", round);
        // Nine waits of 500 add up to 4500. There is no early end, since nothing here reports that
        // the power-off is done.
        serialclock::Clock::Active().Wait(500);
    }
}

void VTSKLManager::startInactiveMode() {
    // Ends an earlier countdown first, so each call starts the time anew and there is never more
    // than one timer. It also runs when the preference has been turned off, which stops a timer
    // left from before.
    stopInactiveMode();
    if (!preference("MakeMainWindowTransparentIfInactive")) return;
    inactiveTimer = std::make_unique<serialclock::Timer>();
    // Whole seconds only: the cast comes before the multiplication, so 2.7 becomes 2 and then 2000
    // ms.
    inactiveTimer->SetPeriod(qint64(preferenceNumber("InactiveTimeOutSeconds")) * 1000);
    inactiveTimer->SetAction([this] { finishInactiveMode(); });
    inactiveTimer->SetMode(serialclock::Timer::ModeSingle);
}

void VTSKLManager::stopInactiveMode() {
    if (!inactiveTimer) return;
    // Stopped now: the deferred deletion (the timer may be running its own action) can wait for
    // the end of a modal loop, past the time the timer is due.
    inactiveTimer->SetMode(serialclock::Timer::ModeOff);
    // The pointer is released, so the member is null at once and a second call returns early,
    // while the event loop deletes the object later.
    inactiveTimer.release()->deleteLater();
}

void VTSKLManager::finishInactiveMode() {
    // Called from the timer's own action, which is why stopInactiveMode must not delete the timer
    // on the spot.
    stopInactiveMode();
    if (ctrl) ctrl->makeSKLTransparentWithAlpha(preferenceNumber("AlphaValueForMainWindow"));
}

void VTSKLManager::updateBehavior() {
    if (!ctrl) return;
    VTSKLWindow* window = ctrl->getMainWindow();
    const bool onTop = preference("ShowMainWindowAlwaysOnTop");
    // Leaves early when nothing changes, because setting a window flag makes Qt hide the window,
    // and it would flicker on every call.
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    // Read before the flag is set, as afterwards the window is hidden in any case. A window that
    // was hidden before stays so.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) window->show();
}

void VTSKLManager::preferences() {
    VTSKLPreferencesCtrl* window = ctrl ? ctrl->getPreferencesWindow() : nullptr;
    if (!window) {
        qWarning("Fatal Error. Preferences window can not be found");
        return;
    }
    VTSKLPreferencesManager& prefs = VTSKLPreferencesManager::getInstance();
    prefs.setHost(this);
    // The stored values are loaded once, but the window's controls are filled on every opening, so
    // edits left over from the last time do not remain.
    if (!prefs.valuesWereLoaded()) prefs.loadValues();
    prefs.loadValues(window);
    prefs.showPrefs(window);
    window->show();
    window->raise();
}

void VTSKLManager::configDialog() {
    if (!ctrl) return;
    VTSKLWindow* window = ctrl->getMainWindow();
    // The dialog needs the main window in front. If it is not, the window is brought up and the
    // request is left in postUpdateSel to be run again.
    if (!ctrl->isMainWindowMain()) {
        ctrl->showMainWindow();
        postUpdateSel = "configDialog";
        return;
    }
    auto* dialog = new VTSKLConfigDialogCtrl(this, window);
    // Nobody keeps a pointer to the dialog: open returns at once and the dialog deletes itself
    // when it is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->awakeFromNib();
    dialog->open();
}

void VTSKLManager::support() {
    const QUrl url = supportAddress(SKLText::localized("Support Page", localizableTableName));
    // A true result only means that xdg-open was started, not that the page was shown.
    if (!url.isValid() || !openWithDesktop(url.toString(QUrl::FullyEncoded))) qWarning("Support page can't be opened.");
}

void VTSKLManager::supportInfo() {
    // One agent at a time; a second request while it runs is ignored.
    if (supportAgent && supportAgent->state() != QProcess::NotRunning) return;
    // The agent lies beside the main application's bundle.
    const QString agent = QDir(QCoreApplication::applicationDirPath() + "/../../..")
                              .absoluteFilePath("VTSKLSupportInfoAgent.app/Contents/MacOS/VTSKLSupportInfoAgent");
    supportAgent = new QProcess(this);
    supportAgent->setProgram(agent);
    // Qt does not send finished for a process that never started, so that case is cleaned up by
    // the errorOccurred handler below. Other errors return there, as a crash is still followed by
    // finished.
    QObject::connect(supportAgent, &QProcess::finished, supportAgent, &QObject::deleteLater);
    // Told by the event loop, which answers the screen while the agent starts.
    QObject::connect(supportAgent, &QProcess::errorOccurred, supportAgent, [agent = supportAgent.data()](auto error) {
        if (error != QProcess::FailedToStart) return;
        qWarning("The support-info agent can't be started.");
        agent->deleteLater();
    });
    supportAgent->start();
}

void VTSKLManager::showUserHelp() {
    const QString help = resourcesFolder() + "skerrylink Help/skerrylink Help.html";
    // The file is checked first because openWithDesktop would report success even for a missing
    // document.
    if (!QFileInfo(help).isFile() || !openWithDesktop(help)) qWarning("Help can't be opened.");
}

void VTSKLManager::startManualCheckForUpdates() {
    if (softwareUpdater) softwareUpdater->checkForUpdates();
}
