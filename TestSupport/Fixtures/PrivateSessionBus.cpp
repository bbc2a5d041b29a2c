/*
 * Runs a dbus-daemon as a child process, connects to the address it prints and puts dbusmock
 * processes on that bus. A successful start has to come first, because the queries on names and
 * mocks go through the connection it makes. Each mock gets the bus address through its
 * environment, and its recorded calls are read back over the same connection.
 */
#include "PrivateSessionBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QThread>
#include "TestSessionBus.h"

// The condition is asked before the deadline, also after the last sleep, so one that already holds
// gives true even with a time of 0.
bool waitUntil(const std::function<bool()>& done, int milliseconds) {
    for (QDeadlineTimer deadline(milliseconds); !done();) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}

PrivateSessionBus::PrivateSessionBus() {
    static int count = 0;
    // Qt keeps connections by name for the whole process and hands out the existing one for a
    // known name, so each object needs a number of its own.
    mConnectionName = QStringLiteral("private-session-bus-%1").arg(++count);
}

PrivateSessionBus::~PrivateSessionBus() {
    for (auto& mock : mMocks) {
        mock->kill();
        mock->waitForFinished(5000);
    }
    mBus.kill();
    mBus.waitForFinished(5000);
    // Our reference goes before the name is given up, so that it does not hold the connection
    // open.
    mConnection.reset();
    QDBusConnection::disconnectFromBus(mConnectionName);
}

bool PrivateSessionBus::start(const QString& configFile) {
    const QString kind = configFile.isEmpty() ? skltest::sessionBusConfiguration() : "--config-file=" + configFile;
    // --nofork keeps the daemon as the child that the destructor can kill; its address on standard
    // output also tells that it is up.
    mBus.start("dbus-daemon", {kind, "--nofork", "--print-address"});
    if (!mBus.waitForReadyRead(10000)) return false;
    mAddress = QString::fromUtf8(mBus.readLine()).trimmed();
    mConnection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(mAddress, mConnectionName));
    return mConnection->isConnected();
}

bool PrivateSessionBus::startAsSessionBus() {
    return start() && qputenv("DBUS_SESSION_BUS_ADDRESS", mAddress.toUtf8());
}

QProcessEnvironment PrivateSessionBus::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", mAddress);
    return environment;
}

bool PrivateSessionBus::isOwned(const QString& name) {
    return mConnection->interface()->isServiceRegistered(name).value();
}

bool PrivateSessionBus::startMock(const QStringList& arguments, const QString& name) {
    auto mock = std::make_unique<QProcess>();
    mock->setProcessEnvironment(environment());
    mock->start("/usr/bin/python3", QStringList{"-m", "dbusmock"} + arguments);
    // Kept even when the name never appears, so that the destructor still ends the process.
    mMocks.push_back(std::move(mock));
    return waitUntil([&] { return isOwned(name); });
}

QDBusMessage PrivateSessionBus::mockCall(const QString& service, const QString& path, const QString& method,
                                         const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Mock", method);
    call.setArguments(arguments);
    return mConnection->call(call, QDBus::Block, 5000);
}

std::optional<QList<QVariantList>> PrivateSessionBus::callsOf(const QString& service, const QString& path,
                                                              const QString& method) {
    const QDBusMessage reply = mockCall(service, path, "GetMethodCalls", {method});
    // An error or a time-out gives nullopt, while a mock that was not called gives an empty list.
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    // a(tav): the time of each call and its arguments
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    QList<QVariantList> calls;
    list.beginArray();
    while (!list.atEnd()) {
        quint64 time = 0;
        QVariantList arguments;
        list.beginStructure();
        // The time is dropped, but must be read to reach the arguments behind it.
        list >> time >> arguments;
        list.endStructure();
        calls << arguments;
    }
    list.endArray();
    return calls;
}
