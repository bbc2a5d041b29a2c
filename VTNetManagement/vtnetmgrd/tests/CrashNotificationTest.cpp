// The crash notifier's notification against the notification daemon of python3-dbusmock on a
// private session bus, with a stand-in support-info agent: every answer ends it with 0.
#include "PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const kNotifications = "org.freedesktop.Notifications";
const char* const kNotificationsPath = "/org/freedesktop/Notifications";
const char* const kAgent = "veltrane.VTSKLSupportInfoAgent";
const char* const kAgentPath = "/veltrane/VTSKLSupportInfoAgent";

// A case runs startBus(), showNotification() and emitSignal() in this order, then reads the exit
// code and the agent's calls while the bus is still up.
class CrashNotification : public ::testing::Test {
  protected:
    // A fresh bus with the notification server and a stand-in support-info agent on it.
    void startBus() {
        bus_ = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus_->start());
        ASSERT_TRUE(bus_->startMock({"--template", "notification_daemon"}, kNotifications));
        ASSERT_TRUE(bus_->startMock({kAgent, kAgentPath, "org.freedesktop.Application"}, kAgent));
        const QDBusMessage added =
            bus_->mockCall(kAgent, kAgentPath, "AddMethod",
                           {QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"),
                            QStringLiteral("a{sv}"), QString(), QString()});
        ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    }
    void stopBus() {
        // The notifier goes before the bus it is connected to. After the last case TearDown()
        // comes here once more, when no process runs and bus_ is already empty.
        notifier_.kill();
        notifier_.waitForFinished(5000);
        bus_.reset();
    }
    void TearDown() override { stopBus(); }

    int callsOf(const char* service, const char* path, const char* method, QVariantList* last = nullptr) {
        const auto calls = bus_->callsOf(service, path, method);
        // A failed query gives -1, so it is not mistaken for a method that was never called.
        if (!calls) return -1;
        if (last && !calls->isEmpty()) *last = calls->back();
        return int(calls->size());
    }

    void emitSignal(const QString& name, const QString& signature, const QVariantList& args) {
        const QDBusMessage reply =
            bus_->mockCall(kNotifications, kNotificationsPath, "EmitSignal",
                           {QString(kNotifications), name, signature, QVariant::fromValue(args)});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // The notifier shown, with the id the server gave it (the template counts from 1).
    void showNotification() {
        // Without this environment the notifier would look for the session bus of whoever runs the
        // tests.
        notifier_.setProcessEnvironment(bus_->environment());
        notifier_.start(CRASH_NOTIFIER_STAND_IN, {});
        ASSERT_TRUE(notifier_.waitForStarted(5000));
        QVariantList notify;
        // Once the server has logged Notify a signal may be sent: the notifier subscribes before
        // it makes that call.
        ASSERT_TRUE(waitUntil([&] { return callsOf(kNotifications, kNotificationsPath, "Notify", &notify) == 1; }))
            << notifier_.readAllStandardOutput().toStdString();
        // Fatal, because the lines below index into the list up to 7.
        ASSERT_EQ(notify.size(), 8);
        EXPECT_EQ(notify[3].toString(), "skerrylink fatal error");
        EXPECT_EQ(notify[4].toString(), "Fatal error occured. Please send support info to the Veltrane.");
        EXPECT_EQ(notify[5].toStringList(), (QStringList{"default", "Close", "alternate", "Support Info"}));
        EXPECT_EQ(notify[7].toInt(), 60000) << "it expires after 60 s";
    }

    int exitCode() {
        // Ten seconds are far less than the notification's 60, so a notifier that misses the
        // signal gives -1 here and cannot pass by its own time-out. A crash gives -2.
        if (!notifier_.waitForFinished(10000)) return -1;
        return notifier_.exitStatus() == QProcess::NormalExit ? notifier_.exitCode() : -2;
    }

    std::unique_ptr<PrivateSessionBus> bus_;
    QProcess notifier_;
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
        // A new bus for each case starts the ids at 1 again, which the signals below rely on, and
        // the agent's calls at 0. The macro is needed because a fatal failure inside a helper
        // leaves only the helper.
        ASSERT_NO_FATAL_FAILURE(startBus());
        ASSERT_NO_FATAL_FAILURE(showNotification());
        emitSignal(c.signal, c.signature, c.arguments);
        EXPECT_EQ(exitCode(), 0);
        // Counted after the notifier has ended, so no further call can come, and before stopBus()
        // takes the agent away.
        EXPECT_EQ(callsOf(kAgent, kAgentPath, "Activate"), c.activations);
        stopBus();
    }
}

}  // namespace
