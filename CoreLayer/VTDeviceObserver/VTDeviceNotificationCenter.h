#pragma once
// Delivers the arrival ("DeviceAdded") and removal ("DeviceRemoved") of matching devices to one
// observer per name. Devices present at registration are not reported.
#include "IOKit.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

class VTDeviceNotificationCenter {
  public:
    // The observer and its selector in one: called with the center.
    using Observer = std::function<void(VTDeviceNotificationCenter*)>;
    using Matching = std::variant<iokit::MatchingDictionary, QString>;  // a dictionary or a service name

    static std::unique_ptr<VTDeviceNotificationCenter> createDefaultCenter();

    // Raises fnd::VTException: "Invalid mach info" without matching, "Invalid notification name",
    // "IOKit Error. Add matching notification failed".
    void addObserver(Observer observer, const QString& name, const std::optional<Matching>& matching);
    void sendDeviceNotification(const QString& name);

  private:
    std::map<QString, Observer> notificationsDict;
    std::shared_ptr<int> alive_ = std::make_shared<int>();  // the port's callbacks outlive no center
};
