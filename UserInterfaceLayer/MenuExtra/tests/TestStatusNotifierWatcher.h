#pragma once
// A status notifier watcher with a host, as a desktop's tray offers it on the session bus: it
// notes every item that registers. It answers from a thread of its own, so that a program that
// asks it and waits (as Qt does when it makes a tray icon) gets its answer.
#include <QDBusConnection>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>
#include <QThread>

class TestStatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  public:
    TestStatusNotifierWatcher() {
        thread.start();
        moveToThread(&thread);
    }
    ~TestStatusNotifierWatcher() override {
        thread.quit();
        thread.wait();
    }
    // On its own connection to the session bus.
    bool start(const QString& busAddress) {
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress, QStringLiteral("watcher"));
        return bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
               bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }
    bool isStatusNotifierHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const {
        QMutexLocker lock(&mutex);
        return registered;
    }

  public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        QMutexLocker lock(&mutex);
        registered.append(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

  private:
    QThread thread;
    mutable QMutex mutex;
    QStringList registered;
};
