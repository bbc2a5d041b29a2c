/*
 * Reacts to three inputs: device reports, login session changes and preference notifications. A
 * device report ends in startIfWanted, which opens the main application only if the session is
 * active and the given preference is true. A preference change reloads the file, then loads or
 * removes the menu extra and records the outcome. start must run first, because it loads the
 * preferences that the other paths read and begins the observation that stop ends.
 */
#include "VTSKLDeviceObserver.h"

#include "ApplicationBundle.h"
#include "CodeBundle.h"
#include "DeviceNotifications.h"
#include "DistributedNotificationCenter.h"
#include "IOKit.h"
#include "VTPreferencesStorage.h"
#include "VTSKLFinder.h"

#include <QFileInfo>
#include <QProcess>

VTSKLDeviceObserver::VTSKLDeviceObserver(std::optional<QString> menuExtraBundle)
    : menuExtraBundle_(std::move(menuExtraBundle)) {
    loginSession_.addSessionListener(this);
}

VTSKLDeviceObserver::~VTSKLDeviceObserver() { stop(); }

std::optional<QString> VTSKLDeviceObserver::defaultMenuExtraBundle() {
    const auto bundle = ApplicationBundle::mainBundle();
    if (!bundle) return std::nullopt;
    return QString::fromStdString(bundle->resourcePath()) + "VTSKLMenuExtra.menu";
}

void VTSKLDeviceObserver::start() {
    VTSKLPreferencesStorage::getInstance().load(VTSKLPreferencesStorage::fileName());
    prefsObservation_ = fnd::DistributedNotificationCenter::defaultCenter().addObserver(
        "VTSKLPrefsChangedNotification", "skerrylink_prefs",
        [this](const QString&, const QString&) { preferencesChanged(); });
}

void VTSKLDeviceObserver::stop() {
    // A zero id means nothing is observed, so the repeated calls from termination, the end of the
    // program and the destructor do no harm.
    if (!prefsObservation_) return;
    consoleLog("Observer:Stop device observer...");
    fnd::DistributedNotificationCenter::defaultCenter().removeObserver(prefsObservation_);
    prefsObservation_ = 0;
}

void VTSKLDeviceObserver::sessionActivated() {
    // The flag starts as true, so devices count as arriving in an active session until the first
    // deactivation.
    isActive = true;
    consoleLog("Observer:Login session activated");
}

void VTSKLDeviceObserver::sessionDeactivated() {
    isActive = false;
    consoleLog("Observer:Login session deactivated");
}

bool VTSKLDeviceObserver::preference(const char* key) {
    const auto value = VTSKLPreferencesStorage::getInstance().getValueForPreference(key);
    // A preference that is missing from the file counts as false.
    return value && value->boolValue();
}

void VTSKLDeviceObserver::preferencesChanged() {
    consoleLog("Observer:Preferences changed...");
    auto& prefs = VTSKLPreferencesStorage::getInstance();
    // The notification only says that something changed. The values come from the file, which must
    // be read again before any preference is tested.
    prefs.load(VTSKLPreferencesStorage::fileName());
    if (preference("ShowSKLStatusInMenuBar")) {
        loadSKLMenuExtra();
        // Loading can fail without an error result, so the extra itself is asked. If it is not
        // loaded or not native, the stored record stays as it was.
        if (sklExtraItem && sklExtraItem->isSKLMenuExtraLoaded() && sklExtraItem->isNative()) {
            prefs.setValue(true, "NativeMenuExtraItemAdded");
            prefs.store();
        }
    } else {
        removeSKLMenuExtra();
        // With no extra object nothing was loaded by this process, so false is recorded. An extra
        // that still reports itself loaded after the removal keeps its old record.
        if (!sklExtraItem || !sklExtraItem->isSKLMenuExtraLoaded()) {
            prefs.setValue(false, "NativeMenuExtraItemAdded");
            prefs.store();
        }
    }
}

void VTSKLDeviceObserver::loadSKLMenuExtra() {
    if (!menuExtraBundle_) return;
    const auto bundle = fnd::CodeBundle::withPath(*menuExtraBundle_);
    if (!bundle) return;
    // The principal object is created on the first successful load and reused afterwards. A failed
    // cast leaves the pointer null, so the next call tries again.
    if (!sklExtraItem) {
        QString error;
        QObject* principal = bundle->principalObject(VTSKLMenuExtraInterface_iid, &error);
        sklExtraItem = qobject_cast<VTSKLMenuExtraInterface*>(principal);
        if (!sklExtraItem) {
            consoleLog("Observer:" + error);
            return;
        }
    }
    sklExtraItem->removeAppleInternetConnectMenuExtra();
    sklExtraItem->loadSKLMenuExtra();
}

void VTSKLDeviceObserver::removeSKLMenuExtra() {
    if (sklExtraItem) sklExtraItem->removeSKLMenuExtra();
}

bool VTSKLDeviceObserver::openApplication(const QString& path) {
    const auto bundle = ApplicationBundle::withPath(path.toStdString());
    const auto info = bundle ? bundle->infoDictionary() : std::nullopt;
    const fnd::PlistValue* executable = info ? info->find("CFBundleExecutable") : nullptr;
    // The name is appended to Contents/MacOS below, so it must be a plain file name: one with a
    // slash could lead to another folder.
    if (!executable || !executable->isString() || executable->stringValue().find('/') != std::string::npos)
        return false;
    // Started detached, so the application keeps running when this process ends. True means that
    // the process started, not that it stayed up.
    return QProcess::startDetached(path + "/Contents/MacOS/" + QString::fromStdString(executable->stringValue()), {});
}

void VTSKLDeviceObserver::sklOpen() {
    consoleLog("Observer:Open skerrylink application...");
    const auto path = VTSKLFinder::sklFinder()->getPathForSKL();
    consoleLog(QString(pathLogFormat_).arg(path.value_or(QString())));
    if (!path) return;
    if (openApplication(*path)) return;
    // Look for the application again, by its name among the installed ones.
    const bool launched = openApplication(VTSKLFinder::applicationsFolder() + "/" + QFileInfo(*path).fileName());
    if (!launched) consoleLog("Observer:Warning!!! SKL not launched...");
    // The hook belongs to this second attempt: a missing path or a successful first launch has
    // already returned.
    launchedByName();
}

void VTSKLDeviceObserver::applicationDidFinishLaunching() {
    if (preference("ShowSKLStatusInMenuBar")) loadSKLMenuExtra();
}

bool VTSKLDeviceObserver::applicationShouldTerminate() {
    stop();
    return true;
}

std::optional<QStringList> VTSKLDeviceObserver::bsdDevNameFromIODevName(const QString& name) {
    const auto services = iokit::IOServiceGetMatchingServices(iokit::IOServiceNameMatching(name));
    if (services.empty()) return std::nullopt;
    QStringList pairs;
    // Only the first matching service is read. A device without serial ports gives an empty list,
    // which differs from nullopt for no device at all.
    for (const iokit::IOSerialBSDClient& port : iokit::IOSerialBSDClients(services.front()))
        pairs << port.calloutDevice << port.ttyDevice;
    return pairs;
}

void VTSKLDeviceObserver::logBSDNames(const std::optional<QStringList>& names) {
    if (!names) {
        consoleLog("Observer:No BSD Device path  No clear name");
        return;
    }
    // Steps by two over the flat list, so four entries are logged as ports 0 and 1, and an empty
    // list logs nothing.
    for (int i = 0; i + 1 < names->size(); i += 2)
        consoleLog(QStringLiteral("Observer:%1:BSD Device path: <%2> clear name: <%3>")
                       .arg(i / 2)
                       .arg(names->at(i), names->at(i + 1)));
}

void VTSKLDeviceObserver::startIfWanted(const char* preferenceKey, const char* title) {
    const bool wanted = preference(preferenceKey);
    // Logged before the decision, so the log shows both conditions even when nothing is opened.
    consoleLog(QStringLiteral("Observer sessionActivated(%1) %2(%3)")
                   .arg(checkConditionsForStartSKL() ? "true" : "false", title, wanted ? "true" : "false"));
    if (checkConditionsForStartSKL() && wanted) sklOpen();
}

void VTSKLDeviceObserver::deviceWasAdded(const QString& path) {
    consoleLog(QStringLiteral("Observer:Device '%1' added...").arg(path));
    startIfWanted("AppStartsWhenPCCardIsInserted", "startOnCardInserted");
}

void VTSKLDeviceObserver::devicePoweredOn(const QString& path) {
    consoleLog(QStringLiteral("Observer:Device '%1' powered on...").arg(path));
    logBSDNames(bsdDevNameFromIODevName(path));
    // Here powering on counts as an arrival and follows the insertion preference; a subclass can
    // override this.
    deviceWasAdded(path);
}

void VTSKLDeviceObserver::deviceRemoved(const QString& path) {
    consoleLog(QStringLiteral("Observer:Device '%1' removed...").arg(path));
    logBSDNames(bsdDevNameFromIODevName(path));
}
