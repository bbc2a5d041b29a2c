/*
 * Shows operator, bearer, signal strength and roaming state, and keeps them fresh by a chain of
 * single requests. An update either asks the GSM kit for the network info or, while connected
 * without a monitor device, shows the stored answer. The kit replies through a static listener,
 * which passes the dictionary on to be stored, shown and written to the profile. Every handled
 * answer, good or bad, notifies the host and arms a timer for the next request. getInfoOperationID
 * ties this together: while it is not null, no second request is started.
 */
#include "VTSKLSignalInfoPlugin.h"

#include "VTSKLPluginTexts.h"

#include "ApplicationBundle.h"
#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTException.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLUserRepository.h"
#include "VTStringHelper.h"

#include <QDir>

#include <algorithm>

namespace {

// showInfo writes the whole dictionary under this path and showStoredInfo reads single keys below
// it, so both must use the same prefix.
const QString networkInfoPath = QStringLiteral("/Application Info/GSM Network Info");
// What getInfoOperationID holds between the request and the kit's report of its thread.
const VTGsmOperationHandle requested = reinterpret_cast<VTGsmOperationHandle>(1);

// A user-repository session while the object lives; `inSession` false when the store cannot be opened.
struct RepositorySession {
    std::unique_ptr<VTSKLUserRepository> repository = VTSKLUserRepository::sharedUserRepository();
    // Must stay declared after repository, since members are initialized in order and this one
    // calls it.
    bool inSession = repository->beginSession();
    ~RepositorySession() {
        if (inSession) repository->endSession();
    }
};

// The default profile while the object lives.
struct ProfileHandle {
    VTSKLProfile* profile = VTSKLProfilesManager::getInstance()->open();
    ~ProfileHandle() { profile->close(); }
};

// Both, the session first, so that a profile that cannot be opened still ends the session.
struct ProfileSession {
    // Destruction runs in reverse, so the profile is closed while the repository session is still
    // open.
    RepositorySession session;
    ProfileHandle handle;
};

// A missing key reads as 0, the same as a stored 0, so callers cannot tell the two apart.
long intOf(const fnd::PlistValue& info, const char* key) {
    const fnd::PlistValue* value = info.find(key);
    return value ? long(value->intValue()) : 0;
}

// Accepts a number or a string: a numeric 26202 becomes "26202", and a missing key gives an empty
// string.
QString textOf(const fnd::PlistValue& info, const char* key) {
    const fnd::PlistValue* value = info.find(key);
    if (!value) return {};
    if (value->isNumber()) return QString::number(value->intValue());
    return QString::fromStdString(value->stringValue());
}

// The bearer picks the family and a second key refines it: BeareType 2 with OstHSDPAProgr 1 gives
// "HSDPA", with 0 it gives "3G". As missing keys read as 0, an empty dictionary gives "2G"; "no
// info" needs another BeareType, such as 1.
QString protocolKey(const fnd::PlistValue& info) {
    switch (intOf(info, "BeareType")) {
    case 0: return intOf(info, "Ost2GCellType") == 1 ? QStringLiteral("EDGE") : QStringLiteral("2G");
    case 2: return intOf(info, "OstHSDPAProgr") == 1 ? QStringLiteral("HSDPA") : QStringLiteral("3G");
    default: return QStringLiteral("no info");
    }
}

QString protocolText(const fnd::PlistValue& info) { return sklplugin::localizedInMainBundle(protocolKey(info)); }

// Tries the bare name first and then the extensions in turn, and returns the first file that
// decodes: "roaming", "roaming.gif", "roaming.png", "roaming.tiff". A null image means nothing was
// found, and showing it empties the label.
QImage applicationImage(const QString& name) {
    const std::optional<ApplicationBundle> bundle = ApplicationBundle::mainBundle();
    if (!bundle || name.isEmpty()) return {};
    const QDir resources(QString::fromStdString(bundle->resourcePath()));
    for (const char* extension : {"", ".gif", ".png", ".tiff"}) {
        const QImage image(resources.filePath(name + QLatin1String(extension)));
        if (!image.isNull()) return image;
    }
    return {};
}

void logProfileError(const char* format, const QString& text) {
    sklplugin::logLine(QString::fromLatin1(format).arg(text));
}

}  // namespace

VTSKLSignalInfoWindowController::VTSKLSignalInfoWindowController()
    : view(QStringLiteral("sklsignalinfo"), QSize(220, 64), sklplugin::ownResources()) {
    deviceImage = view.addField("deviceImage", QRect(6, 8, 48, 48));
    providerTextField = view.addField("providerTextField", QRect(60, 6, 120, 16));
    protocolTextField = view.addField("protocolTextField", QRect(60, 24, 120, 14));
    networkImage = view.addField("networkImage", QRect(186, 6, 28, 16));
    signalProgress = new VTLevelIndicator(QRect(60, 42, 100, 14), view.contentBox());
    signalProgress->setObjectName(QStringLiteral("signalProgress"));
    // The same 5 scales the percentage in updateSignalProgress; change both together.
    signalProgress->setMaxValue(5);
    signalProgress->setStyle(2);
    signalProgress->setScaleType(2);
}

// The label gets a shortened text fitted to its own rectangle and font, while the tool tip keeps
// the full one.
void VTSKLSignalInfoWindowController::setNetwork(const QString& text) {
    providerTextField->setText(VTStringHelper::cutStringForRectUsingFont(
        VTStringHelper::cutFirstWordFromString(text), providerTextField->rect(), providerTextField->font()));
    providerTextField->setToolTip(text);
}

void VTSKLSignalInfoWindowController::setProtocol(const QString& text) {
    protocolTextField->setText(
        VTStringHelper::cutStringForRectUsingFont(text, protocolTextField->rect(), protocolTextField->font()));
    protocolTextField->setToolTip(text);
}

// Turns a percentage into one to five bars. 50 gives 2.5 and so 2 bars, 100 gives 5, and 0 is
// raised to 1, so a weak or unknown signal still lights one bar.
void VTSKLSignalInfoWindowController::updateSignalProgress(long percent) {
    // A reading beyond the scale lights no more bars than there are.
    const float bars = std::max(float(std::clamp(percent, 0L, 100L)) / 100.0f * 5.0f, 1.0f);
    // The conversion drops the fraction, so a bar lights only once it is fully reached.
    signalProgress->setValue(quint32(bars));
    // The tip copies what the two labels hold at this moment; a later setNetwork or setProtocol
    // does not change it.
    signalProgress->setToolTip(
        sklplugin::formatted(sklplugin::localizedIn(view.resources(), QStringLiteral("Provider: %@\nProtocol: %@")),
                             {providerTextField->text(), protocolTextField->text()}));
}

void VTSKLSignalInfoWindowController::setImageOfNetwork(const QImage& image) {
    networkImage->setPixmap(QPixmap::fromImage(image));
}

void VTSKLSignalInfoWindowController::setImageOfDevice(const QImage& image) {
    deviceImage->setPixmap(QPixmap::fromImage(image));
}

void VTSKLSignalInfoWindowController::clear() {
    setNetwork(QString());
    setProtocol(QString());
    // Set directly, because updateSignalProgress cannot go below one bar.
    signalProgress->setValue(0);
    signalProgress->setToolTip(QString());
    setImageOfNetwork(QImage());
    setImageOfDevice(QImage());
}

VTSKLSignalInfoController& VTSKLSignalInfoController::getInstance() {
    // Kept until the process ends, as its widgets may outlive the application object.
    static VTSKLSignalInfoController* instance = new VTSKLSignalInfoController;
    return *instance;
}

VTSKLSignalInfoWindowController& VTSKLSignalInfoController::getPlugInWindowController() {
    // Built on first use and not with the controller, so that constructing the plug-in creates no
    // widgets.
    if (!mainWindowController) mainWindowController = std::make_unique<VTSKLSignalInfoWindowController>();
    return *mainWindowController;
}

void VTSKLSignalInfoController::updateSignalInfo() {
    stop();
    // A request is still out. Its answer will arm the timer again, so nothing is lost by leaving
    // here.
    if (getInfoOperationID) return;
    try {
        ProfileSession session;
        const std::optional<QString> monitor = session.handle.profile->getMonitorDeviceName();
        VTConnectionManager* manager = VTConnectionManager::getInstance(0);
        VTConnection* connection = manager ? manager->getConnection() : nullptr;
        // A monitor device named in the profile is asked even while a connection is up.
        if (monitor && !monitor->isEmpty()) {
            requestNetworkInfo(session.handle.profile->getDeviceId(), *monitor);
        } else if (connection && connection->isConnected() != 0) {
            // This path starts no request and arms no timer; the next refresh comes with another
            // call of this method.
            if (session.session.inSession) showStoredInfo(*session.session.repository);
        } else {
            requestNetworkInfo(session.handle.profile->getDeviceId(),
                               session.handle.profile->getDeviceName().value_or(QString()));
        }
    } catch (const fnd::VTException& e) {
        logProfileError(e.code() ? "SKL Profile Error: %1" : "VTSKLSignalInfo: SKL Profile Management Error: %1",
                        QString::fromUtf8(e.what()));
    }
    // The marker still stands only when a request was made and the kit has not reported on it yet.
    // A refused one is back to null and has already sent its statusDidChange, so no
    // statusWillChange may follow it.
    if (getInfoOperationID == requested) plugin->sendStatusMsg(&VTSKLCommProtocol::statusWillChange, 3, plugin);
}

bool VTSKLSignalInfoController::requestNetworkInfo(unsigned deviceId, const QString& deviceName) {
    // Set before the call, so that a handle the listener reports during the call replaces the
    // marker and is not overwritten by it.
    getInfoOperationID = requested;
    if (startGetNetworkInfoEx(deviceId, deviceName, &gsmGetNetworkInfoListener, this) != 0) return true;
    // A request the kit refused is answered at once, so that the refresh goes on.
    gsmNetworkInfoReady(nullptr);
    // Reset after the answer was handled: an update the host asks for from within the notice still
    // finds a request pending and returns early.
    getInfoOperationID = nullptr;
    return false;
}

// Shows strength and operator only; protocol and pictures stay as they are. A missing strength
// counts as 0 and a missing name empties the label.
void VTSKLSignalInfoController::showStoredInfo(VTSKLUserRepository& repository) {
    const std::optional<fnd::PlistValue> strength = repository.valueForPath(networkInfoPath + "/SignalStrength");
    const std::optional<fnd::PlistValue> name = repository.valueForPath(networkInfoPath + "/OperatorShortName");
    VTSKLSignalInfoWindowController& window = getPlugInWindowController();
    window.updateSignalProgress(strength ? long(strength->intValue()) : 0);
    window.setNetwork(name ? QString::fromStdString(name->stringValue()) : QString());
}

// A plain static function for the kit's callback; context is the controller that
// requestNetworkInfo passed as this. What params holds depends on the event: the info dictionary
// when finished, the operation handle when started.
void VTSKLSignalInfoController::gsmGetNetworkInfoListener(VTGsmStatusEvents event, void* context, void* const* params,
                                                          int count) {
    auto* controller = static_cast<VTSKLSignalInfoController*>(context);
    switch (event) {
    case VTGsmFinished:
        // An answer without its one dictionary is a failure: the refresh must not stall on it.
        controller->gsmNetworkInfoReady(count == 1 && params ? static_cast<const fnd::PlistValue*>(params[0])
                                                             : nullptr);
        controller->setOperationID(nullptr);
        break;
    case VTGsmQuitRequest:
        // The device is gone: what it told before no longer holds.
        controller->getPlugInWindowController().clear();
        // From here on the lost device is treated like the other failures, so the host is told and
        // a retry is armed.
        [[fallthrough]];
    case VTGsmUndefinedError:
    case VTGsmRegistrationDenied:
    case VTGsmSimError:
    case VTGsmDeviceBusy:
        // Null skips showInfo, so after a passing error such as a busy device the last good
        // reading stays on view.
        controller->gsmNetworkInfoReady(nullptr);
        controller->setOperationID(nullptr);
        break;
    case VTGsmOperationStarted:
        // The kit's handle takes the place of the marker and blocks further requests just as the
        // marker did.
        if (count >= 1 && params) controller->setOperationID(params[0]);
        break;
    default: break;
    }
}

void VTSKLSignalInfoController::gsmNetworkInfoReady(const fnd::PlistValue* info) {
    if (info) {
        // A profile error must not escape, or the notice and the timer below would be skipped and
        // the refresh would end.
        try {
            showInfo(*info);
        } catch (const fnd::VTException& e) {
            logProfileError("Warning! SKL profile error: %1", QString::fromUtf8(e.what()));
        }
    }
    // Whatever the answer, the host hears that it came and the next request is armed.
    plugin->sendStatusMsg(&VTSKLCommProtocol::statusDidChange, 3, plugin);
    // Assigning drops a timer that is still waiting, so at most one is pending.
    nextUpdateTimer = std::make_unique<serialclock::Timer>();
    // Capturing this is sound because the controller is kept for the life of the process.
    nextUpdateTimer->SetAction([this] {
        sklplugin::logLine(QStringLiteral("periodic network info"));
        updateSignalInfo();
    });
    // 15000 ms counted from the answer and fired once. A slow modem thus stretches the cycle and
    // requests do not pile up.
    nextUpdateTimer->SetPeriod(15000);
    nextUpdateTimer->SetMode(serialclock::Timer::ModeSingle);
}

void VTSKLSignalInfoController::showInfo(const fnd::PlistValue& info) {
    VTSKLSignalInfoWindowController& window = getPlugInWindowController();
    {
        // The block ends this repository session before ProfileSession below opens another one.
        RepositorySession store;
        // If the store cannot be opened, the answer is not kept for showStoredInfo but is still
        // shown.
        if (store.inSession) store.repository->setDictionary(info.dictValue(), networkInfoPath);
    }
    const QString operatorName = textOf(info, "OperatorShortName");
    window.setNetwork(operatorName);
    window.setProtocol(protocolText(info));
    window.updateSignalProgress(intOf(info, "SignalStrength"));
    // Any status other than 5 passes a null image, which removes a roaming mark left by an earlier
    // answer.
    window.setImageOfNetwork(intOf(info, "NetworkStatus") == 5 ? applicationImage(QStringLiteral("roaming"))
                                                               : QImage());
    // Opened after the labels are filled, so a profile that fails to open costs the provider
    // record and the device picture but not the reading.
    ProfileSession session;
    session.handle.profile->setActiveProviderName(operatorName);
    session.handle.profile->setActiveProviderID(textOf(info, "OperatorID"));
    const unsigned deviceId = session.handle.profile->getDeviceId();
    const QString deviceType = vtGsmGetDeviceTypeDescr(deviceId);
    sklplugin::logLine(QStringLiteral("UpdateDeviceInMainWindow ID:%1  Name: %2").arg(deviceId).arg(deviceType));
    // The device type's description doubles as the picture's file name; an unknown type leaves the
    // picture empty.
    window.setImageOfDevice(applicationImage(deviceType));
}

VTSKLSignalInfoPlugin::VTSKLSignalInfoPlugin() {
    setUUID(QUuid(QStringLiteral("F8094CEC-DC0D-4DD1-8CDE-FCB593EF5C54")));
    setOrder(0);
    // The controller sends its notices through this pointer without a check, so it must be set
    // before the first update.
    VTSKLSignalInfoController::getInstance().setPluginRef(this);
}

QObject* VTSKLSignalInfoPlugin::getMainWindow() {
    return VTSKLSignalInfoController::getInstance().getPlugInWindowController().window();
}

QObject* VTSKLSignalInfoPlugin::getMainView() {
    VTSKLSignalInfoWindowController& window = VTSKLSignalInfoController::getInstance().getPlugInWindowController();
    window.window();
    return window.mainView();
}

void VTSKLSignalInfoPlugin::update() {
    // A request started here is answered later through the listener; the repaint below covers what
    // is already known.
    VTSKLSignalInfoController::getInstance().updateSignalInfo();
    VTSKLSignalInfoController::getInstance().getPlugInWindowController().mainView()->update();
}

void VTSKLSignalInfoPlugin::statusWillChange(unsigned type, QObject*) {
    if (type == 1) VTSKLSignalInfoController::getInstance().stop();
}
