#pragma once
// IOKit's notification port: matching notifications (first match, matched, terminated) and
// per-device interest notifications, from a udev monitor served on the Qt event loop.
#include "IOKit.h"

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <map>
#include <memory>
#include <set>

struct udev;
struct udev_monitor;

namespace iokit {

class IONotificationPort : public QObject {
    Q_OBJECT
  public:
    enum class Type { FirstMatch, Matched, Terminated };
    using MatchCallback = std::function<void(const IOService&)>;
    using InterestCallback = std::function<void(uint32_t message)>;

    IONotificationPort();
    ~IONotificationPort() override;
    // False when udev's monitor cannot be had; then no notification ever comes.
    bool isValid() const { return monitor_ != nullptr; }

    // The callback hears each later arrival (or removal) of a device that matches. For the two
    // arrival types the devices present now are returned, for the caller to take at once.
    std::vector<IOService> addMatchingNotification(Type type, const MatchingDictionary& match, MatchCallback callback);
    // The callback hears the device's messages (kIOMessageServiceIsTerminated when it goes away,
    // after which the notification is gone). Returns its id, 0 when the port is not valid.
    int addInterestNotification(const IOService& service, InterestCallback callback);
    void removeInterestNotification(int id);

  private:
    void receive();
    void added(const IOService& service);
    void removed(const QString& syspath);

    struct Matching {
        Type type;
        MatchingDictionary match;
        MatchCallback callback;
    };
    struct Interest {
        QString syspath;
        InterestCallback callback;
    };
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<Matching> matchings_;
    std::map<int, Interest> interests_;
    std::map<QString, IOService> known_;  // devices seen, for their removal
    int nextInterest_ = 1;
};

}  // namespace iokit
