#pragma once
// The main application's control object as a test serves it on the session bus: it answers the
// readiness and busy questions as told and counts the one-way requests.
#include "DistributedNotificationCenter.h"
#include "VTSKLControlInterface.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

class FakeMainApplication : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "veltrane.VTSKLExternalCommProtocol")
  public:
    bool registerOn(QDBusConnection bus) {
        return bus.registerObject(kVTSKLControlObjectPath, this, QDBusConnection::ExportAllSlots) &&
               bus.registerService(kVTSKLControlServiceName);
    }
    // The application's notification that it connects, as it posts it.
    static QDBusMessage startedNotification() {
        QDBusMessage signal =
            QDBusMessage::createSignal(fnd::DistributedNotificationCenter::kPath,
                                       fnd::DistributedNotificationCenter::kInterface, QStringLiteral("Notification"));
        signal << QStringLiteral("VTSKLConnectionStartedNotification") << QStringLiteral("skerrylink_app");
        return signal;
    }
    bool ready = true;
    bool busy = false;
    int invokes = 0;
    int configurations = 0;

  public slots:
    bool sklIsReadyForInvocation() { return ready; }
    bool sklIsBusy() { return busy; }
    Q_NOREPLY void invokeProcess() { ++invokes; }
    Q_NOREPLY void invokeConfiguration() { ++configurations; }
};
