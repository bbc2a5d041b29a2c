// The connector's own connect sequence over the modem simulator, as far as it goes without a
// daemon: device lock, ground initialisation, network information with the roaming warning,
// connect initialisation, and the connect that fails; and the device lock free after each end.
#include "ConnectorFixture.h"
#include "VTConnectionManager.h"
#include "VTGsmKit.h"
#include "VTSKLUserRepository.h"

#include <QProcess>
#include <QPushButton>

namespace {

// Looks through every visible top-level window, so a test can reach the roaming question without a
// handle to it. The title must match exactly and the button itself must be visible. The null
// result lets a test poll with until(), and also shows that no question is open.
QPushButton* alertButton(const QString& title) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            for (QPushButton* b : top->findChildren<QPushButton*>())
                if (b->text() == title && b->isVisible()) return b;
    return nullptr;
}

TEST_F(ConnectorFixture, TheOwnSequenceRunsToTheConnectAndEndsWithItsError) {
    startModem();
    storeCardProfile();
    connector = std::make_unique<VTSKLMobileConnector>(&recorder, QStringLiteral(SKL_MENU_EXTRA_BUNDLE));
    ASSERT_TRUE(connector->hasConnectionManager());
    EXPECT_TRUE(connector->update()) << "the device answers";
    EXPECT_FALSE(connector->isConnected()) << "no daemon, no connection";

    // The call only starts the sequence: the connector is busy on return, and the later steps run
    // while until() waits.
    connector->connect();
    EXPECT_TRUE(connector->isBusy());
    // The complete message list is compared in order, so an added, missing or swapped message
    // fails the test. The progress values are overall values: a fifth of the ground initialisation
    // counts as 0.2 * 0.2 = 0.04, and its end as 0.20.
    ASSERT_TRUE(until([&] { return sequenceEnded(); })) << recorder.messages.join("\n").toStdString();
    // clang-format off
    EXPECT_EQ(recorder.messages, QStringList({
        "status Core Init...", "start 2",
        "window Initializing device...", "progress 0.04",
        "window Accessing SIM Card...", "progress 0.08",
        "window Antenna is on",
        "window Searching network...", "progress 0.12",
        "window At home",
        "progress 0.20", "status Get Net Info...",
        "progress 0.40", "status Connect Init...",
        "window Initialization is finished", "progress 0.60",
        "status Connect Error...", "error -1",
    })) << recorder.messages.join("\n").toStdString();
    // clang-format on
    EXPECT_FALSE(connector->isBusy());
    // The lock is checked from both sides: what the connector believes it holds, and what any
    // other program would find.
    EXPECT_FALSE(connector->holdsDeviceLock());
    EXPECT_FALSE(isDeviceLocked(LinkedModem::kDevice))
        << "the device is free for the main application and the configurator";
    const auto sent = modem.simulator().Received();
    // The access point of the stored profile reaches the modem exactly once, so the connect
    // initialisation ran and was not repeated.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "AT+CGDCONT=1,\"IP\",\"web.vodafone.de\""), 1);
}

// In "0,5" the second figure is the registration state, and 5 means registered while roaming. That
// leads to the question once the network information is in.
TEST_F(ConnectorFixture, RoamingWithTheWarningOnAsksAndCancelEndsWithZeroAndAFreeDevice) {
    startModem([](modemsim::Personality& p) { p.creg = "0,5"; });
    storeCardProfile();
    makeExtra();
    connector.reset();
    VTSKLMobileConnector& c = *extra->mobileConnector();
    // The extra's own connector is under test here, so the recorder takes over as its delegate to
    // collect the messages.
    c.setDelegate(&recorder);
    c.connect();
    ASSERT_TRUE(until([&] { return alertButton(QStringLiteral("Cancel")) != nullptr; }))
        << recorder.messages.join("\n").toStdString();
    EXPECT_TRUE(recorder.messages.contains("window In roaming"));
    // 0.40 marks the end of the network information step. The sequence stands still there, before
    // the connect initialisation, until the question is answered.
    EXPECT_EQ(recorder.messages.back(), "progress 0.40");
    EXPECT_TRUE(c.isBusy());
    EXPECT_EQ(extra->menu(), nullptr) << "no menu while busy";
    EXPECT_TRUE(isDeviceLocked(LinkedModem::kDevice)) << "held through the question";
    EXPECT_NE(alertButton(QStringLiteral("Connect")), nullptr);

    // A click while busy opens the status window instead of the menu.
    extra->mouseDown();
    EXPECT_TRUE(extra->statusWindowController()->window().isVisible());

    alertButton(QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(until([&] { return sequenceEnded(); }));
    // Cancel is the user's choice and no failure, so the sequence ends with "finish 0" where a
    // failed one ends with "error -1".
    EXPECT_EQ(recorder.messages.back(), "finish 0");
    EXPECT_FALSE(recorder.messages.contains("status Connect Init..."));
    EXPECT_FALSE(c.isBusy());
    EXPECT_EQ(c.connectionState(), 0);
    EXPECT_FALSE(isDeviceLocked(LinkedModem::kDevice));
    EXPECT_NE(extra->menu(), nullptr);

    // The network information was kept for the user.
    auto repository = VTSKLUserRepository::sharedUserRepository();
    ASSERT_TRUE(repository->beginSession());
    const auto status = repository->valueForPath("/Application Info/GSM Network Info/NetworkStatus");
    // The session is closed before the value is checked, because a failing ASSERT returns at once
    // and would leave it open.
    repository->endSession();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->intValue(), 5);
}

TEST_F(ConnectorFixture, TheKitsQuitEndsTheSequenceAndWhatComesAfterIsIgnored) {
    startModem([](modemsim::Personality& p) { p.creg = "0,5"; });
    storeCardProfile();
    connector = std::make_unique<VTSKLMobileConnector>(&recorder, QStringLiteral(SKL_MENU_EXTRA_BUNDLE));
    connector->connect();
    ASSERT_TRUE(until([&] { return alertButton(QStringLiteral("Connect")) != nullptr; }));
    ASSERT_TRUE(isDeviceLocked(LinkedModem::kDevice));

    // The kit quits while the roaming question is open: the sequence ends like an error.
    connector->gsmNetworkInfoStatusChangedWith(VTGsmQuitRequest, nullptr, 0);
    // Only the last three messages matter here; those before them belong to the steps up to the
    // question.
    EXPECT_EQ(recorder.messages.mid(recorder.messages.size() - 3),
              QStringList({"status Connect Error...", "window Undefined error", "error -1"}));
    EXPECT_FALSE(connector->isBusy());
    EXPECT_FALSE(isDeviceLocked(LinkedModem::kDevice));

    // The question answered late, and a late report of the kit, start nothing any more.
    const int before = int(recorder.messages.size());
    // The question must still be on screen after the quit, as its button is looked up again here.
    // Its answer now belongs to a sequence that has ended.
    alertButton(QStringLiteral("Connect"))->click();
    fnd::PlistValue info = fnd::PlistValue::dictionary();
    // State 1 means registered at home, which needs no question. A connector that still listened
    // would go straight on to the connect initialisation.
    info.set("NetworkStatus", 1);
    void* params[] = {&info};
    connector->gsmNetworkInfoStatusChangedWith(VTGsmFinished, params, 1);
    connector->gsmOperationStatusChangedWith(VTGsmFinished, nullptr, 0);
    // An unchanged count proves that neither the late answer nor the two late reports reached the
    // delegate.
    EXPECT_EQ(recorder.messages.size(), before) << recorder.messages.join("\n").toStdString();
    EXPECT_FALSE(connector->isBusy());
    EXPECT_FALSE(isDeviceLocked(LinkedModem::kDevice));
}

TEST_F(ConnectorFixture, RoamingWithTheWarningOffGoesStraightOnToTheConnectInit) {
    startModem([](modemsim::Personality& p) { p.creg = "0,5"; });
    storeCardProfile();
    setPreference("WarnWhenConnectingInRoaming", false);
    connector = std::make_unique<VTSKLMobileConnector>(&recorder, QStringLiteral(SKL_MENU_EXTRA_BUNDLE));
    connector->connect();
    // Nobody clicks anything in this test, so an open question would keep the sequence from ending
    // and this wait would fail.
    ASSERT_TRUE(until([&] { return sequenceEnded(); }));
    EXPECT_TRUE(recorder.messages.contains("status Connect Init..."));
    EXPECT_EQ(recorder.messages.back(), "error -1") << "the connect fails without a daemon";
    EXPECT_EQ(alertButton(QStringLiteral("Cancel")), nullptr);
}

TEST_F(ConnectorFixture, ADeviceHeldByAnotherProgramIsNotTouched) {
    startModem();
    storeCardProfile();
    connector = std::make_unique<VTSKLMobileConnector>(&recorder, QStringLiteral(SKL_MENU_EXTRA_BUNDLE));
    QFile(lockFile()).open(QIODevice::WriteOnly);
    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/flock"), {lockFile(), QStringLiteral("/bin/sleep"), QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());
    // flock needs a moment to take the lock after its process has started; connecting earlier
    // could win the race and prove nothing. The wait also stops if the holder exits early.
    ASSERT_TRUE(
        until([&] { return isDeviceLocked(LinkedModem::kDevice) || holder.state() != QProcess::Running; }, 5000));
    const size_t before = modem.simulator().Received().size();
    connector->connect();
    // The attempt to get the lock happens inside connect(), so the outcome can be checked right
    // after it without until().
    EXPECT_FALSE(connector->isBusy()) << "the lock was not had within its 2 s";
    // The lock comes before the first message: not even "status Core Init..." is sent without it.
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(modem.simulator().Received().size(), before) << "no command went to the device";
    holder.kill();
    holder.waitForFinished();
}

TEST_F(ConnectorFixture, GroundInitialisationFailuresEndWithInitErrorAndAFreeDevice) {
    startModem([](modemsim::Personality& p) { p.sim = "NOT INSERTED"; });
    storeCardProfile();
    connector = std::make_unique<VTSKLMobileConnector>(&recorder, QStringLiteral(SKL_MENU_EXTRA_BUNDLE));
    connector->connect();
    ASSERT_TRUE(until([&] { return sequenceEnded(); })) << recorder.messages.join("\n").toStdString();
    // A failed connect also ends with "error -1"; only the status text before it tells that the
    // ground initialisation was the step that failed.
    EXPECT_EQ(recorder.messages.mid(recorder.messages.size() - 2), QStringList({"status Init Error!!!", "error -1"}))
        << recorder.messages.join("\n").toStdString();
    EXPECT_FALSE(connector->isBusy());
    EXPECT_FALSE(isDeviceLocked(LinkedModem::kDevice));
}

// Operations 0 to 2 take a fifth of the whole each and operation 3 the remaining two fifths, so
// half of operation 3 gives 0.6 + 0.5 * 0.4 = 0.8. Fractions are held between 0 and 1, and
// operation 7, beyond the known ones, counts as complete.
TEST_F(ConnectorFixture, TheProgressWeightsAndTheLimitsHandedToTheConnection) {
    // clang-format off
    const struct { int op; float f; float overall; } progress[] = {
        {0, 0.2f, 0.04f}, {0, 1.0f, 0.2f}, {1, 1.0f, 0.4f}, {2, 1.0f, 0.6f}, {3, 0.5f, 0.8f}, {3, 1.0f, 1.0f},
        {3, 2.0f, 1.0f}, {0, -1.0f, 0.0f}, {7, 1.0f, 1.0f},
    };
    // clang-format on
    for (const auto& p : progress)
        EXPECT_NEAR(VTSKLMobileConnector::getProgressForOperation(p.op, p.f), p.overall, 1e-6) << p.op << " " << p.f;

    EXPECT_EQ(VTSKLMobileConnector::bytesLimitFor(1), 1u << 20);
    // 4095 MB is the largest limit that fits 32 bits. 4096 << 20 is 2^32, which would be cut to 0,
    // and 4097 << 20 would be cut to 1 << 20, so larger values stop at UINT32_MAX.
    EXPECT_EQ(VTSKLMobileConnector::bytesLimitFor(4095), 4095u << 20);
    EXPECT_EQ(VTSKLMobileConnector::bytesLimitFor(4096), UINT32_MAX) << "never wraps to no limit";
    EXPECT_EQ(VTSKLMobileConnector::bytesLimitFor(4097), UINT32_MAX) << "never wraps to 1 MB";
    EXPECT_EQ(VTSKLMobileConnector::bytesLimitFor(5000), UINT32_MAX);
    EXPECT_EQ(VTSKLMobileConnector::bytesLimitFor(-3), 0u);
    EXPECT_EQ(VTSKLMobileConnector::secondsFor(90), 5400u);
    EXPECT_EQ(VTSKLMobileConnector::secondsFor(-1), 0u);
    // 2^40 minutes times 60 has only zeros in its low 32 bits, so a plain cut would give 0
    // seconds.
    EXPECT_EQ(VTSKLMobileConnector::secondsFor(int64_t(1) << 40), UINT32_MAX);
}

}  // namespace
