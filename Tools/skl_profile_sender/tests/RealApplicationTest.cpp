// The profile sender against the real main application on a private session bus, with the real
// daemon in a temporary system root and a temporary home: the default profile the application
// stores holds the 23 values, from the argument list and from standard input alike.
#include "DaemonFixture.h"
#include "PrivateSessionBus.h"
#include "VTSKLControlInterface.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

// The PIN is a parameter so that two runs can store profiles that differ. The operator codes 26202
// and 26201 differ too, which would reveal a mix-up of the current and the home operator; likewise
// the two flags are TRUE and FALSE.
QStringList fields(const QString& pin) {
    return {" SKL<hex>4D7920<hexEnd>Profile",
            "566F6461666F6E65",
            "HUAWEIMobile-Modem",
            "PPP",
            "__EMptY__String__",
            "s3cr3t__EMptY__String__",
            "10.0.0.1,10.0.0.2",
            "*99#",
            "460800",
            "115200",
            "Huawei E220",
            "AT&F",
            "ATZ",
            "12",
            "",
            "26202",
            "TRUE",
            "566F6461666F6E652044",
            "26201",
            pin,
            "FALSE",
            "262021234567890",
            "351234567890123 "};
}

class RealApplication : public ::testing::Test {
  protected:
    // The order matters: folders and variables come first, then the daemon and its socket, then
    // the bus, and the application last. The variables are set in the test process itself because
    // expectTheDefaultProfile opens the stored profile from here.
    void SetUp() override {
        QDir(daemon_.root()).mkpath("run/lock");
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
            ::setenv(name, (home_.path() + "/" + name).toUtf8().constData(), 1);
        // The main window stays closed: its activation would start the configurator.
        QDir().mkpath(home_.path() + "/XDG_CONFIG_HOME");
        QFile prefs(home_.path() + "/XDG_CONFIG_HOME/veltrane.skerrylink.plist");
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>ShowMainWinWhenAppStarts</key><false/></dict></plist>\n");
        // Writes the buffered text out before the application starts and looks for the setting.
        prefs.close();
        daemon_.start({"-f"});
        ASSERT_TRUE(daemon_.waitForSocket());
        ASSERT_TRUE(bus_.start());
        environment_ = bus_.environment();
        application_.setProcessEnvironment(environment_);
        application_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        application_.start(SKERRYLINK, {});
        // A started process has not necessarily registered its service yet, and the sender gives
        // up at once without one. So this asks for up to 30 seconds until the answer is true; a
        // call that fails or takes longer than 2 seconds makes the reply invalid and counts as not
        // ready.
        ASSERT_TRUE(waitUntil(
            [&] {
                QDBusMessage ready =
                    QDBusMessage::createMethodCall(kVTSKLControlServiceName, kVTSKLControlObjectPath,
                                                   kVTSKLExternalCommProtocol, "sklIsReadyForInvocation");
                const QDBusReply<bool> reply = bus_.connection().call(ready, QDBus::Block, 2000);
                return reply.isValid() && reply.value();
            },
            30000));
    }
    void TearDown() override {
        ::kill(pid_t(application_.processId()), SIGTERM);
        // SIGTERM lets the application end by itself; it is killed only if it still runs after 10
        // seconds.
        if (!application_.waitForFinished(10000)) application_.kill();
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) ::unsetenv(name);
    }

    int send(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess sender;
        sender.setProcessEnvironment(environment_);
        sender.start(SKL_PROFILE_SENDER, arguments);
        sender.write(input);
        sender.closeWriteChannel();
        if (!sender.waitForFinished(30000)) return -1000;
        return sender.exitCode();
    }

    // The stored default profile, read as the connection side reads it.
    void expectTheDefaultProfile(const QString& pin) {
        // The application, a different process, writes the profile, so the manager is released and
        // fetched anew for each check instead of being kept from the previous one.
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        VTSKLProfile* profile = VTSKLProfilesManager::getInstance()->open();
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->getNetwork(), "Vodafone");
        EXPECT_EQ(profile->getDeviceName(), "HUAWEIMobile-Modem");
        EXPECT_EQ(profile->getProtocol(), "PPP");
        // The name may be absent, which would read as "?" and fail. The placeholder in field 5
        // must be stored as a name that is present but empty.
        EXPECT_EQ(profile->getAuthName().value_or("?"), "");
        EXPECT_EQ(profile->getAuthPasswd(), "s3cr3t");
        EXPECT_EQ(profile->getDNSAddrs(), (QStringList{"10.0.0.1", "10.0.0.2"}));
        EXPECT_EQ(profile->getDialNumber(), "*99#");
        EXPECT_EQ(profile->getMaxDownSpeed(), 460800u);
        EXPECT_EQ(profile->getMaxUploadSpeed(), 115200u);
        EXPECT_EQ(profile->getModemName(), "Huawei E220");
        EXPECT_EQ(profile->getCoreInitString(), "AT&F");
        EXPECT_EQ(profile->getConnectInitString(), "ATZ");
        EXPECT_EQ(profile->getDeviceId(), 12u);
        EXPECT_EQ(profile->getOperatorID(), 26202u);
        EXPECT_TRUE(profile->getRoamingSituation());
        EXPECT_EQ(profile->getHomeProviderName(), "Vodafone D");
        EXPECT_EQ(profile->getHomeOperatorID(), 26201u);
        EXPECT_EQ(profile->getPinNumber(), pin);
        EXPECT_FALSE(profile->getManualSelectedNetwork());
        EXPECT_EQ(profile->getIMSINumber(), "262021234567890");
        EXPECT_EQ(profile->getIMEINumber(), "351234567890123");
        // Reached whenever a profile was opened, since a failed EXPECT does not leave the
        // function.
        profile->close();
    }

    // Members are destroyed in reverse order: the application's process goes before the bus, the
    // temporary home and the daemon it works with. Keep application_ last.
    DaemonFixture daemon_;
    QTemporaryDir home_;
    PrivateSessionBus bus_;
    QProcessEnvironment environment_;
    QProcess application_;
};

// The second run must replace the default profile of the first. Its PIN, 0042 instead of 0123,
// proves that, as a leftover profile would still hold the old one. The leading zeros also show
// that the PIN stays text. There is no wait before each check, because exit code 0 comes only
// after the application has replied true.
TEST_F(RealApplication, TheDefaultProfileHoldsThe23ValuesFromArgumentsAndFromStandardInput) {
    EXPECT_EQ(send(QStringList{"sendProfile"} + fields("0123")), 0);
    ASSERT_NO_FATAL_FAILURE(expectTheDefaultProfile("0123"));
    QByteArray input;
    for (const QString& field : fields("0042")) input += field.toUtf8() + '\0';
    EXPECT_EQ(send({"sendProfile", "-"}, input), 0);
    ASSERT_NO_FATAL_FAILURE(expectTheDefaultProfile("0042"));
}

}  // namespace
