// The real program over a simulated card whose SIM asks for its PIN, as an ordinary user runs it
// at real speed on an X server and a session bus of its own, read and worked through the
// accessibility bus: the PIN comes from the profile or from the user, each sent once; a card
// plugged in again is brought up anew when its observer starts the program a second time; and
// Quit ends the program while the card waits for its PIN.
#include "ConfiguratorProgram.h"
#include "DaemonFixture.h"
#include "LinkedModem.h"
#include "PrivateSessionBus.h"
#include "RoadSteps.h"
#include "ScreenSession.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <optional>

namespace {

const QString kApplication = QStringLiteral("skerrylink");
const QString kPinQuestion = QStringLiteral("Please enter your SIM PIN:");
// The operator the card's network shows once the SIM is open.
const QString kNetwork = QStringLiteral("voda DE");

class SkerrylinkPinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(session.start(folder.path()));
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
            const QString path = folder.path() + QStringLiteral("/home/") + QLatin1String(name);
            QDir().mkpath(path);
            qputenv(name, path.toUtf8());
        }
        daemon.start({QStringLiteral("-f"), QStringLiteral("-M"), QStringLiteral("-d")});
        ASSERT_TRUE(daemon.waitForSocket()) << daemon.output().toStdString();
        ASSERT_TRUE(plugIn());
    }
    void TearDown() override {
        // A configurator the program started ends with it.
        const QString pid = QString::number(app.processId());
        for (const QByteArray& child :
             configuratortest::ConfiguratorProgram::read(QStringLiteral("/proc/%1/task/%1/children").arg(pid))
                 .split(' '))
            if (const int number = child.toInt(); number > 0) ::kill(number, SIGTERM);
        configuratortest::ScreenSession::stop(app);
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
    }

    // The card (its SIM locked, PIN 1234) on the port the profile names, as after a plug-in.
    bool plugIn() {
        card.stop();
        QFile::remove(daemon.root() + QStringLiteral("/dev/cu.") + LinkedModem::kDevice);
        return card.start(daemon.root());
    }
    // The default profile of the card at home, holding `pin` ("" when automatic PIN entry is off).
    static void storeProfile(const QString& pin) {
        storeCardProfile([&pin](VTSKLProfile& profile) {
            profile.setPinNumber(pin);
            profile.setHomeOperatorID(26202);
        });
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
    }

    QProcessEnvironment environment() const { return roadsteps::programEnvironment(session, daemon.root()); }
    void launch() {
        app.setProcessEnvironment(environment());
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.setStandardOutputFile(log());
        app.start(QStringLiteral(SKERRYLINK_PATH), {});
        ASSERT_TRUE(app.waitForStarted(10000));
    }
    // Another start of the program, as the device observer starts it for a card plugged in: its
    // exit code and what it wrote.
    std::pair<int, QByteArray> startAgain() const {
        QProcess second;
        second.setProcessEnvironment(environment());
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QStringLiteral(SKERRYLINK_PATH), {});
        if (!second.waitForFinished(60000)) {
            second.kill();
            second.waitForFinished();
            return {-1, second.readAll()};
        }
        return {second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1, second.readAll()};
    }

    QString log() const { return folder.path() + QStringLiteral("/skerrylink.log"); }
    std::string output() const { return configuratortest::ConfiguratorProgram::read(log()).toStdString(); }
    std::vector<std::string> received() { return card.simulator().Received(); }
    static bool contains(const std::vector<std::string>& lines, const std::string& command) {
        return std::find(lines.begin(), lines.end(), command) != lines.end();
    }
    // The PIN commands a card received, in order.
    static std::vector<std::string> pinsSent(LinkedModem& card) {
        std::vector<std::string> pins;
        for (const std::string& line : card.simulator().Received())
            if (line.rfind("AT+CPIN=", 0) == 0) pins.push_back(line);
        return pins;
    }
    std::vector<std::string> pinsSent() { return pinsSent(card); }
    // Whether the card has received `command` within the time.
    bool receives(const std::string& command, int milliseconds) {
        return waitUntil([&] { return contains(received(), command); }, milliseconds);
    }
    ::testing::AssertionResult read(const QStringList& steps, int timeout = 60) {
        return session.read(kApplication, steps, timeout);
    }
    // Whether the program has ended with exit code 0 within the time.
    ::testing::AssertionResult endsWithin(int milliseconds) {
        if (!app.waitForFinished(milliseconds)) return ::testing::AssertionFailure() << "still running";
        if (app.exitStatus() != QProcess::NormalExit || app.exitCode() != 0)
            return ::testing::AssertionFailure() << "exit code " << app.exitCode();
        return ::testing::AssertionSuccess();
    }
    // The texts the program's windows show, read as a screen reader reads them.
    QStringList texts() {
        EXPECT_TRUE(read({QStringLiteral("texts")}));
        return session.lines;
    }

    QTemporaryDir folder;
    configuratortest::ScreenSession session;
    DaemonFixture daemon;
    LinkedModem card;
    QProcess app;
};

TEST_F(SkerrylinkPinTest, ACardPluggedInAgainIsOpenedWithTheProfilesPinOnceWhenTheObserverStartsTheProgram) {
    storeProfile(QStringLiteral("1234"));
    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), kNetwork, QStringLiteral("wait"), QStringLiteral("Ready"),
                      QStringLiteral("enabled"), QStringLiteral("Connect")}))
        << output();
    EXPECT_EQ(pinsSent(), std::vector<std::string>{"AT+CPIN=\"1234\""});

    // Pulled out and plugged in: the SIM asks again, and the device observer starts the program.
    ASSERT_TRUE(plugIn());
    const auto [code, said] = startAgain();
    EXPECT_EQ(code, 0) << said.toStdString();
    EXPECT_TRUE(said.contains("skerrylink runs already: its window comes forward")) << said.toStdString();
    ASSERT_TRUE(receives("AT+CFUN=1", 60000)) << output();
    const std::vector<std::string> lines = received();
    const auto at = [&](const std::string& command) { return std::find(lines.begin(), lines.end(), command); };
    EXPECT_EQ(pinsSent(), std::vector<std::string>{"AT+CPIN=\"1234\""});
    EXPECT_LT(at("AT+CPIN?"), at("AT+CPIN=\"1234\""));
    EXPECT_LT(at("AT+CPIN=\"1234\""), at("AT+CFUN=1"));
    EXPECT_LT(at("AT+CFUN=1"), at("AT+CREG?"));
    ASSERT_TRUE(read({QStringLiteral("wait"), kNetwork, QStringLiteral("wait"), QStringLiteral("Ready"),
                      QStringLiteral("enabled"), QStringLiteral("Connect")}))
        << output();
    EXPECT_FALSE(texts().join('\n').contains(QStringLiteral("Please check the settings:"))) << output();
    EXPECT_EQ(app.state(), QProcess::Running);
    EXPECT_EQ(output().find("1234"), std::string::npos) << output();
}

TEST_F(SkerrylinkPinTest, ACardPluggedInAgainUnderTheRunningProgramIsOpenedWithTheProfilesPinOnce) {
    storeProfile(QStringLiteral("1234"));
    launch();
    const QStringList ready = {QStringLiteral("wait"),    kNetwork,
                               QStringLiteral("wait"),    QStringLiteral("Ready"),
                               QStringLiteral("enabled"), QStringLiteral("Connect")};
    ASSERT_TRUE(read(ready)) << output();
    const auto openedOnce = [&](LinkedModem& card, const char* how) {
        EXPECT_TRUE(waitUntil([&] { return !pinsSent(card).empty(); }, 60000)) << how << "\n" << output();
        EXPECT_TRUE(waitUntil([&] { return contains(card.simulator().Received(), "AT+CFUN=1"); }, 30000)) << how << "\n"
                                                                                                          << output();
        EXPECT_EQ(pinsSent(card), std::vector<std::string>{"AT+CPIN=\"1234\""}) << how;
        EXPECT_TRUE(read(ready)) << how << "\n" << output();
    };
    // Pulled out, then plugged in again: its line is gone first, and comes back on the node it had
    // when no other program took that meanwhile.
    ASSERT_TRUE(plugIn());
    openedOnce(card, "after the line was gone");
    // Plugged in again before the old line is gone: it comes back on another node.
    const std::string node = card.simulator().SlavePath();
    LinkedModem again;
    QFile::remove(daemon.root() + QStringLiteral("/dev/cu.") + LinkedModem::kDevice);
    ASSERT_TRUE(again.start(daemon.root()));
    card.stop();
    ASSERT_NE(again.simulator().SlavePath(), node);
    openedOnce(again, "on another node");
    EXPECT_EQ(app.state(), QProcess::Running);
    EXPECT_EQ(output().find("Device is busy"), std::string::npos) << output();
    EXPECT_EQ(output().find("1234"), std::string::npos) << output();
}

TEST_F(SkerrylinkPinTest, WithoutAStoredPinTheUserIsAskedInAMaskedFieldAndThePinIsSentOnce) {
    storeProfile(QString());
    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), kPinQuestion})) << output();
    ASSERT_TRUE(read({QStringLiteral("type"), QStringLiteral("1234")}));
    const QStringList shown = texts();
    EXPECT_FALSE(shown.join('\n').contains(QStringLiteral("1234"))) << shown.join('\n').toStdString();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& line) {
        return line.contains(QStringLiteral("\tpassword text\t"));
    })) << shown.join('\n').toStdString();
    EXPECT_TRUE(pinsSent().empty()) << "nothing is sent before the user says OK";
    ASSERT_TRUE(read({QStringLiteral("press"), QStringLiteral("OK"), QStringLiteral("wait"), kNetwork,
                      QStringLiteral("gone"), kPinQuestion, QStringLiteral("enabled"), QStringLiteral("Connect")}))
        << output();
    EXPECT_EQ(pinsSent(), std::vector<std::string>{"AT+CPIN=\"1234\""});
    EXPECT_EQ(output().find("1234"), std::string::npos) << output();
}

// Cancel leaves the SIM closed: the SIM error's sheet tells it and offers Quit, which ends the program.
TEST_F(SkerrylinkPinTest, ACancelledPinRequestSendsNothingAndTheSimErrorsSheetOffersQuit) {
    storeProfile(QString());
    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), kPinQuestion, QStringLiteral("press"), QStringLiteral("Cancel"),
                      QStringLiteral("gone"), kPinQuestion, QStringLiteral("wait"), QStringLiteral("Quit")}))
        << output();
    EXPECT_TRUE(pinsSent().empty());
    EXPECT_NE(output().find("no PIN was entered"), std::string::npos) << output();
    ASSERT_TRUE(read({QStringLiteral("press"), QStringLiteral("Quit")})) << output();
    EXPECT_TRUE(endsWithin(5000)) << output();
}

TEST_F(SkerrylinkPinTest, AWrongPinIsToldAndNeverSentAgainByItself) {
    storeProfile(QStringLiteral("4321"));
    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), QStringLiteral("The SIM card refused the PIN."), QStringLiteral("wait"),
                      kPinQuestion}))
        << output();
    EXPECT_EQ(pinsSent(), std::vector<std::string>{"AT+CPIN=\"4321\""});
    // A PIN the user types that the SIM refuses is told in the next request (the text of the first
    // refusal still shows until then: the PIN's command is waited for first).
    ASSERT_TRUE(read({QStringLiteral("type"), QStringLiteral("5555"), QStringLiteral("press"), QStringLiteral("OK")}))
        << output();
    ASSERT_TRUE(receives("AT+CPIN=\"5555\"", 30000)) << output();
    ASSERT_TRUE(read({QStringLiteral("wait"), QStringLiteral("The SIM card refused the PIN."), QStringLiteral("wait"),
                      kPinQuestion}))
        << output();
    EXPECT_EQ(pinsSent(), (std::vector<std::string>{"AT+CPIN=\"4321\"", "AT+CPIN=\"5555\""}));
}

TEST_F(SkerrylinkPinTest, QuitWhileTheCardWaitsForItsPinEndsTheProgramWithinSeconds) {
    storeProfile(QString());
    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), kPinQuestion})) << output();
    ASSERT_TRUE(read({QStringLiteral("choose"), QStringLiteral("Quit skerrylink")}));
    EXPECT_TRUE(endsWithin(5000)) << output();
    EXPECT_TRUE(pinsSent().empty());
    EXPECT_NE(output().find("Ground initialization terminated"), std::string::npos) << output();
}

TEST_F(SkerrylinkPinTest, ConfigureWhileTheCardWaitsForItsPinEndsTheRequestAndStartsTheConfigurator) {
    storeProfile(QString());
    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), kPinQuestion})) << output();
    ASSERT_TRUE(read({QStringLiteral("choose"), QStringLiteral("Configure..."), QStringLiteral("wait"),
                      QStringLiteral("Change"), QStringLiteral("press"), QStringLiteral("Change"),
                      QStringLiteral("gone"), kPinQuestion}))
        << output();
    EXPECT_TRUE(session.read(QStringLiteral("SKL Configurator"),
                             {QStringLiteral("wait"), QStringLiteral("Select Language:")}, 60))
        << output();
    EXPECT_TRUE(roadsteps::children(app.processId()).contains(QStringLiteral("SKLConfigurator"))) << output();
    EXPECT_TRUE(pinsSent().empty()) << "the configurator has the card while its SIM asks";
    EXPECT_NE(output().find("Ground initialization terminated"), std::string::npos) << output();
}

}  // namespace
