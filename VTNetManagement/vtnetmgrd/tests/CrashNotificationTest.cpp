// The crash notifier's notification against the notification daemon of python3-dbusmock on a
// private session bus, with a stand-in support-info agent: every answer ends it with 0.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

bool waitFor(const std::function<bool()>& done, int milliseconds = 10000) {
    for (int waited = 0; waited < milliseconds && !done(); waited += 50) QThread::msleep(50);
    return done();
}

class CrashNotification : public ::testing::Test {
  protected:
    // A fresh bus with the notification server and a stand-in support-info agent on it.
    void startBus() {
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(bus_.waitForReadyRead(10000));
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("DBUS_SESSION_BUS_ADDRESS", address_);
        connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "test"));
        ASSERT_TRUE(connection_->isConnected());
        startMock(server_, {"--template", "notification_daemon"}, "org.freedesktop.Notifications");
        startMock(agent_,
                  {"veltrane.VTSKLSupportInfoAgent", "/veltrane/VTSKLSupportInfoAgent", "org.freedesktop.Application"},
                  "veltrane.VTSKLSupportInfoAgent");
        const QDBusMessage added =
            mockCall("veltrane.VTSKLSupportInfoAgent", "/veltrane/VTSKLSupportInfoAgent", "AddMethod",
                     {QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"),
                      QStringLiteral("a{sv}"), QString(), QString()});
        ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    }
    void stopBus() {
        for (QProcess* process : {&notifier_, &agent_, &server_, &bus_}) {
            process->kill();
            process->waitForFinished(5000);
        }
        connection_.reset();
        QDBusConnection::disconnectFromBus("test");
    }
    void TearDown() override { stopBus(); }

    void startMock(QProcess& process, const QStringList& arguments, const QString& name) {
        process.setProcessEnvironment(environment_);
        process.start("/usr/bin/python3", QStringList{"-m", "dbusmock"} + arguments);
        ASSERT_TRUE(waitFor([&] { return connection_->interface()->isServiceRegistered(name).value(); }))
            << process.readAllStandardError().toStdString();
    }

    QDBusMessage mockCall(const QString& service, const QString& path, const QString& method,
                          const QVariantList& args) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Mock", method);
        call.setArguments(args);
        return connection_->call(call, QDBus::Block, 5000);
    }

    // How many calls of the method a mock took (its GetMethodCalls answer, a(tav)); -1 on failure.
    int callsOf(const QString& service, const QString& path, const QString& method, QVariantList* last = nullptr) {
        const QDBusMessage reply = mockCall(service, path, "GetMethodCalls", {method});
        if (reply.type() != QDBusMessage::ReplyMessage) return -1;
        const QDBusArgument calls = reply.arguments().value(0).value<QDBusArgument>();
        int count = 0;
        calls.beginArray();
        while (!calls.atEnd()) {
            quint64 time = 0;
            QVariantList arguments;
            calls.beginStructure();
            calls >> time >> arguments;
            calls.endStructure();
            if (last) *last = arguments;
            ++count;
        }
        calls.endArray();
        return count;
    }

    void emitSignal(const QString& name, const QString& signature, const QVariantList& args) {
        const QDBusMessage reply =
            mockCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications", "EmitSignal",
                     {QStringLiteral("org.freedesktop.Notifications"), name, signature, QVariant::fromValue(args)});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // The notifier shown, with the id the server gave it (the template counts from 1).
    void showNotification() {
        notifier_.setProcessEnvironment(environment_);
        notifier_.start(CRASH_NOTIFIER_STAND_IN, {});
        ASSERT_TRUE(notifier_.waitForStarted(5000));
        QVariantList notify;
        ASSERT_TRUE(waitFor([&] {
            return callsOf("org.freedesktop.Notifications", "/org/freedesktop/Notifications", "Notify", &notify) == 1;
        })) << notifier_.readAllStandardOutput().toStdString();
        ASSERT_EQ(notify.size(), 8);
        EXPECT_EQ(notify[3].toString(), "skerrylink fatal error");
        EXPECT_EQ(notify[4].toString(), "Fatal error occured. Please send support info to the Veltrane.");
        EXPECT_EQ(notify[5].toStringList(), (QStringList{"default", "Close", "alternate", "Support Info"}));
        EXPECT_EQ(notify[7].toInt(), 60000) << "it expires after 60 s";
    }

    int exitCode() {
        if (!notifier_.waitForFinished(10000)) return -1;
        return notifier_.exitStatus() == QProcess::NormalExit ? notifier_.exitCode() : -2;
    }

    QProcess bus_, server_, agent_, notifier_;
    QString address_;
    QProcessEnvironment environment_;
    std::unique_ptr<QDBusConnection> connection_;
};

TEST_F(CrashNotification, EveryAnswerEndsTheNotifierAndOnlySupportInfoOpensTheAgent) {
    struct Case {
        const char* name;
        const char* signal;
        const char* signature;
        QVariantList arguments;
        int activations;
    } cases[] = {
        {"Close", "ActionInvoked", "us", {1u, QStringLiteral("default")}, 0},
        {"expiry", "NotificationClosed", "uu", {1u, 1u}, 0},
        {"Support Info", "ActionInvoked", "us", {1u, QStringLiteral("alternate")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startBus());
        ASSERT_NO_FATAL_FAILURE(showNotification());
        emitSignal(c.signal, c.signature, c.arguments);
        EXPECT_EQ(exitCode(), 0);
        EXPECT_EQ(callsOf("veltrane.VTSKLSupportInfoAgent", "/veltrane/VTSKLSupportInfoAgent", "Activate"),
                  c.activations);
        stopBus();
    }
}

}  // namespace
