#pragma once
// The distributed notification center: notifications (a name and an object text) that every
// program of the user's login session may post and observe, carried as the signal
// Notification(s name, s object) of veltrane.DistributedNotificationCenter on the session bus.
#include <QObject>
#include <QString>

#include <functional>
#include <map>

namespace fnd {

class DistributedNotificationCenter : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(const QString& name, const QString& object)>;
    static constexpr const char* kPath = "/veltrane/DistributedNotifications";
    static constexpr const char* kInterface = "veltrane.DistributedNotificationCenter";

    static DistributedNotificationCenter& defaultCenter();

    // The handler hears the notifications of that name and object; "" for either takes any.
    // Returns the observation's id for removeObserver.
    int addObserver(const QString& name, const QString& object, Handler handler);
    void removeObserver(int id);
    // Delivered at once to every observer of the session, this program's own included.
    bool postNotification(const QString& name, const QString& object = QString());

  private slots:
    void received(const QString& name, const QString& object);

  private:
    DistributedNotificationCenter();
    struct Observation {
        QString name;
        QString object;
        Handler handler;
    };
    std::map<int, Observation> observations_;
    int nextId_ = 1;
};

}  // namespace fnd
