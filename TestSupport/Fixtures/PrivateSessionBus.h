#pragma once
// A session bus of a test's own (dbus-daemon) with python3-dbusmock services on it, and what a
// test asks those mocks: the calls they took, the signals they are to send.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Polls `done` every 50 ms until it holds or the time is over: whether it held.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 10000);

class PrivateSessionBus {
  public:
    PrivateSessionBus();
    ~PrivateSessionBus();  // ends the mocks, then the bus
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Starts the bus, with this configuration file or as a session bus; false when it did not start.
    bool start(const QString& configFile = {});
    // Starts the bus as this process's session bus: Qt's, when the process has not used one yet,
    // and that of the programs it starts. A case with it hears no other test's traffic.
    bool startAsSessionBus();
    const QString& address() const { return mAddress; }
    // The test's environment with this bus as the session bus.
    QProcessEnvironment environment() const;
    QDBusConnection& connection() { return *mConnection; }
    bool isOwned(const QString& name);

    // Runs "python3 -m dbusmock <arguments>" on the bus until it owns `name`.
    bool startMock(const QStringList& arguments, const QString& name);
    // A method of the mock's org.freedesktop.DBus.Mock interface.
    QDBusMessage mockCall(const QString& service, const QString& path, const QString& method,
                          const QVariantList& arguments);
    // The calls of a mocked method, each with its arguments; none when the mock did not answer.
    std::optional<QList<QVariantList>> callsOf(const QString& service, const QString& path, const QString& method);

  private:
    QString mConnectionName;
    QProcess mBus;
    std::vector<std::unique_ptr<QProcess>> mMocks;
    QString mAddress;
    std::unique_ptr<QDBusConnection> mConnection;
};
