#pragma once
// The device manager: listens for the supported devices, finds the present one and its
// communication port ("App"), and makes first contact through the GSM device kit (ground
// initialisation, device and network information), telling a delegate every step.
#include "PropertyList.h"
#include "SerialClock/Timer.h"
#include "VTDeviceNotificationCenter.h"
#include "VTIODevice.h"

#include <QString>

#include <memory>
#include <optional>

class VTDeviceManager;

// Every method does nothing unless the delegate overrides it.
class VTDeviceManagerDelegate {
  public:
    virtual ~VTDeviceManagerDelegate() = default;
    virtual void deviceAdded(VTDeviceManager*) {}
    virtual void deviceRemoved(VTDeviceManager*) {}
    virtual void deviceWillRecognize() {}
    virtual void deviceDidRecognize() {}
    virtual void deviceRecognitionError(int /*event*/) {}
    virtual void networkInfoDidUpdate(const fnd::PlistValue&) {}
};

class VTDeviceManager {
  public:
    VTDeviceManager();
    ~VTDeviceManager();
    VTDeviceManager(const VTDeviceManager&) = delete;
    VTDeviceManager& operator=(const VTDeviceManager&) = delete;

    // Registers every row of the supported-device table for arrival and removal.
    void listenWith();
    bool startQueryDeviceAndInit(bool runInitialisation);
    void executeInBackground();
    int selectedDevice() const { return 0; }
    int32_t deviceID() const;
    static std::optional<QString> getBSDCommDeviceNameForIODevice(const VTIODevice& device);

    const std::optional<QString>& deviceName() const { return _commBSDDeviceName; }
    void setDeviceName(std::optional<QString> name) { _commBSDDeviceName = std::move(name); }
    const std::optional<QString>& ethernetInterfaceName() const { return _ethernetInterfaceName; }
    void setEthernetInterfaceName(std::optional<QString> name) { _ethernetInterfaceName = std::move(name); }
    VTDeviceManagerDelegate* delegate() const { return _delegate; }
    void setDelegate(VTDeviceManagerDelegate* delegate) { _delegate = delegate; }
    VTDeviceNotificationCenter& deviceNotificationCenter() { return *deviceNotificationCenter_; }
    const std::optional<fnd::PlistValue>& getNetInfo() const { return _netInfo; }
    const std::optional<fnd::PlistValue>& getDeviceInfo() const { return _deviceInfo; }
    bool fireAgain() const { return _fireAgain; }
    void setFireAgain(bool fireAgain) { _fireAgain = fireAgain; }

    void deviceAdded(VTDeviceNotificationCenter* center);
    void deviceRemoved(VTDeviceNotificationCenter* center);
    void deviceWillRecognize();
    void deviceDidRecognize();
    void deviceRecognitionError(int event);
    void networkInfoDidUpdate(const fnd::PlistValue* info);
    void deviceInfoDidUpdate(const fnd::PlistValue& info);
    // A finished network-information answer: the query runs again in 2 s while fireAgain.
    void scheduleNetworkInfoAgain();

  private:
    std::unique_ptr<VTDeviceNotificationCenter> deviceNotificationCenter_;
    std::optional<QString> _commBSDDeviceName;
    std::optional<QString> _ethernetInterfaceName;
    VTDeviceManagerDelegate* _delegate = nullptr;
    std::optional<fnd::PlistValue> _netInfo;
    std::optional<fnd::PlistValue> _deviceInfo;
    bool _fireAgain = true;
    int _selectedDevice = -1;
    serialclock::Timer repeat_;
};
