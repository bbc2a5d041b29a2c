/*
 * Picks a present modem, opens the dialogue with it through the Gsm functions and passes the
 * outcome to a delegate. listenWith registers the table with the notification center and the
 * shared finder, and has to run before startQueryDeviceAndInit can find anything from it. The
 * listeners get the manager back as their context pointer and call its update methods, so the
 * manager must outlive the operations it starts. Network info may renew itself through a timer
 * that starts the next request.
 */
#include "VTDeviceManager.h"

#include "VTDeviceFinder.h"
#include "VTDeviceGen.h"
#include "VTGsmKit.h"

#include <QCoreApplication>

#include <syslog.h>

namespace {

const char* const kGroundInitText = "ATE1;V1\r\n[SKL]AT&F\r\n";

// Both error events take the same way to the delegate, which tells them apart by the event passed
// along.
void groundInitListener(VTGsmStatusEvents event, void* context, void* const*, int) {
    auto* manager = static_cast<VTDeviceManager*>(context);
    switch (event) {
    case VTGsmFinished: manager->deviceDidRecognize(); break;
    case VTGsmUndefinedError:
    case VTGsmSimError: manager->deviceRecognitionError(event); break;
    case VTGsmQuitRequest: QCoreApplication::quit(); break;
    default: break;
    }
}

// Other events, or a finish without a parameter, leave the stored device info unchanged.
void getDeviceInfoListener(VTGsmStatusEvents event, void* context, void* const* params, int count) {
    auto* manager = static_cast<VTDeviceManager*>(context);
    if (event != VTGsmFinished || !params || count < 1) return;
    manager->deviceInfoDidUpdate(*static_cast<const fnd::PlistValue*>(params[0]));
    syslog(LOG_INFO, "DeviceDict2--> %s", manager->getDeviceInfo()->toXml().c_str());
}

void gsmGetNetworkInfoListener(VTGsmStatusEvents event, void* context, void* const* params, int count) {
    auto* manager = static_cast<VTDeviceManager*>(context);
    // The start event is skipped because, coming without a parameter, it would wipe the network
    // info of the previous round.
    if (event == VTGsmOperationStarted) return;
    manager->networkInfoDidUpdate(params && count >= 1 ? static_cast<const fnd::PlistValue*>(params[0]) : nullptr);
    // Closes the loop: a finished request with one parameter arms the timer, whose action sends
    // the next request, as long as fireAgain() agrees. After an error the loop ends.
    if (event == VTGsmFinished && count == 1 && manager->fireAgain())
        manager->scheduleNetworkInfoAgain();
    else if (event == VTGsmUndefinedError || event == VTGsmDeviceBusy)
        syslog(LOG_ERR, "Gsm fatal error. Error get network info");
}

}  // namespace

// Only prepares the repeat: the action and the 2000 ms period are set here, and
// scheduleNetworkInfoAgain sets the mode for each round.
VTDeviceManager::VTDeviceManager() : deviceNotificationCenter_(VTDeviceNotificationCenter::createDefaultCenter()) {
    repeat_.SetAction([this] { executeInBackground(); });
    repeat_.SetPeriod(2000);
}

VTDeviceManager::~VTDeviceManager() = default;

// Each row is registered three times with the same ids: for arrival, for removal, and with the
// finder. The row's device id travels along as idVT, from which deviceID() later reads it.
void VTDeviceManager::listenWith() {
    VTDeviceList devices;
    getDeviceListFromArray(devices);
    for (const auto& d : devices) {
        const auto vendor = static_cast<int32_t>(d->vendorID), product = static_cast<int32_t>(d->productID);
        const auto match = VTDeviceFinder::makeMatchDictWithVendorID(vendor, product, d->deviceID);
        deviceNotificationCenter_->addObserver([this](VTDeviceNotificationCenter* c) { deviceAdded(c); }, "DeviceAdded",
                                               match);
        deviceNotificationCenter_->addObserver([this](VTDeviceNotificationCenter* c) { deviceRemoved(c); },
                                               "DeviceRemoved", match);
        VTDeviceFinder::defaultFinder().addMatchWithVendorID(vendor, product, d->deviceID);
    }
}

// Gives -1 when the selected index has no search result.
int32_t VTDeviceManager::deviceID() const {
    const iokit::MatchingDictionary* match = VTDeviceFinder::defaultFinder().foundDeviceDictAtIndex(_selectedDevice);
    return match ? match->idVT.value_or(-1) : -1;
}

// The match on "App" is case-sensitive, and the first such port is taken.
std::optional<QString> VTDeviceManager::getBSDCommDeviceNameForIODevice(const VTIODevice& device) {
    for (const QString& port : device.ports())
        if (port.contains("App", Qt::CaseSensitive)) return port;
    return std::nullopt;
}

// False means no device, no usable port, or a ground init that didn't start. True also covers a
// locked device and a call without initialisation, where no ground init was begun.
bool VTDeviceManager::startQueryDeviceAndInit(bool runInitialisation) {
    VTDeviceFinder& finder = VTDeviceFinder::defaultFinder();
    finder.find();
    if (finder.count() == 0) return false;
    _selectedDevice = selectedDevice();
    // A device without any port fails at once; the waiting below is for one whose ports exist but
    // lack the right name or the network interface.
    if (finder.foundDeviceAtIndex(_selectedDevice)->ports().isEmpty()) return false;
    std::optional<QString> port;
    const VTIODevice* device = nullptr;
    // Looks up to four times (attempts 0 to 3) with three waits of 1000 ms between. The first
    // three want both port and Ethernet interface; the last makes do with the port.
    for (int attempt = 0;; ++attempt) {
        // Fetched anew in each pass, since find() rebuilds the results and old pointers into them
        // no longer hold.
        device = finder.foundDeviceAtIndex(_selectedDevice);
        port = device ? getBSDCommDeviceNameForIODevice(*device) : std::nullopt;
        if (port && device->ethernetInterfaceName()) break;
        if (attempt == 3) {
            if (port) break;
            syslog(LOG_ERR, "Error! Communication port not found");
            return false;
        }
        serialclock::Delay(1000);
        finder.find();
    }
    syslog(LOG_INFO, "==> Device presented: %s", port->toUtf8().constData());
    // Both names are stored before the lock check, so they are set for a locked device too.
    setDeviceName(port);
    setEthernetInterfaceName(device->ethernetInterfaceName());
    syslog(LOG_INFO, "==> Ethernet interface name: %s", _ethernetInterfaceName.value_or("(null)").toUtf8().constData());
    if (isDeviceLocked(*port)) {
        syslog(LOG_INFO, "==> isDeviceLocked->will return");
        return true;
    }
    const auto id = static_cast<unsigned>(deviceID());
    setDeviceNetPinKitSupport(0);
    // Set up even when no initialisation is wanted.
    initUnsolicitedMessageHandling(id, *port);
    if (!runInitialisation) return true;
    bool started = startGroundInitEx(id, *port, kGroundInitText, groundInitListener, this) != 0;
    if (started)
        deviceWillRecognize();
    else
        syslog(LOG_ERR, "Error! Start ground init failed");
    // Asked for even if the ground init failed. A failure here is only logged and doesn't change
    // the result.
    if (getTheDeviceInfo(id, *port, getDeviceInfoListener, this) == 0)
        syslog(LOG_ERR, "Fatal error: Start Get ORCC status error(enabled or disabled)...");
    return started;
}

void VTDeviceManager::executeInBackground() {
    startGetNetworkInfoEx(static_cast<unsigned>(deviceID()), _commBSDDeviceName.value_or(QString()),
                          gsmGetNetworkInfoListener, this);
}

void VTDeviceManager::scheduleNetworkInfoAgain() {
    syslog(LOG_INFO, "call fireStartGetNetInfo delayed from listener");
    repeat_.SetMode(serialclock::Timer::ModeSingle);
}

// The logged name is the one last stored, not that of the arriving device; it is "(null)" while
// none is set.
void VTDeviceManager::deviceAdded(VTDeviceNotificationCenter*) {
    syslog(LOG_INFO, "==> Device added: %s", _commBSDDeviceName.value_or("(null)").toUtf8().constData());
    if (_delegate) _delegate->deviceAdded(this);
}

void VTDeviceManager::deviceRemoved(VTDeviceNotificationCenter*) {
    // The delegate is told first, while the device and network info can still be read; after that
    // both are dropped.
    if (_delegate) _delegate->deviceRemoved(this);
    _deviceInfo.reset();
    _netInfo.reset();
}

void VTDeviceManager::deviceWillRecognize() {
    if (_delegate) _delegate->deviceWillRecognize();
}

void VTDeviceManager::deviceDidRecognize() {
    if (_delegate) _delegate->deviceDidRecognize();
}

void VTDeviceManager::deviceRecognitionError(int event) {
    if (_delegate) _delegate->deviceRecognitionError(event);
}

// Null clears the stored info without telling the delegate. Otherwise the info is stored first,
// and the delegate gets the stored value.
void VTDeviceManager::networkInfoDidUpdate(const fnd::PlistValue* info) {
    if (!info) {
        _netInfo.reset();
        return;
    }
    _netInfo = *info;
    if (_delegate) _delegate->networkInfoDidUpdate(*_netInfo);
}

void VTDeviceManager::deviceInfoDidUpdate(const fnd::PlistValue& info) { _deviceInfo = info; }
