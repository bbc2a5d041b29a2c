// The connection road of the application manager: from the connect action to a running
// connection and back, the daemon's status changes, the reachability light and the login session.
#include "DistributedNotificationCenter.h"
#include "ImageNamed.h"
#include "Localized.h"
#include "StandardFolders.h"
#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTDockIconManager.h"
#include "VTException.h"
#include "VTLoginSession.h"
#include "VTPreferencesStorage.h"
#include "VTRegistrationCore.h"
#include "VTSKLAppRepository.h"
#include "VTSKLController.h"
#include "VTSKLDesktopNotice.h"
#include "VTSKLIdleReminder.h"
#include "VTSKLManager.h"
#include "VTSKLPluginLocator.h"
#include "VTSKLPluginsContainerManager.h"
#include "VTSKLSheetsManager.h"
#include "VTSKLSkinProvider.h"
#include "VTSKLUserRepository.h"
#include "VTSKLWindow.h"

#include <QCheckBox>
#include <QDebug>

#include <utility>

namespace {

// The listener record: the framework's part, then the manager's two words.
struct ManagerListener {
    // This must stay the first field. The callbacks receive a pointer to this base and cast it
    // back to the whole record, which only works while both begin at the same address.
    VTNetBaseListener base;
    uint32_t reserved;
    // Not owned. Both callbacks reach the manager through this pointer, so the manager must
    // outlive every registration of the record.
    VTSKLManager* owner;
};

// The status is turned into a signed int because statusChangedWith recognises an invalid
// connection by the value -1.
void connectionStatusChanged(VTNetBaseListener* listener) {
    auto* record = reinterpret_cast<ManagerListener*>(listener);
    record->owner->statusChangedWith(int(listener->status), listener->extendedStatus);
}

// Unlike the connection status, this value goes on unsigned, since reachabilityChangedWith tests
// single bits of it.
void reachabilityChanged(VTNetBaseListener* listener) {
    auto* record = reinterpret_cast<ManagerListener*>(listener);
    record->owner->reachabilityChangedWith(listener->status, listener->extendedStatus);
}

// The context is the manager itself, handed to startConnectInit by connect at stage 0. The cast is
// right only while those two agree.
void gsmOperationListener(VTGsmStatusEvents event, void* context, void* const* params, int count) {
    static_cast<VTSKLManager*>(context)->gsmOperationStatusChangedWith(event, params, count);
}

// Builds the record in raw memory from vtMalloc, so every field is set by the one assignment.
// Callers keep the returned pointer in a member and make a record only when that member is still
// null.
VTNetBaseListener* makeListener(VTSKLManager* owner, void (*callback)(VTNetBaseListener*)) {
    auto* record = static_cast<ManagerListener*>(vtMalloc(sizeof(ManagerListener)));
    *record = ManagerListener{{0, 0, callback}, 0, owner};
    return &record->base;
}

// Codes without a line here, such as 3 or 6, give nullptr, and extStatusChangedWith then leaves
// the present status text standing.
const char* pppStatusText(unsigned status) {
    switch (status) {
    case 1: return "Initializing...";
    case 2: return "Connecting Link(Dialing)...";
    case 4: return "Negotiating Link...";
    case 5: return "Authenticating...";
    case 7: return "Negotiating Network(TCP/IP)...";
    case 9: return "Terminating...";
    case 10: return "Disconnecting Link(Hanging up)...";
    case 12: return "Suspended...";
    case 13: return "Waiting for redial...";
    default: return nullptr;
    }
}

constexpr const char* kNetworkInfo = "/Application Info/GSM Network Info";

// A failure of the profile store tells its code's text; any other failure its own text.
void logProfileFailure(const fnd::VTException& e) {
    if (e.code())
        qWarning("SKL Profile Error: %s", e.what());
    else
        qWarning("VTSKLConnectionManager: SKL Profile Management Error: %s", e.what());
}

}  // namespace

// The bound for lockPoll, in seconds. Text that is no number, or a negative one, falls back to 30:
// "45" gives 45, "abc" and "-5" give 30. "0" is accepted and means a single try with no waiting.
double VTSKLManager::lockWaitSeconds() {
    bool ok = false;
    const double seconds = QString::fromStdString(fnd::environmentSetting("SKL_LOCK_WAIT_SECONDS", "30")).toDouble(&ok);
    return ok && seconds >= 0 ? seconds : 30;
}

// A toggle: the same call starts or ends a link depending on the state, so a caller that wants
// only one of the two must check the state first, as invokeDockMenuItem and
// _disconnectBeforeAndCloseWin do.
void VTSKLManager::process() {
    switch (state) {
    case Connected:
    case Connecting: disconnect(); break;
    case Idle:
        // Until isUpdated is set, the request is only remembered in autoConnect and the window
        // shown. The end of a link (status 0) sets it, so a reconnect after that goes straight to
        // connect.
        if (isUpdated) {
            connect(-2);
        } else {
            autoConnect = true;
            if (ctrl) ctrl->showMainWindow();
        }
        break;
    case ProfileChange:
    case Disconnecting: break;
    // States of the initialisation, such as GroundInit, land here. The request is kept in
    // autoConnect instead of being started on top of the running work.
    default:
        qInfo("appending connection request to init sequence");
        autoConnect = true;
        if (ctrl) ctrl->setEnabledContainer(false);
    }
}

// Runs in stages across several calls. Stage -2 or -1 checks for roaming and falls through to 0;
// stage 0 starts the device initialisation and returns; VTGsmFinished later calls stage 1, which
// takes the device lock and dials. Any other stage does nothing.
void VTSKLManager::connect(int stage) {
    try {
        if (stage == -2 || stage == -1) {
            std::unique_ptr<VTSKLUserRepository> repository = VTSKLUserRepository::sharedUserRepository();
            int64_t networkStatus = 0;
            if (repository->beginSession()) {
                const std::optional<fnd::PlistValue> value =
                    repository->valueForPath(QString(kNetworkInfo) + "/NetworkStatus");
                // A session that cannot be opened, a missing entry or one that is no number all
                // leave 0 here, so the connect goes on without the roaming question.
                networkStatus = value && value->isNumber() ? value->intValue() : 0;
                repository->endSession();
            }
            const std::optional<fnd::PlistValue> warn =
                VTSKLPreferencesStorage::getInstance().getValueForPreference("WarnWhenConnectingInRoaming");
            // Both conditions are needed: a network status of exactly 5 and the preference present
            // and on. A preference that was never stored counts as off.
            if (networkStatus == 5 && warn && warn->boolValue()) {
                VTSKLSheetsManager::getInstance().sheetRoamingCancelOrContinueOptionChanged(
                    "_cancelPendingConnect", "_startConnection", "_warnRoamingChanged",
                    SKLText::localized("Roaming_Title"), SKLText::localized("Roaming_Info"));
                // Nothing has been changed yet, so cancelling needs no undoing. Continuing comes
                // back through _startConnection at stage 0, past this check, and the question is
                // not asked twice.
                return;
            }
            stage = 0;
        }
        if (stage == 0) {
            statusWillChange(VTSKLConnect, nullptr);
            sendToPlugins(&VTSKLPlugInProtocol::disable, true);
            if (ctrl) ctrl->setEnabledContainer(false);
            // Set before the initialisation starts, so that an event from it finds the manager in
            // ConnectInit, and so that sklIsBusy already answers yes.
            state = ConnectInit;
            startProgress();
            setStatus("Connect Initialization...");
            if (VTConnection* c = connection()) c->startConnectInit(gsmOperationListener, this);
            return;
        }
        if (stage == 1) connectAttempt(1);
    } catch (const fnd::VTException& e) {
        logProfileFailure(e);
        connectFailed();
    }
}

// The first try starts with no time waited. Later polls and the second attempt go through lockPoll
// directly.
void VTSKLManager::connectAttempt(int attempt) { lockPoll(attempt, 0); }

// Polls for the device lock without blocking, then dials. With the bound at 30, tries happen at
// waited 0, 0.5, 1 and so on up to 30, which makes 61 tries before it gives up. The figure adds up
// the planned delays and is not measured by a clock.
void VTSKLManager::lockPoll(int attempt, double waited) {
    // Asked again on each poll instead of being captured with the delay, because the connection
    // may be gone or made anew in the meantime.
    VTConnection* c = connection();
    if (!c) {
        connectFailed();
        return;
    }
    if (!c->acquireGsmLock(0.01, true)) {
        // Another program uses the device: ask again every half second, up to the bound.
        if (waited >= lockWaitSeconds()) {
            qWarning("The device stays locked by another program");
            connectFailed();
            return;
        }
        // The attempt number travels with the delay, so a second attempt that has to wait for the
        // lock remains the second and cannot grow into a third.
        afterDelay(500, [this, attempt, waited] { lockPoll(attempt, waited + 0.5); });
        return;
    }
    bool connected = false;
    // Caught here although connect catches too: a poll started by afterDelay no longer has connect
    // above it. A throwing connect2 leaves connected false and counts as a failed attempt.
    try {
        connected = c->connect2();
    } catch (const fnd::VTException& e) {
        logProfileFailure(e);
    }
    // A first failure starts attempt 2 with its waiting time back at 0, and a second failure ends
    // in connectFailed. So connect2 is called at most twice for one request.
    if (connected)
        connectSucceeded();
    else if (attempt == 1)
        lockPoll(2, 0);
    else
        connectFailed();
}

// A true result from connect2 only means that the link is being built. The state becomes
// Connecting here, and Connected follows when the listener registered on the first line reports
// status 2.
void VTSKLManager::connectSucceeded() {
    beginConnectionListener();
    startProgress();
    state = Connecting;
    fnd::DistributedNotificationCenter::defaultCenter().postNotification("VTSKLConnectionStartedNotification",
                                                                         "skerrylink_app");
    runHook(VTAppRepository().getHookNameAfterStartedConnect());
}

// Takes back what stage 0 did: plugins and container are enabled again, and observers who were
// told of a coming connect hear that there is none. The state is not touched, as VTGsmFinished has
// set it to Idle before dialling.
void VTSKLManager::connectFailed() {
    VTSKLSheetsManager::getInstance().sheetGeneralConnError();
    sendToPlugins(&VTSKLPlugInProtocol::enable, true);
    enableContainer();
    statusDidChange(VTSKLDisconnect, nullptr);
}

void VTSKLManager::gsmOperationStatusChangedWith(int event, void* const* params, int count) {
    qInfo("in gsmOperationStatusChangedWith newStatus=%d", event);
    switch (event) {
    case VTGsmFinished:
        requestUserAttention(false);
        setStatus("Initialization is finished");
        stopProgress();
        // The initialisation is over, so ConnectInit is left before stage 1 runs. While lockPoll
        // waits for the device, the state therefore stays Idle.
        state = Idle;
        connect(1);
        break;
    case VTGsmUndefinedError:
        stopProgress();
        setStatus("Undefined error");
        // The three names are the methods run for the sheet's answers: quit, repeat the ground
        // initialisation, or update the profile. They are looked up by text, so renaming one of
        // them means changing it here too.
        VTSKLSheetsManager::getInstance().sheetDeviceInitErrorQuitOrStartAgainOrUpdateProfile(
            "_sklTerminate", "_startGroundInitAgain", "_profileUpdate");
        break;
    case VTGsmQuitRequest:
        // The device is gone: the connect ends here, and the window says why.
        state = Idle;
        sendToPlugins(&VTSKLPlugInProtocol::enable, true);
        enableContainer();
        statusDidChange(VTSKLDisconnect, nullptr);
        showDeviceGone();
        break;
    case VTGsmOperationStarted:
        // Kept so that endInitialisations can stop this operation when the application quits. The
        // count is checked first because an event may come without parameters.
        if (params && count >= 1) connectInitOperationID = params[0];
        break;
    default: break;
    }
}

// The answer to the roaming question. Stage 0 skips the check that asked it.
void VTSKLManager::_startConnection() { connect(0); }
// Drops the action that was waiting for the link, which would otherwise run after some later,
// unrelated connect.
void VTSKLManager::_cancelPendingConnect() { postConnectSel.clear(); }

// Writes the box under the same key that connect reads, so a cleared box suppresses the roaming
// question from the next connect on.
void VTSKLManager::_warnRoamingChanged(QCheckBox* box) {
    VTSKLPreferencesStorage& prefs = VTSKLPreferencesStorage::getInstance();
    prefs.setValue(fnd::PlistValue(box->isChecked()), "WarnWhenConnectingInRoaming");
    prefs.store();
}

// Only starts the end of the link. When the request is accepted the state is Disconnecting, and
// the clean-up (lock, listener, plugins, container) happens when the listener reports status 0.
void VTSKLManager::disconnect() {
    statusWillChange(VTSKLDisconnect, nullptr);
    if (ctrl) ctrl->setEnabledContainer(false);
    VTConnection* c = connection();
    if (!c) return;
    try {
        // Recorded before the link is asked to end, while the connection can still name its
        // session.
        VTSKLUserRepository::sharedUserRepository()->updateCurrSessionGUID(c->getSessionGUID());
        if (c->disconnect()) {
            startProgress();
            dockIconMgr->stopAnimation();
            dockIconMgr->updateDockIconTitleForState(SKLText::localized("Disconnecting..."), unsigned(state));
            state = Disconnecting;
            fnd::DistributedNotificationCenter::defaultCenter().postNotification("VTSKLConnectionStoppedNotification",
                                                                                 "skerrylink_app");
        } else {
            // A refused request brings no status change that would free the container, so it is
            // enabled again here. The exception path below does the same for the same reason.
            VTSKLSheetsManager::getInstance().sheetCloseConnError();
            enableContainer();
            statusDidChange(VTSKLDisconnect, nullptr);
        }
    } catch (const fnd::VTException& e) {
        qWarning("SKL Business layer error: %s", e.what());
        VTSKLSheetsManager::getInstance().sheetGeneralCloseConnError();
        enableContainer();
        statusDidChange(VTSKLDisconnect, nullptr);
    }
}

// The record is made on the first connect and used again for later ones. A failed registration is
// logged and not passed on, because connect2 has already started the link.
void VTSKLManager::beginConnectionListener() {
    VTConnection* c = connection();
    if (!c) return;
    if (!pListenerBase) pListenerBase = makeListener(this, connectionStatusChanged);
    try {
        c->addConnectionStatusListener(pListenerBase);
    } catch (const fnd::VTException& e) {
        qWarning("SKL Exception caught.");
        qWarning("SKL Core Exception: %s", e.what());
    }
}

// Only the registration ends. The record stays in pListenerBase for the next connect.
void VTSKLManager::endConnectionListener() {
    if (VTConnection* c = connection()) c->removeConnectionStatusListener();
}

// Follows the same pattern as the connection listener, with a record of its own, so the two
// registrations do not overwrite each other's status fields.
void VTSKLManager::beginReachabilityListener() {
    if (!connectionMgr) return;
    if (!pReachabilityListener) pReachabilityListener = makeListener(this, reachabilityChanged);
    try {
        // The watch tells the first state as soon as its name lookup has answered.
        connectionMgr->addReachabilityListener(pReachabilityListener, nullptr);
    } catch (const fnd::VTException& e) {
        qWarning("SKL Exception caught.");
        qWarning("SKL Core Exception: %s", e.what());
    }
}

void VTSKLManager::endReachabilityListener() {
    if (connectionMgr) connectionMgr->removeReachabilityListener();
}

// A visible window gets the animated turn, during which the event loop runs and the state may
// change. A hidden one has nothing to show and is switched directly. Callers must check the state
// again afterwards if they depend on it.
void VTSKLManager::switchSurfaceTo(int surface) {
    if (!pluginsContainerManager) return;
    if (ctrl && ctrl->getMainWindow()->isVisible()) {
        ctrl->getMainWindow()->raise();
        pluginsContainerManager->startSwitchingToSurface(surface);
    } else {
        pluginsContainerManager->switchToSurface(surface, true);
    }
}

// Receives each status of the link: 1 while it is built, 2 when it is up, 3 while it ends, 0 when
// it has ended and -1 when the connection is invalid. The state field is moved here to match, and
// the other methods decide by it.
void VTSKLManager::statusChangedWith(int status, unsigned pppStatus) {
    VTConnection* c = connection();
    switch (status) {
    case 2:
        if (ctrl) {
            ctrl->changeConnectionTitle(SKLText::localized("Disconnect"));
            VTSKLSkinProvider::defaultSkinProvider().updateDisconnectButton(ctrl);
        }
        setStatus("Connected");
        // Set before observers are told and the surface turns, so that the check after the turn
        // can notice a change made in between.
        state = Connected;
        stopProgress();
        statusDidChange(VTSKLConnect, nullptr);
        switchSurfaceTo(2);
        // The turn waits with the event loop running: a Disconnect pressed meanwhile has ended
        // the link and set the idle look, which the connected look must not overwrite, and the
        // daemon holds no session of it any more.
        if (state != Connected) break;
        if (ctrl) {
            ctrl->setHiddenRotationTooltip(false);
            ctrl->enableConnect();
            ctrl->setEnabledConfig(false);
            ctrl->setEnabledLogoAnimation(true);
        }
        dockIconMgr->startAnimation();
        idleReminder->linkUp(idleReminderSeconds());
        // Asked again: the surface's turn waits with the event loop running, and an update cycle
        // meanwhile may have made the connection anew.
        if (VTConnection* now = connection())
            VTSKLUserRepository::sharedUserRepository()->updateCurrSessionGUID(now->getSessionGUID());
        watchDaemon();
        if (!postConnectSel.isEmpty()) {
            // Copied and cleared before the call, so the action runs once per request and may
            // itself leave a new one in postConnectSel.
            const QByteArray selector = postConnectSel;
            postConnectSel.clear();
            performSelector(selector);
        }
        break;
    case 0: {
        isUpdated = true;
        // Asked before the window turns: an update cycle during the turn may replace the connection.
        const uint32_t endReason = c ? c->getEndReason() : 0;
        if (ctrl) {
            ctrl->changeConnectionTitle(SKLText::localized("Connect"));
            VTSKLSkinProvider::defaultSkinProvider().updateConnectButton(ctrl);
        }
        setStatus("Disconnected");
        idleReminder->linkDown();
        // Gives back the device lock that lockPoll took before dialling, so that other programs
        // can use the device again.
        if (c) c->unlockGsmLock();
        state = Idle;
        stopProgress();
        dockIconMgr->stopAnimation();
        endConnectionListener();
        sendToPlugins(&VTSKLPlugInProtocol::enable, true);
        enableContainer();
        if (ctrl) ctrl->setEnabledLogoAnimation(false);
        VTSKLUserRepository::sharedUserRepository()->updateLastSessionGUID();
        statusDidChange(VTSKLDisconnect, nullptr);
        switchSurfaceTo(1);
        if (ctrl) ctrl->setHiddenRotationTooltip(true);
        requestUserAttention(false);
        // Set by _finishTermination. A quit needs neither the notice about the end reason nor a
        // reconnect, so the rest is skipped.
        if (terminateAfterDisconnect) {
            replyToApplicationShouldTerminate(true);
            return;
        }
        postConnectSel.clear();
        tellEndReason(endReason);
        // Set when Connect was chosen from the dock while the link was still ending. The flag is
        // cleared before process runs, so one request causes one reconnect; with the state Idle
        // and isUpdated true, process goes on to connect.
        if (std::exchange(connectAfterLinkEnd, false)) process();
        break;
    }
    case 1:
        state = Connecting;
        extStatusChangedWith(pppStatus);
        dockIconMgr->updateDockIconTitleForState(SKLText::localized("Connecting..."), Connecting);
        break;
    case 3:
        state = Disconnecting;
        extStatusChangedWith(pppStatus);
        dockIconMgr->updateDockIconTitleForState(SKLText::localized("Disconnecting..."), Disconnecting);
        break;
    case -1:
        state = Idle;
        // An invalid connection is not a normal end: a waiting reconnect is dropped, no end reason
        // is told and the surface is not turned, but the user's attention is requested.
        connectAfterLinkEnd = false;
        setStatus("Invalid Connection");
        idleReminder->linkDown();
        stopProgress();
        dockIconMgr->stopAnimation();
        endConnectionListener();
        // The link is gone: the configurator and the menu-bar extra may have the device again.
        if (c) c->unlockGsmLock();
        sendToPlugins(&VTSKLPlugInProtocol::enable, true);
        enableContainer();
        if (ctrl) ctrl->setEnabledLogoAnimation(false);
        VTSKLUserRepository::sharedUserRepository()->updateLastSessionGUID();
        requestUserAttention(true);
        break;
    // The state is left as it was, since an unknown number says nothing about the link.
    default: qInfo("Unknown connection status"); stopProgress();
    }
}

// Only the two limits and the idle time have a text; any other reason returns without a message.
// The English sentence serves both as the key for the translation and as the log text.
void VTSKLManager::tellEndReason(uint32_t reason) {
    const char* key = reason == VTNetEndBytesLimit  ? "The volume limit ended the connection."
                      : reason == VTNetEndTimeLimit ? "The time limit ended the connection."
                      : reason == VTNetEndIdleTime  ? "The connection was idle for the set time and has been ended."
                                                    : nullptr;
    if (!key) return;
    const QString message = SKLText::localized(QString::fromUtf8(key));
    qInfo("The link ended: %s", key);
    if (!VTSKLDesktopNotice::post(SKLText::localized("Connection ended"), message))
        qInfo("No notification server: the window alone tells it");
    // Shown whether or not the desktop notice could be posted, so the reason is still in the
    // window when the notice has gone.
    VTSKLSheetsManager::getInstance().sheetConnectionEnded(message);
}

// The flag allows one pending check at a time. Without it, each status 2 would start another chain
// of checks running beside the first.
void VTSKLManager::watchDaemon() {
    if (watchingDaemon) return;
    watchingDaemon = true;
    afterDelay(1000, [this] { checkDaemon(); });
}

void VTSKLManager::checkDaemon() {
    // Cleared first, because watchDaemon at the end of this method refuses to plan the next check
    // while it is set.
    watchingDaemon = false;
    VTConnection* c = connection();
    // Returning without a new watchDaemon ends the chain; the next status 2 starts it again. The
    // loss is forgotten too, so a new link does not begin as a lost one.
    if (state != Connected || !c) {
        daemonLost = false;
        return;
    }
    // The link's status comes from the system's connection, which outlives the daemon; without
    // the daemon its limits and statistics stop, so the user is told rather than shown a link
    // that runs as before.
    // Asked for the link's session, which leaves the connection's service id as it is. A daemon
    // that answers without it (a session not made yet) is not lost; one that cannot be reached is.
    const bool held = c->getSessionGUID().has_value();
    if (held && daemonLost) {
        // The link ran on meanwhile: what the loss stopped goes on, and what the link's start did
        // once (the turn to its surface, the idle reminder's period) is left as it is.
        qInfo("The daemon holds the link again");
        showDaemonHolds(true);
    }
    // Told only on the change. The first failed check sets daemonLost, further failed ones do
    // nothing, and the first that gets a session again takes the branch above.
    if (!held && !daemonLost && c->getErrorCode() == VTNetRetServerError) {
        qWarning("The daemon does not answer for the link: %s", getLastError() ? getLastError() : "");
        showDaemonHolds(false);
    }
    watchDaemon();
}

// Changes the display and what plugins are told, but not the state field: the link itself runs on,
// so it stays Connected and process can still end it.
void VTSKLManager::showDaemonHolds(bool holds) {
    daemonLost = !holds;
    setStatus(holds ? "Connected" : "Lost the network manager daemon");
    if (holds)
        dockIconMgr->startAnimation();
    else
        dockIconMgr->stopAnimation();
    if (locator && locator->getIterator())
        locator->sendStatusToAllPlugins(&VTSKLCommProtocol::statusDidChange, holds ? VTSKLConnect : VTSKLDisconnect);
}

void VTSKLManager::extStatusChangedWith(unsigned pppStatus) {
    if (const char* text = pppStatusText(pppStatus)) setStatus(text);
}

// The values 1, 2 and 3 are green. Of the others, those with bit 2 set are yellow and the rest
// red: 6 is yellow, while 0, 4 and 5 are red. The exact values must be tested first, since 2 and 3
// carry that bit too.
void VTSKLManager::reachabilityChangedWith(unsigned flags, unsigned) {
    const char* image = "Red.gif";
    const char* tip = "Host_Not_Reachable";
    reachable = false;
    if (flags == 1 || flags == 2 || flags == 3) {
        image = "Green.gif";
        tip = "Host_Reachable";
        reachable = true;
    } else if (flags & 2) {
        image = "Yellow.gif";
        tip = "Host_Can_Be_Reachable";
    } else {
        qInfo("Remote hosts not reachable");
    }
    // The reachable field is already up to date here, so it holds even when there is no window to
    // show the light.
    if (!ctrl) return;
    ctrl->changeReachableButton(appkit::imageNamed(
        fnd::Bundle::withIdentifier(fnd::environmentSetting("SKL_ID", "veltrane.skerrylink")), image));
    // A screen reader reads the light by its tooltip's words, as it has no text.
    ctrl->getReachableButton()->setToolTip(SKLText::localized(tip));
    ctrl->getReachableButton()->setAccessibleName(SKLText::localized(tip));
}

// A second call replaces the session object and destroys the earlier one.
void VTSKLManager::initLoginSessionManager() { sessionInfo = std::make_unique<VTLoginSession>(); }
