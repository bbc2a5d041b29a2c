// The application manager with its real main window (offscreen), its control interface on the
// test's private session bus, a real daemon in a temporary system root, the real plug-ins and a
// real profile store in a temporary home. The test program lies in a bundle of its own, so the
// manager finds its repository, plug-ins and configurator as the application does.
#include "DaemonFixture.h"
#include "DesktopEntry.h"
#include "DistributedNotificationCenter.h"
#include "EventWait.h"
#include "GuiTestApp.h"
#include "ModemSimulator.h"
#include "Personality.h"
#include "PrivateSessionBus.h"
#include "QtBusThread.h"
#include "RunLoopOnQt.h"
#include "ScriptedWindowResponder.h"
#include "SerialClock/Clock.h"
#include "StandardFolders.h"
#include "VTConnectionManager.h"
#include "VTException.h"
#include "VTIconViewManager.h"
#include "VTPreferencesStorage.h"
#include "VTSKLControlInterface.h"
#include "VTSKLController.h"
#include "VTSKLHooksFactory.h"
#include "VTSKLIdleReminder.h"
#include "VTSKLManager.h"
#include "VTSKLMenuManager.h"
#include "VTSKLPluginLocator.h"
#include "VTSKLPluginsContainerView.h"
#include "VTSKLPreferencesCtrl.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLSelectProfileWinCtrl.h"
#include "VTSKLSheetsManager.h"
#include "VTSKLSkinProvider.h"
#include "VTSKLUserRepository.h"
#include "VTSKLWindow.h"
#include "VTSoftwareUpdater.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

// How long a case runs the event loop for what it waits for, unless it says otherwise.
constexpr int kWaitMs = 5000;

QString macosFolder() { return QCoreApplication::applicationDirPath(); }

// Where the test bundle's links to the configurator and the support agent point.
const QString kStandIns = QStringLiteral(SKL_STAND_INS);

void writeScript(const QString& path, const QByteArray& body) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                        QFile::ReadOther | QFile::ExeOther);
}

class SkerrylinkAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QCoreApplication::setApplicationName("skerrylink");
        skltest::startQtBusThread();
        ASSERT_TRUE(home.isValid());
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
            ::setenv(name, (home.path() + "/" + name).toUtf8().constData(), 1);
        // The window opens when a test asks: its activation would start the update cycle.
        QDir().mkpath(home.path() + "/XDG_CONFIG_HOME");
        fnd::PlistValue prefs = fnd::PlistValue::dictionary();
        prefs.set("ShowMainWinWhenAppStarts", false);
        QFile plist(home.path() + "/XDG_CONFIG_HOME/veltrane.skerrylink.plist");
        ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
        plist.write(QByteArray::fromStdString(prefs.toXml()));
        plist.close();
        QDir(daemon.root()).mkpath("run/lock");
        ::setenv("SKL_STARTUP_ITEM", "/nonexistent", 1);
        daemon.start({"-f", "-M", "-d"});
        ASSERT_TRUE(daemon.waitForSocket()) << daemon.output().toStdString();
        fnd::Bundle::registerBundle("veltrane.skerrylink", (macosFolder() + "/../Resources/").toStdString());
        manager = new VTSKLManager;
        ASSERT_TRUE(manager->registerControlInterface());
        controller = std::make_unique<VTSKLController>(manager);
        controller->quitApplication = [this] { ++quits; };
        controller->awakeFromNib();
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus("client");
        QDir(kStandIns).removeRecursively();
        // Messages queued for the plug-ins (0.1 s apart) arrive; then open sheets end without an action.
        VTSKLSheetsManager::getInstance().setMainObserver(nullptr);
        QDeadlineTimer drain(1000);
        while (!drain.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "vt_custom_alert_win" && window->isVisible())
                if (auto* button = window->findChild<QPushButton*>("defaultButton")) button->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete manager;
        controller.reset();
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        // The plug-ins' windows stay with the plug-ins, which live until the program ends.
    }

    void launch() {
        controller->applicationDidFinishLaunching();
        ASSERT_TRUE(manager->isInitialized());
    }

    QDBusMessage call(const char* interface, const char* method, const QVariantList& arguments = {}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kVTSKLControlServiceName, kVTSKLControlObjectPath, interface, method);
        message.setArguments(arguments);
        return client.call(message, QDBus::BlockWithGui, 10000);
    }
    bool busy() {
        const QDBusMessage reply = call(kVTSKLExternalCommProtocol, "sklIsBusy");
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toBool();
    }
    // The 23 values of a sent profile.
    static QVariantList profileValues(const QString& imsi, const QString& dialNumber, const QString& device,
                                      const QString& pin = "1234") {
        return {"ignored",
                "Veltel",
                device,
                "GPRS/UMTS",
                "web",
                "secret",
                "10.0.0.1,10.0.0.2",
                dialNumber,
                uint(384000),
                uint(64000),
                "E220",
                "AT+CFUN=1",
                "AT+CGDCONT=1,\"IP\",\"web\"",
                uint(5000),
                "1",
                uint(26201),
                false,
                "Veltel",
                uint(26201),
                pin,
                false,
                imsi,
                "351234567890123"};
    }
    QString statusLine() {
        controller->fireStatusUpdate();
        return controller->statusTextField()->text();
    }
    // A default profile for the simulated card, sent as the configurator sends it.
    void storeProfile() {
        const QDBusMessage reply =
            call(kVTSKLTslmComunicationProtokol, "addProfileName", profileValues(kImsi, "*99#", "HUAWEIMobile-Modem"));
        ASSERT_TRUE(reply.arguments().value(0).toBool()) << reply.errorMessage().toStdString();
    }
    // What the signal plug-in leaves after reading the network of the card's SIM, at home (in the
    // user's store, when there is one).
    void storeNetworkInfo() {
        std::unique_ptr<VTSKLUserRepository> repository = VTSKLUserRepository::sharedUserRepository();
        if (repository->beginSession()) {
            repository->setDictionary({{"SimNumber", kImsi.toStdString()}, {"HomeOperatorID", 26201}},
                                      "/Application Info/GSM Network Info");
            repository->endSession();
        }
    }
    // A whole reading: its start and its end.
    void networkReading() {
        storeNetworkInfo();
        manager->statusWillChange(VTSKLNetworkInformation, nullptr);
        manager->statusDidChange(VTSKLNetworkInformation, nullptr);
    }
    // A copy of the program's bundle in the home folder, of this application type, with or
    // without the plug-ins; the program's path.
    QString copyProgram(int applicationType, bool withPlugIns) {
        const QString copy = home.path() + "/apps/skerrylink.app/Contents";
        EXPECT_TRUE(QDir().mkpath(copy + "/MacOS") && QDir().mkpath(copy + "/Resources"));
        const QString original = QFileInfo(QStringLiteral(SKERRYLINK_PATH)).absolutePath() + "/..";
        EXPECT_TRUE(QFile::copy(original + "/Info.plist", copy + "/Info.plist"));
        QFile repository(original + "/Resources/app_repository.plist");
        EXPECT_TRUE(repository.open(QIODevice::ReadOnly));
        QByteArray text = repository.readAll();
        const QByteArray type = "<key>ApplicationType</key>\n\t\t<integer>";
        EXPECT_TRUE(text.contains(type + "1</integer>"));
        text.replace(type + "1</integer>", type + QByteArray::number(applicationType) + "</integer>");
        QFile changed(copy + "/Resources/app_repository.plist");
        EXPECT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write(text);
        if (withPlugIns)
            EXPECT_TRUE(QFile::link(original + "/PlugIns", copy + "/PlugIns"));
        else
            EXPECT_TRUE(QDir().mkpath(copy + "/PlugIns"));
        EXPECT_TRUE(QFile::copy(SKERRYLINK_PATH, copy + "/MacOS/skerrylink"));
        return copy + "/MacOS/skerrylink";
    }

    const QString kImsi = QStringLiteral("262011234567890");

    // Made first: the run loop's socket notifiers need the application.
    QApplication& application = appkittest::guiApp();
    QTemporaryDir home;
    DaemonFixture daemon;
    fnd::RunLoopOnQt runLoop;
    appkit::ScriptedWindowResponder responder;
    VTSKLManager* manager = nullptr;
    std::unique_ptr<VTSKLController> controller;
    QDBusConnection client{QString()};
    int quits = 0;
};

TEST_F(SkerrylinkAppTest, TheControlInterfaceAnswersByStateAndASecondCopyCannotTakeItsName) {
    EXPECT_FALSE(call(kVTSKLExternalCommProtocol, "sklIsReadyForInvocation").arguments().value(0).toBool());
    launch();
    EXPECT_TRUE(call(kVTSKLExternalCommProtocol, "sklIsReadyForInvocation").arguments().value(0).toBool());
    // clang-format off
    const std::pair<int, bool> busyByState[] = {{1, true}, {2, false}, {3, true}, {4, true}, {5, true},
                                                {6, false}, {8, true}};
    // clang-format on
    for (const auto& [state, expected] : busyByState) {
        manager->goToState(state);
        EXPECT_EQ(busy(), expected) << "state " << state;
    }
    const QDBusMessage refused = call(kVTSKLTslmComunicationProtokol, "registerClient", {"client", "sender"});
    EXPECT_EQ(refused.errorName(), kVTSKLNSExceptionError);
    EXPECT_EQ(refused.errorMessage(), "registerClient not implemented and not used");
    EXPECT_EQ(call(kVTSKLTslmComunicationProtokol, "unregisterClientWithName", {"sender"}).errorMessage(),
              "unregisterClientWithName not implemented and not used");

    VTSKLManager second;
    EXPECT_FALSE(second.registerControlInterface());
    EXPECT_EQ(VTSKLManager::getInstance(), nullptr) << "the name stays with the first copy";
}

TEST_F(SkerrylinkAppTest, AnInstalledUpdateEndsTheRunAsTheUsersQuitDoes) {
    launch();
    VTSoftwareUpdater::writeUpdateStateFile(2);
    VTSoftwareUpdater::getInstance().updateDone();
    EXPECT_EQ(1, quits);
    EXPECT_EQ(3, VTSoftwareUpdater::lookupUpdateStateFile());
}

TEST_F(SkerrylinkAppTest, InvokeProcessDuringTheGroundInitialisationRunsOnceTheDeviceIsReady) {
    launch();
    manager->goToState(VTSKLManager::GroundInit);
    call(kVTSKLExternalCommProtocol, "invokeProcess");
    call(kVTSKLExternalCommProtocol, "invokeProcess");
    EXPECT_EQ(manager->postUpdateSelector(), "process");
    manager->goToState(VTSKLManager::ConnectInit);
    call(kVTSKLExternalCommProtocol, "invokeProcess");
    EXPECT_EQ(manager->currentState(), VTSKLManager::ConnectInit) << "ignored while the connect initialisation runs";
    // invokeConfiguration returns at once and queues the dialog in every state but idle and profile change.
    manager->goToState(VTSKLManager::Connected);
    QDBusMessage oneWay = QDBusMessage::createMethodCall(kVTSKLControlServiceName, kVTSKLControlObjectPath,
                                                         kVTSKLExternalCommProtocol, "invokeConfiguration");
    oneWay.setAutoStartService(false);
    ASSERT_TRUE(client.send(oneWay));
    EXPECT_TRUE(processEventsUntil([&] { return manager->postUpdateSelector() == "configDialog"; }, kWaitMs));
}

TEST_F(SkerrylinkAppTest, ASentProfileBecomesTheDefaultAndAResendReplacesIt) {
    launch();
    const QString device = "HUAWEIMobile-Modem";
    QDBusMessage reply = call(kVTSKLTslmComunicationProtokol, "addProfileName",
                              profileValues("262011234567890", "*99#", device, "0123"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_TRUE(reply.arguments().value(0).toBool());
    VTSKLProfilesManager* store = VTSKLProfilesManager::getInstance();
    const QString name = "_HUAWEIMobile-Modem_262011234567890_GPRS_UMTS";
    EXPECT_EQ(store->copyDefaultProfileName(), name);
    reply =
        call(kVTSKLTslmComunicationProtokol, "addProfileName", profileValues("262011234567890", "*99***1#", device));
    EXPECT_TRUE(reply.arguments().value(0).toBool());
    EXPECT_EQ(store->findAndCopyAll(nullptr).value_or(QStringList()), QStringList{name});
    VTSKLProfile* p = store->open();
    EXPECT_EQ(p->getDialNumber(), QString("*99***1#"));
    EXPECT_EQ(p->getPinNumber(), QString("1234"));
    EXPECT_EQ(p->getDNSAddrs(), QStringList({"10.0.0.1", "10.0.0.2"}));
    p->close();

    // Without an IMSI the modem name stands in; a slash there must not nest the store's path.
    QVariantList values = profileValues("", "*99#", device);
    values[10] = "E/220";
    EXPECT_TRUE(call(kVTSKLTslmComunicationProtokol, "addProfileName", values).arguments().value(0).toBool());
    EXPECT_EQ(store->copyDefaultProfileName(), "_HUAWEIMobile-Modem_E_220_GPRS_UMTS");

    // Refused values: NO, the repository error sheet, nothing stored.
    const int before = int(store->findAndCopyAll(nullptr).value_or(QStringList()).size());
    struct Refusal {
        int index;
        QVariant value;
    };
    for (const Refusal& bad :
         {Refusal{2, "../etc"}, Refusal{11, "AT+CFUN=1\rATD123"}, Refusal{19, "12a4"}, Refusal{6, "10.0.0.1,evil"}}) {
        values = profileValues("262019999999999", "*99#", device);
        values[bad.index] = bad.value;
        const int sheetsBefore = int(responder.sheets().size());
        EXPECT_FALSE(call(kVTSKLTslmComunicationProtokol, "addProfileName", values).arguments().value(0).toBool())
            << bad.value.toString().toStdString();
        EXPECT_EQ(responder.sheets().size(), sheetsBefore + 1);
        EXPECT_EQ(store->findAndCopyAll(nullptr).value_or(QStringList()).size(), before);
    }
    EXPECT_TRUE(
        call(kVTSKLTslmComunicationProtokol, "sendLastErrorCode", {uint(7), "No modem"}).arguments().value(0).toBool());
}

TEST_F(SkerrylinkAppTest, GroundInitialisationEventsSetTheStatusLineTheStateAndTheSheets) {
    launch();
    manager->goToState(VTSKLManager::GroundInit);
    struct Step {
        int event;
        const char* status;
    };
    for (const Step& step :
         {Step{1, "Initializing device..."}, Step{14, "Accessing SIM Card..."}, Step{2, "Antenna is on"},
          Step{3, "Searching network..."}, Step{4, "In roaming"}, Step{5, "At home"}}) {
        manager->gsmInitDeviceStatusChanged(step.event, nullptr);
        EXPECT_EQ(statusLine(), step.status);
        EXPECT_EQ(manager->currentState(), VTSKLManager::GroundInit);
    }
    // A connect asked for meanwhile is queued once, for the end of the next network-information step.
    manager->process();
    EXPECT_TRUE(manager->isAutoConnect());
    manager->gsmInitDeviceStatusChanged(7, nullptr);
    EXPECT_EQ(statusLine(), "Ready");
    EXPECT_EQ(manager->currentState(), VTSKLManager::Idle);
    EXPECT_EQ(manager->postUpdateSelector(), "process");
    EXPECT_FALSE(manager->isAutoConnect());

    // A quit request silences the error sheets until the next operation starts.
    const int sheets = int(responder.sheets().size());
    manager->gsmInitDeviceStatusChanged(20, nullptr);
    EXPECT_EQ(quits, 1) << "without a connection the application quits at once";
    manager->gsmInitDeviceStatusChanged(6, nullptr);
    manager->gsmInitDeviceStatusChanged(18, nullptr);
    EXPECT_EQ(responder.sheets().size(), sheets);
    EXPECT_EQ(statusLine(), "SIM not found");
    int operation = 0;
    manager->gsmInitDeviceStatusChanged(16, &operation);
    manager->gsmInitDeviceStatusChanged(12, nullptr);
    EXPECT_EQ(responder.sheets().size(), sheets + 1);
    EXPECT_EQ(statusLine(), "Undefined error");
}

TEST_F(SkerrylinkAppTest, ABusyDeviceIsTriedAgainOnlyByAGroundInitialisationThatStillWaits) {
    launch();
    manager->goToState(VTSKLManager::GroundInit);
    manager->gsmInitDeviceStatusChanged(VTGsmDeviceBusy, nullptr);
    EXPECT_EQ(statusLine(), "Device is busy");
    // The next attempt starts from the idle state; without a profile it asks for the configurator,
    // which cannot start here, and the program is idle again.
    EXPECT_TRUE(processEventsUntil([&] { return manager->currentState() == VTSKLManager::Idle; }, kWaitMs));

    // The link the application made meanwhile stays its state: a Disconnect then disconnects.
    manager->goToState(VTSKLManager::GroundInit);
    manager->gsmInitDeviceStatusChanged(VTGsmDeviceBusy, nullptr);
    manager->statusChangedWith(2, 0);
    EXPECT_FALSE(processEventsUntil([&] { return manager->currentState() != VTSKLManager::Connected; }, 5000));
    EXPECT_EQ(statusLine(), "Connected");
}

TEST_F(SkerrylinkAppTest, ProcessActsByState) {
    launch();
    manager->goToState(VTSKLManager::ProfileChange);
    manager->process();
    manager->goToState(VTSKLManager::Disconnecting);
    manager->process();
    EXPECT_FALSE(manager->isAutoConnect());
    EXPECT_EQ(manager->currentState(), VTSKLManager::Disconnecting);
    manager->goToState(VTSKLManager::ConnectInit);
    controller->setEnabledContainer(true);
    manager->process();
    EXPECT_TRUE(manager->isAutoConnect());
    EXPECT_FALSE(controller->getConnectButton()->isEnabled());
}

TEST_F(SkerrylinkAppTest, ConnectedAndDisconnectedStatusesTurnTheWindowAndAnswerAPendingQuitOnce) {
    launch();
    manager->statusChangedWith(1, 2);
    EXPECT_EQ(statusLine(), "Connecting Link(Dialing)...");
    EXPECT_EQ(manager->currentState(), VTSKLManager::Connecting);
    manager->statusChangedWith(1, 8);
    EXPECT_EQ(statusLine(), "Connecting Link(Dialing)...") << "PPP status 8 shows no text";
    manager->statusChangedWith(2, 0);
    EXPECT_EQ(manager->currentState(), VTSKLManager::Connected);
    EXPECT_EQ(statusLine(), "Connected");
    EXPECT_EQ(controller->getConnectButton()->text(), "Disconnect");
    EXPECT_FALSE(controller->rotateIcon()->isHidden());
    // The connected surface's three views stand whole in the window: none is cut at its right edge.
    QWidget* window = controller->getMainWindow();
    const auto views = controller->getContainerView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    int shown = 0;
    for (QWidget* view : views) {
        if (view->isHidden()) continue;
        ++shown;
        const QRect inWindow(view->mapTo(window, QPoint(0, 0)), view->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << view->objectName().toStdString();
    }
    EXPECT_EQ(shown, 3);

    // Quitting while connected with the warning on asks first; Yes disconnects and quits once.
    VTSKLPreferencesStorage::getInstance().setValue(fnd::PlistValue(true), "WarnWhenClosingMainWin");
    controller->showMainWindow();
    controller->applicationShouldTerminate();
    ASSERT_FALSE(responder.sheets().isEmpty());
    EXPECT_EQ(quits, 0);
    manager->_finishTermination();
    EXPECT_EQ(quits, 1);
    manager->statusChangedWith(0, 0);
    EXPECT_EQ(manager->currentState(), VTSKLManager::Idle);
    EXPECT_EQ(statusLine(), "Disconnected");
    EXPECT_EQ(controller->getConnectButton()->text(), "Connect");
    EXPECT_EQ(quits, 1) << "the disconnected status does not answer the quit again";
}

// While connected, on either surface, the turn glyph, the light and the window's other controls
// stand clear of every caption and figure of the plug-ins' views, and those clear of each other.
TEST_F(SkerrylinkAppTest, TheConnectedWindowsGlyphsCaptionsAndFiguresDoNotOverlap) {
    launch();
    manager->statusChangedWith(2, 0);
    ASSERT_FALSE(controller->rotateIcon()->isHidden());
    QWidget* window = controller->getMainWindow();
    const auto inWindow = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    VTSKLPluginsContainerView* container = controller->getContainerView();
    for (int surface = 0; surface < 2; ++surface) {
        std::vector<std::pair<QString, QRect>> placed;
        for (QWidget* control : std::initializer_list<QWidget*>{
                 controller->rotateIcon(), controller->getReachableButton(), controller->getChangeProfileButton(),
                 controller->statusTextField(), controller->getConnectButton()})
            placed.emplace_back(control->objectName(), inWindow(control));
        for (QWidget* view : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (view->isHidden()) continue;
            for (QLabel* label : view->findChildren<QLabel*>())
                if (label->isVisibleTo(window))
                    placed.emplace_back(view->objectName() + "/" + label->objectName(), inWindow(label));
        }
        ASSERT_GT(placed.size(), 10u);
        for (std::size_t i = 0; i < placed.size(); ++i)
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(placed[i].second.intersects(placed[j].second))
                    << "surface " << surface << ": " << placed[i].first.toStdString() << " and "
                    << placed[j].first.toStdString();
        // The user turns to the other surface.
        container->switchContent();
        ASSERT_TRUE(processEventsUntil([&] { return !container->isTurning(); }, kWaitMs));
    }
}

TEST_F(SkerrylinkAppTest, QuittingWhileConnectedAndAnsweringNoQuitsAndLeavesTheLinkAlone) {
    launch();
    manager->statusChangedWith(2, 0);
    VTSKLPreferencesStorage::getInstance().setValue(fnd::PlistValue(true), "WarnWhenClosingMainWin");
    controller->showMainWindow();
    controller->applicationShouldTerminate();
    manager->_continueTermination();
    EXPECT_EQ(quits, 1);
    QSettings frames(home.path() + "/XDG_CONFIG_HOME/skerrylink/window-frames.ini", QSettings::IniFormat);
    EXPECT_FALSE(frames.value("SKLMainWinFrame").toByteArray().isEmpty()) << "the frame is kept for the next run";
    EXPECT_EQ(manager->currentState(), VTSKLManager::Connected);
    // With the warning off nothing is asked.
    VTSKLPreferencesStorage::getInstance().setValue(fnd::PlistValue(false), "WarnWhenClosingMainWin");
    EXPECT_EQ(manager->terminateReply(), VTSKLManager::TerminateNow);
    // The period plug-in's refresh ends with the link, not with stop.
    manager->statusChangedWith(0, 0);
}

// A card with a GPS receiver on its monitor port: the GPS item switches the card's stream and shows
// the mode the card reads back; the profile items show the pictures of their devices' kinds.
TEST_F(SkerrylinkAppTest, TheGpsItemSwitchesTheCardsStreamAndTheProfileItemsShowTheirDevicesPictures) {
    modemsim::Personality card = modemsim::Personality::Load(modemsim::Personality::Find("kessin-y124"));
    card.gps = "1,5,0";
    card.gpsFix = true;
    modemsim::ModemSimulator sim(card);
    sim.Start();
    ASSERT_TRUE(QDir(daemon.root()).mkpath("dev"));
    ASSERT_TRUE(QFile::link(QString::fromStdString(sim.SlavePath()), daemon.root() + "/dev/cu.KessinGPS-Monitor"));
    launch();
    VTSKLProfilesManager* store = VTSKLProfilesManager::getInstance();
    // clang-format off
    const struct { const char* name; unsigned deviceId; const char* picture; } profiles[] = {
        {"Gps", 5119, "device_modem.png"}, {"Phone", 5000, "device_phone.png"}, {"Unknown", 9999, nullptr}};
    // clang-format on
    for (const auto& p : profiles) {
        VTSKLProfile* profile = store->open(p.name);
        profile->setHomeProviderName(p.name);
        profile->setDeviceName(QStringLiteral("KessinGPS-Modem"));
        profile->setMonitorDeviceName(QStringLiteral("KessinGPS-Monitor"));
        profile->setDeviceId(p.deviceId);
        if (p.deviceId == 5119) store->setDefault(*profile);
        profile->close();
    }
    VTSKLMenuManager& menus = VTSKLMenuManager::getInstance();
    menus.updateMainMenu();

    const QString resources = macosFolder() + "/../Resources/";
    QMenu* profileMenu = menus.mainMenuItemWithTag(2000)->menu();
    for (const auto& p : profiles) {
        QAction* item = nullptr;
        for (QAction* candidate : profileMenu->actions())
            if (candidate->data().toString() == p.name) item = candidate;
        ASSERT_TRUE(item) << p.name;
        if (!p.picture) {
            EXPECT_TRUE(item->icon().isNull()) << p.name;
            continue;
        }
        const QImage picture(resources + p.picture);
        ASSERT_FALSE(picture.isNull()) << p.picture;
        EXPECT_EQ(item->icon().pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                  QPixmap::fromImage(picture).toImage().convertToFormat(QImage::Format_ARGB32))
            << p.name;
    }

    QAction* gps = menus.mainMenuItemWithTag(1006);
    ASSERT_TRUE(gps);
    EXPECT_EQ(controller->getMainMenu()->actions().at(0)->menu()->actions().indexOf(gps), 2);
    EXPECT_EQ(sim.Received(), std::vector<std::string>{"AT*E2GPSCTL?"}) << "the item reads the card's mode";
    EXPECT_FALSE(gps->isChecked());
    // The stream on, the card reads back its fix (3, on); off again, it reads back 1 (off).
    struct Switch {
        std::vector<std::string> commands;
        bool checked;
        int state;
    };
    std::vector<std::string> sent = sim.Received();
    for (const Switch& s : {Switch{{"AT*E2GPSCTL=2,2,0", "AT*E2GPSCTL?"}, true, 1},
                            Switch{{"AT*E2GPSCTL=1,1,0", "AT*E2GPSCTL?"}, false, 0}}) {
        gps->trigger();
        sent.insert(sent.end(), s.commands.begin(), s.commands.end());
        EXPECT_EQ(sim.Received(), sent);
        EXPECT_EQ(gps->isChecked(), s.checked);
        EXPECT_EQ(gps->property("state").toInt(), s.state);
    }
    sim.Stop();
}

// The plug-ins outlive the manager, and their windows own their views: the views of the
// container go back to them, so that the plug-ins free them at the program's exit.
TEST_F(SkerrylinkAppTest, AsTheManagerGoesThePlugInsViewsGoBackToTheirWindows) {
    launch();
    manager->statusChangedWith(2, 0);
    ASSERT_EQ(controller->getContainerView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 3);
    const QList<VTSKLAbstractPlugin*> plugins = *manager->pluginsLocator()->getIterator();
    delete manager;
    manager = nullptr;
    int views = 0;
    for (VTSKLAbstractPlugin* plugin : plugins) {
        auto* view = qobject_cast<QWidget*>(plugin->getMainView());
        if (!view) continue;
        ++views;
        EXPECT_EQ(view->parent(), plugin->getMainWindow()) << plugin->getTitle().value_or("?").toStdString();
    }
    EXPECT_EQ(views, 5) << "both surfaces' views";
}

TEST_F(SkerrylinkAppTest, ThePreferencesActionShowsThePreferencesWindowWithTheStoredValues) {
    launch();
    controller->sklPreferences();
    QWidget* window = controller->getPreferencesWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    auto* showAtStart = window->findChild<QCheckBox*>("showMainWinWhenAppStarts");
    ASSERT_TRUE(showAtStart);
    EXPECT_FALSE(showAtStart->isChecked()) << "the stored value, not the default";
}

// The real program, offscreen on the test's bus and system root: its log and exit code. The
// test's event loop turns meanwhile, so that the manager of the test answers it. The command is
// the program and its arguments.
std::pair<int, QByteArray> runProgram(const QStringList& command) {
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    run.setProcessEnvironment(env);
    if (command.isEmpty()) return {-1, "no command"};
    run.start(command.front(), command.mid(1));
    if (!processEventsUntil([&] { return run.state() == QProcess::NotRunning; }, 60000)) {
        run.kill();
        run.waitForFinished();
        return {-1, run.readAll()};
    }
    return {run.exitCode(), run.readAll()};
}
std::pair<int, QByteArray> runProgram(const QString& program) { return runProgram(QStringList{program}); }

TEST_F(SkerrylinkAppTest, ASecondCopyBringsTheHiddenWindowForwardAndAProgramWithoutPlugInsQuits) {
    launch();
    ASSERT_FALSE(controller->getMainWindow()->isVisible());
    auto [code, log] = runProgram(SKERRYLINK_PATH);
    EXPECT_EQ(code, 0) << log.toStdString();
    EXPECT_TRUE(log.contains("its window comes forward")) << log.toStdString();
    EXPECT_TRUE(controller->getMainWindow()->isVisible());

    // A copy of the bundle without plug-ins, with the name free.
    delete manager;
    manager = nullptr;
    std::tie(code, log) = runProgram(copyProgram(1, false));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(log.contains("Error load plugins")) << log.toStdString();
}

// The Exec line of one of the desktop entry's actions, as the build tree's bundle ships it.
QStringList desktopAction(const QString& action) {
    return desktopentry::actionCommand(
        QFileInfo(QStringLiteral(SKERRYLINK_PATH)).absolutePath() + "/../Resources/skerrylink.desktop", action,
        QStringLiteral(SKERRYLINK_PATH));
}

// The desktop launcher's Connect and Disconnect reach the running copy: its dock item runs where it
// stands for the action, so that neither ends what the other began; the window offers the item as
// its context menu.
TEST_F(SkerrylinkAppTest, TheLaunchersActionsRunTheDockItemOfTheRunningCopyWhereItStandsForThem) {
    launch();
    QAction* item = VTSKLMenuManager::itemWithTag(controller->getDockMenu(), 6002);
    ASSERT_TRUE(item);
    int triggered = 0;
    QObject::connect(item, &QAction::triggered, [&] { ++triggered; });
    // Programs outside call the interface as the launcher's program does; the state stays as set.
    item->disconnect(controller.get());
    // clang-format off
    const struct { int state; const char* action; bool runs; } cases[] = {
        {VTSKLManager::Idle, "Connect", true}, {VTSKLManager::Idle, "Disconnect", false},
        {VTSKLManager::Connected, "Connect", false}, {VTSKLManager::Connected, "Disconnect", true},
        {VTSKLManager::Connecting, "Disconnect", true}, {VTSKLManager::Connecting, "Connect", false},
        {VTSKLManager::Disconnecting, "Disconnect", false}, {VTSKLManager::ProfileChange, "Connect", false},
        {VTSKLManager::ConnectInit, "Connect", false}, {VTSKLManager::Idle, "Quit", false}};
    // clang-format on
    for (const auto& c : cases) {
        manager->goToState(c.state);
        triggered = 0;
        const QDBusMessage reply = call(kVTSKLExternalCommProtocol, "invokeDockMenuItem", {QString(c.action)});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments().value(0).toBool(), c.runs) << c.state << " " << c.action;
        EXPECT_EQ(triggered, c.runs ? 1 : 0) << c.state << " " << c.action;
    }
    // During the ground initialisation a Connect waits for the device.
    manager->goToState(VTSKLManager::GroundInit);
    EXPECT_TRUE(call(kVTSKLExternalCommProtocol, "invokeDockMenuItem", {"Connect"}).arguments().value(0).toBool());
    EXPECT_TRUE(manager->isAutoConnect());
    // While the link ends a Connect waits for the disconnected status, then connects.
    manager->goToState(VTSKLManager::Disconnecting);
    triggered = 0;
    EXPECT_TRUE(call(kVTSKLExternalCommProtocol, "invokeDockMenuItem", {"Connect"}).arguments().value(0).toBool());
    EXPECT_EQ(manager->currentState(), VTSKLManager::Disconnecting);
    manager->statusChangedWith(0, 0);
    EXPECT_EQ(manager->currentState(), VTSKLManager::ConnectInit);
    EXPECT_EQ(statusLine(), "Connect Initialization...");
    EXPECT_EQ(triggered, 0) << "the item itself stays untouched";

    // The entry's own Exec lines, run as the desktop runs them.
    QObject::connect(item, &QAction::triggered, controller.get(), &VTSKLController::sklConnect);
    manager->goToState(VTSKLManager::Connected);
    auto [code, log] = runProgram(desktopAction("Connect"));
    EXPECT_EQ(code, 0) << log.toStdString();
    EXPECT_TRUE(log.contains("Connect does not apply now")) << log.toStdString();
    EXPECT_EQ(manager->currentState(), VTSKLManager::Connected) << "a Connect leaves the link up";
    manager->goToState(VTSKLManager::Idle);
    std::tie(code, log) = runProgram(desktopAction("Connect"));
    EXPECT_EQ(code, 0) << log.toStdString();
    EXPECT_EQ(triggered, 1) << log.toStdString();
    EXPECT_TRUE(manager->isAutoConnect() || manager->currentState() != VTSKLManager::Idle) << log.toStdString();

    // The window's context menu is the dock menu, up to date.
    manager->goToState(VTSKLManager::Connected);
    VTSKLWindow* window = controller->getMainWindow();
    window->show();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(300, 306));
    QApplication::sendEvent(window, &rightClick);
    QMenu* menu = controller->getDockMenu();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(item->text(), "Disconnect");
    EXPECT_TRUE(item->isEnabled());
    menu->hide();
}

// Each shape a damaged profile store takes: the real program sets it aside with a log line, starts
// without profiles and offers the configurator, which ends here without making one.
TEST_F(SkerrylinkAppTest, ADamagedProfileStoreIsSetAsideAndTheProgramOffersTheConfigurator) {
    launch();
    storeProfile();
    delete manager;
    manager = nullptr;
    const QString folder = home.path() + "/XDG_DATA_HOME/skerrylink";
    const QString store = folder + "/skerrylink.rep";
    QFile stored(store);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray good = stored.readAll();
    stored.close();
    ASSERT_GT(good.size(), 64);
    // The window shows at start, so the update cycle runs and finds no profile.
    QFile plist(home.path() + "/XDG_CONFIG_HOME/veltrane.skerrylink.plist");
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly | QIODevice::Truncate));
    plist.write(QByteArray::fromStdString(fnd::PlistValue::dictionary().toXml()));
    plist.close();
    const QString program = copyProgram(1, true);
    ASSERT_TRUE(
        QFile::link(kStandIns + "/SKLConfigurator.app", QFileInfo(program).absolutePath() + "/SKLConfigurator.app"));
    const QString started = home.path() + "/configurator-started";
    writeScript(kStandIns + "/SKLConfigurator.app/Contents/MacOS/SKLConfigurator",
                "touch '" + started.toUtf8() + "'\n");

    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x01);
    QByteArray random(4096, '\0');
    for (char& c : random) c = char(std::rand());
    const struct {
        const char* shape;
        QByteArray bytes;
        qint64 size;  // a file this long, made sparse
    } cases[] = {
        {"a flipped byte", flipped, 0},
        {"cut in half", good.left(good.size() / 2), 0},
        {"empty", {}, 0},
        {"random bytes", random, 0},
        {"60 MiB", {}, 60ll * 1024 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        for (const QString& aside : QDir(folder).entryList({"skerrylink.rep.damaged-*"}, QDir::Files))
            QFile::remove(folder + "/" + aside);
        QFile::remove(started);
        QFile damaged(store);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.bytes);
        if (c.size) damaged.resize(c.size);
        damaged.close();

        auto [code, log] = runProgram(program);
        EXPECT_EQ(code, 0) << log.toStdString();
        EXPECT_FALSE(log.contains("terminate called")) << log.toStdString();
        EXPECT_TRUE(QFile::exists(started)) << "the configurator was offered\n" << log.toStdString();
        const QStringList asides = QDir(folder).entryList({"skerrylink.rep.damaged-*"}, QDir::Files);
        ASSERT_EQ(asides.size(), 1) << log.toStdString();
        EXPECT_TRUE(log.contains("Damaged profile repository " + store.toUtf8())) << log.toStdString();
        EXPECT_TRUE(log.contains("set aside as " + (folder + "/" + asides[0]).toUtf8())) << log.toStdString();
        EXPECT_EQ(QFileInfo(folder + "/" + asides[0]).size(), c.size ? c.size : c.bytes.size()) << "kept as it was";
    }
}

TEST_F(SkerrylinkAppTest, LimitsAreOffAtZeroAndSaturate) {
    // clang-format off
    struct Case { bool on; int64_t value; int amount; bool shift; uint32_t expected; };
    const Case cases[] = {
        {false, 10, 60, false, 0}, {true, 10, 60, false, 600}, {true, -5, 60, false, 0},
        {true, 100, 20, true, 104857600u}, {true, 4096, 20, true, 4294967295u}, {true, 5000, 20, true, 4294967295u},
        {true, 80000000, 60, false, 4294967295u},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(VTSKLManager::limitFromPreference(c.on, c.value, c.amount, c.shift), c.expected) << c.value;
}

TEST_F(SkerrylinkAppTest, HooksComeFromRegisteredClassesOnly) {
    VTSKLHooksFactory& factory = VTSKLHooksFactory::getInstance();
    fnd::PlistValue hooks = fnd::PlistValue::dictionary();
    fnd::PlistValue known = fnd::PlistValue::dictionary();
    known.set("ClassName", "VTSKLAnswerYesHook");
    known.set("Description", "answers yes");
    hooks.set("Yes", known);
    fnd::PlistValue unknown = fnd::PlistValue::dictionary();
    unknown.set("ClassName", "NotLoaded");
    hooks.set("Missing", unknown);
    factory.setHooks(hooks);
    struct AnswerYes : VTSKLAbstractHook {
        using VTSKLAbstractHook::VTSKLAbstractHook;
        std::optional<fnd::PlistValue> exec(const fnd::PlistValue*) override { return fnd::PlistValue(true); }
    };
    VTSKLAbstractHook::registerHookClass("VTSKLAnswerYesHook",
                                         [](const fnd::PlistValue* p) { return std::make_unique<AnswerYes>(p); });
    EXPECT_TRUE(factory.hookByName(QString("Yes"))->exec(nullptr)->boolValue());
    EXPECT_FALSE(factory.hookByName(std::nullopt)->exec(nullptr).has_value());
    try {
        factory.hookByName(QString("Missing"));
        ADD_FAILURE();
    } catch (const fnd::VTException& e) {
        EXPECT_STREQ(e.what(), "Error create hook with class 'NotLoaded'. No class by that name is currently loaded.");
    }
    EXPECT_THROW(factory.hookByName(QString("Absent")), fnd::VTException);
    factory.setHooks(std::nullopt);
}

TEST_F(SkerrylinkAppTest, ReturnConnectsAndControlSStartsTheAgentThenAsksItToSave) {
    launch();
    const QString agent = kStandIns + "/VTSKLSupportInfoAgent.app/Contents/MacOS/VTSKLSupportInfoAgent";
    const QString started = home.path() + "/agent-started";
    writeScript(agent, "touch '" + started.toUtf8() + "'\nsleep 30\n");
    int saves = 0;
    fnd::DistributedNotificationCenter::defaultCenter().addObserver("SKLSupportInfoSaveNotification", "",
                                                                    [&](const QString&, const QString&) { ++saves; });
    VTSKLWindow* window = controller->getMainWindow();
    QKeyEvent controlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, "s");
    EXPECT_TRUE(window->performKeyEquivalent(&controlS));
    EXPECT_TRUE(processEventsUntil([&] { return QFile::exists(started); }, kWaitMs));
    EXPECT_TRUE(processEventsUntil([&] { return saves == 1; }, kWaitMs));
    // The agent ends with us: asked first.
    EXPECT_EQ(manager->terminateSilent(), VTSKLManager::TerminateNow);

    // An agent that cannot be started is logged, and the next Control-S tries again.
    QFile::remove(agent);
    {
        const appkittest::WarningLog log;
        EXPECT_TRUE(window->performKeyEquivalent(&controlS));
        EXPECT_TRUE(processEventsUntil(
            [&] { return log.lines().contains(QStringLiteral("The support-info agent can't be started.")); }, kWaitMs));
    }
    writeScript(agent, "touch '" + started.toUtf8() + "'\nsleep 30\n");
    QFile::remove(started);
    EXPECT_TRUE(window->performKeyEquivalent(&controlS));
    EXPECT_TRUE(processEventsUntil([&] { return QFile::exists(started); }, kWaitMs));
    EXPECT_EQ(manager->terminateSilent(), VTSKLManager::TerminateNow);

    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_FALSE(window->performKeyEquivalent(&other));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(window->performKeyEquivalent(&enter));
    EXPECT_TRUE(manager->isAutoConnect()) << "before the device came up the connect waits for it";
}

TEST_F(SkerrylinkAppTest, AConfiguratorThatCannotStartFreesTheLockAndOneThatEndsWithoutAProfileQuits) {
    launch();
    const QString bundle = kStandIns + "/SKLConfigurator.app";
    QDir(kStandIns).removeRecursively();
    {
        const appkittest::WarningLog log;
        manager->sklChangeProfile();
        // The failed start is told once the event loop has heard of it.
        ASSERT_TRUE(processEventsUntil([&] { return !responder.sheets().isEmpty(); }, kWaitMs));
        EXPECT_TRUE(log.lines().contains(QStringLiteral("SKLConfigurator can't be launched.")))
            << log.lines().join('\n').toStdString();
    }
    EXPECT_EQ(manager->currentState(), VTSKLManager::Idle);
    EXPECT_EQ(quits, 0);

    const QString hintFile = home.path() + "/hint";
    writeScript(bundle + "/Contents/MacOS/SKLConfigurator", "echo \"started $#\" > '" + hintFile.toUtf8() + "'\n");
    manager->sklChangeProfile();
    EXPECT_EQ(manager->currentState(), VTSKLManager::ProfileChange);
    EXPECT_TRUE(processEventsUntil([&] { return quits == 1; }, 10000)) << "no profile was made: the application quits";
    QFile hint(hintFile);
    ASSERT_TRUE(hint.open(QIODevice::ReadOnly));
    EXPECT_EQ(hint.readAll().trimmed(), "started 0") << "no supported device: no hint";
}

TEST_F(SkerrylinkAppTest, TheLightShowsTheReachabilityAndTheLogoPulsesThroughItsFrames) {
    launch();
    const QString resources = macosFolder() + "/../Resources/";
    auto picture = [&](const QString& name) { return QImage(resources + name).convertToFormat(QImage::Format_ARGB32); };
    auto light = [&] {
        return controller->getReachableButton()->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // The light shows the first state once the watch's name lookup has answered, green only when
    // reachable.
    ASSERT_TRUE(processEventsUntil([&] { return !controller->getReachableButton()->icon().isNull(); }, kWaitMs));
    const QImage first = light();
    EXPECT_TRUE(manager->isReachable() ? first == picture("Green.gif")
                                       : first == picture("Yellow.gif") || first == picture("Red.gif"));
    // clang-format off
    struct Case { unsigned flags; const char* picture; bool reachable; };
    const Case cases[] = {{1, "Green.gif", true}, {2, "Green.gif", true}, {3, "Green.gif", true},
                          {6, "Yellow.gif", false}, {0, "Red.gif", false}, {4, "Red.gif", false}};
    // clang-format on
    for (const Case& c : cases) {
        manager->reachabilityChangedWith(c.flags, 0);
        const QImage expected = picture(c.picture);
        ASSERT_FALSE(expected.isNull()) << c.picture;
        EXPECT_EQ(light(), expected) << "flags " << c.flags;
        EXPECT_EQ(manager->isReachable(), c.reachable) << "flags " << c.flags;
    }

    // Still, the logo shows its first frame; while a link is up it goes through all five.
    QList<QImage> frames;
    for (int n = 1; n <= 5; ++n) {
        const QImage frame = picture(QStringLiteral("skl_dock_icon_frame%1.png").arg(n));
        ASSERT_FALSE(frame.isNull()) << n;
        // As a shown picture holds it (premultiplied).
        frames << QPixmap::fromImage(frame).toImage();
    }
    QLabel* logo = controller->sklLogoImageView();
    auto shownFrame = [&] { return frames.indexOf(logo->pixmap().toImage()); };
    EXPECT_EQ(shownFrame(), 0);
    controller->setEnabledLogoAnimation(true);
    std::set<int> seen;
    EXPECT_TRUE(processEventsUntil(
        [&] {
            seen.insert(shownFrame());
            return seen == std::set<int>{0, 1, 2, 3, 4};
        },
        kWaitMs));
    controller->setEnabledLogoAnimation(false);
    EXPECT_EQ(shownFrame(), 0);
}

TEST_F(SkerrylinkAppTest, ANetworkReadingLeavesTheLinksStatusLineAlone) {
    launch();
    storeProfile();
    manager->statusChangedWith(2, 0);
    ASSERT_EQ(statusLine(), "Connected");
    networkReading();
    EXPECT_EQ(statusLine(), "Connected");
    EXPECT_EQ(manager->currentState(), VTSKLManager::Connected);

    manager->statusChangedWith(0, 0);
    ASSERT_EQ(statusLine(), "Disconnected");
    manager->statusWillChange(VTSKLNetworkInformation, nullptr);
    EXPECT_EQ(statusLine(), "Checking signal strength...");
    networkReading();
    EXPECT_EQ(statusLine(), "Ready");

    // A reading begun while the link ends and answered once it has ended leaves its last word;
    // the next reading speaks again.
    manager->statusChangedWith(2, 0);
    manager->statusChangedWith(3, 9);
    storeNetworkInfo();
    manager->statusWillChange(VTSKLNetworkInformation, nullptr);
    manager->statusChangedWith(0, 0);
    manager->statusDidChange(VTSKLNetworkInformation, nullptr);
    EXPECT_EQ(statusLine(), "Disconnected");
    networkReading();
    EXPECT_EQ(statusLine(), "Ready");
}

TEST_F(SkerrylinkAppTest, ANetworkReadingWithoutADefaultProfileAsksForOneAsTheUpdateCycleDoes) {
    launch();
    const QString started = home.path() + "/configurator-started";
    writeScript(kStandIns + "/SKLConfigurator.app/Contents/MacOS/SKLConfigurator",
                "touch '" + started.toUtf8() + "'\n");
    EXPECT_NO_THROW(networkReading());
    EXPECT_EQ(manager->currentState(), VTSKLManager::ProfileChange);
    EXPECT_EQ(statusLine(), "Changing profile...");
    EXPECT_TRUE(processEventsUntil([&] { return QFile::exists(started); }, kWaitMs));
    EXPECT_TRUE(processEventsUntil([&] { return quits == 1; }, 10000)) << "it ended without storing one";
}

// The sleep paths under python3-dbusmock's logind on a bus of the test's own that stands in for
// the system bus; whether the sleep may go on is logind's list of delay inhibitors.
class SkerrylinkSleepTest : public SkerrylinkAppTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(systemBus.start());
        // Before this process first uses the system bus; the programs it starts inherit it.
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", systemBus.address().toUtf8().constData(), 1);
        ASSERT_TRUE(systemBus.startMock({"--system", "--template", "logind"}, kLogind));
        SkerrylinkAppTest::SetUp();
    }
    void TearDown() override {
        SkerrylinkAppTest::TearDown();
        ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

    int inhibitors() {
        const QDBusMessage reply = systemBus.connection().call(
            QDBusMessage::createMethodCall(kLogind, kManagerPath, kManager, "ListInhibitors"), QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage) return -1;
        const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
        int count = 0;
        list.beginArray();
        while (!list.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            list.beginStructure();
            list >> what >> who >> why >> mode >> uid >> pid;
            list.endStructure();
            EXPECT_EQ(what, "sleep");
            EXPECT_EQ(mode, "delay");
            ++count;
        }
        list.endArray();
        return count;
    }
    // Asked every 0.2 s: the mock of logind lets a dropped inhibitor go only in a quiet moment.
    bool inhibitorsBecome(int count, int milliseconds = 10000) {
        for (QDeadlineTimer deadline(milliseconds); inhibitors() != count;) {
            if (deadline.hasExpired()) return false;
            processEventsUntil([] { return false; }, 200);
        }
        return true;
    }
    void prepareForSleep(bool start) {
        const QDBusMessage reply = systemBus.mockCall(kLogind, kManagerPath, "EmitSignal",
                                                      {kManager, "PrepareForSleep", "b", QVariantList{start}});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    static constexpr const char* kLogind = "org.freedesktop.login1";
    static constexpr const char* kManagerPath = "/org/freedesktop/login1";
    static constexpr const char* kManager = "org.freedesktop.login1.Manager";
    PrivateSessionBus systemBus;
};

TEST_F(SkerrylinkSleepTest, WillSleepStopsThePlugInsAndLetsTheSleepGoOnAtOnce) {
    launch();
    ASSERT_TRUE(inhibitorsBecome(1)) << "the sleep waits for the application";
    VTSKLAbstractPlugin* recorder = manager->pluginsLocator()->getPluginByUUID("5A7C1E42-9D3B-4F6A-8E21-3C4B5D6E7F80");
    ASSERT_TRUE(recorder);
    const int stops = recorder->property("stops").toInt();
    prepareForSleep(true);
    EXPECT_TRUE(inhibitorsBecome(0)) << "the sleep goes on";
    EXPECT_EQ(recorder->property("stops").toInt(), stops + 1);
    EXPECT_EQ(quits, 0);
    prepareForSleep(false);
    EXPECT_TRUE(inhibitorsBecome(1)) << "after waking the next sleep waits again";
    EXPECT_EQ(recorder->property("stops").toInt(), stops + 1);
    EXPECT_EQ(manager->currentState(), VTSKLManager::Idle);
    EXPECT_EQ(quits, 0);
}

TEST_F(SkerrylinkSleepTest, TheMakersEditionPowersTheCardOffBeforeTheSleepGoesOnThenEnds) {
    launch();
    storeProfile();
    // The real program of that edition takes the name, the profile and the card.
    delete manager;
    manager = nullptr;
    ASSERT_TRUE(inhibitorsBecome(0));
    modemsim::ModemSimulator sim(modemsim::Personality::Load(modemsim::Personality::Find("huawei")));
    sim.Start();
    ASSERT_TRUE(QDir(daemon.root()).mkpath("dev"));
    ASSERT_TRUE(QFile::link(QString::fromStdString(sim.SlavePath()), daemon.root() + "/dev/cu.HUAWEIMobile-Modem"));
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Its 19.5-s wait for the card to go takes a quarter of that.
    env.insert("SKL_DELAY_SCALE", "0.25");
    program.setProcessEnvironment(env);
    program.start(copyProgram(15, true));
    auto log = [&] { return program.readAll().toStdString(); };
    ASSERT_TRUE(inhibitorsBecome(1, 30000)) << log();

    prepareForSleep(true);
    ASSERT_TRUE(sim.WaitForReceived(1, std::chrono::seconds(10))) << log();
    // Still held after this reading: the card got exactly this before the sleep went on.
    const std::vector<std::string> beforeTheSleep = sim.Received();
    EXPECT_EQ(inhibitors(), 1) << "the sleep waits while the card powers off";
    EXPECT_EQ(beforeTheSleep, std::vector<std::string>{"AT+CFUN=0"});
    EXPECT_TRUE(inhibitorsBecome(0, 10000)) << "then it goes on";
    ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(20000)) << log();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QByteArray output = program.readAll();
    EXPECT_TRUE(output.contains("Sleep called with DeviceID: 5000")) << output.toStdString();
    // Quitting, the edition powers the idle card off once more, and waits for it before it ends.
    EXPECT_TRUE(output.contains("Waiting for the device to power off: 9")) << output.toStdString();
    sim.WaitForReceived(2, std::chrono::seconds(5));
    EXPECT_EQ(sim.Received(), (std::vector<std::string>{"AT+CFUN=0", "AT+CFUN=0"}));
    sim.Stop();
}

// The inactive window turns transparent after the preferred time at the preferred alpha, unless
// the user comes back first; an alpha of 1 starts no fade.
TEST_F(SkerrylinkAppTest, TheInactiveWindowFadesAfterItsTimeUnlessTheUserComesBackFirst) {
    launch();
    VTSKLPreferencesStorage& prefs = VTSKLPreferencesStorage::getInstance();
    prefs.setValue(fnd::PlistValue(true), "MakeMainWindowTransparentIfInactive");
    prefs.setValue(fnd::PlistValue(2), "InactiveTimeOutSeconds");
    prefs.setValue(fnd::PlistValue(0.4), "AlphaValueForMainWindow");
    VTSKLWindow* window = controller->getMainWindow();
    serialclock::VirtualClock clock;
    manager->startInactiveMode();
    manager->stopInactiveMode();
    clock.Advance(5000);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0) << "back before the time";
    manager->startInactiveMode();
    clock.Advance(1999);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
    clock.Advance(1);
    EXPECT_NEAR(window->windowOpacity(), 0.4, 0.01);
    window->setWindowOpacity(1.0);
    prefs.setValue(fnd::PlistValue(1.0), "AlphaValueForMainWindow");
    manager->startInactiveMode();
    clock.Advance(5000);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0) << "an alpha of 1";
    prefs.setValue(fnd::PlistValue(0.4), "AlphaValueForMainWindow");
    prefs.setValue(fnd::PlistValue(false), "MakeMainWindowTransparentIfInactive");
    manager->startInactiveMode();
    clock.Advance(5000);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0) << "switched off";
}

// With "PromptConnection" on, an up link asks after each period whether to stay connected, in a
// window in front; "Stay Connected" keeps the link and asks again a period later, a question left
// for 30 s ends the link, and "Disconnect" ends it at once. Off, or with the link down, nothing asks.
TEST_F(SkerrylinkAppTest, AnUpLinkAsksWhetherToStayConnectedAndEndsWhenTheQuestionGoesUnanswered) {
    launch();
    VTSKLPreferencesStorage& prefs = VTSKLPreferencesStorage::getInstance();
    prefs.setValue(fnd::PlistValue(true), "PromptConnection");
    prefs.setValue(fnd::PlistValue(2), "PromptConnectionPeriod");
    serialclock::VirtualClock clock;
    VTSKLMenuManager& menus = VTSKLMenuManager::getInstance();
    auto question = [&]() -> QWidget* {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "vt_custom_alert_win" && window->isVisible() &&
                window->findChild<QTextEdit*>("titleInfoTextField")
                    ->toPlainText()
                    .contains("Do you want to stay connected?"))
                return window;
        return nullptr;
    };
    auto press = [&](const char* button) {
        QWidget* window = question();
        ASSERT_TRUE(window);
        window->findChild<QPushButton*>(button)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const qint64 period = 2 * 60000;

    manager->statusChangedWith(2, 0);
    clock.Advance(period - 1);
    EXPECT_FALSE(question()) << "not before the period";
    clock.Advance(1);
    ASSERT_TRUE(question());
    EXPECT_EQ(responder.windows().count("vt_custom_alert_win"), 1) << "a window in front, not a sheet";
    EXPECT_TRUE(question()->findChild<QTextEdit*>("titleInfoTextField")->toPlainText().contains("30 seconds"));
    press("defaultButton");
    EXPECT_FALSE(question());
    EXPECT_EQ(manager->currentState(), VTSKLManager::Connected) << "Stay Connected keeps the link";
    EXPECT_NE(menus.previousOperation(), unsigned(VTSKLDisconnect));
    // The update cycle reports the link up again meanwhile: the period goes on as it was.
    clock.Advance(period / 2);
    manager->statusChangedWith(2, 0);
    clock.Advance(period / 2);
    ASSERT_TRUE(question()) << "asked again a period after the answer";
    clock.Advance(VTSKLIdleReminder::kAnswerMilliseconds - 1);
    EXPECT_TRUE(question());
    EXPECT_NE(menus.previousOperation(), unsigned(VTSKLDisconnect));
    clock.Advance(1);
    EXPECT_FALSE(question()) << "unanswered, the question goes";
    EXPECT_EQ(menus.previousOperation(), unsigned(VTSKLDisconnect)) << "and the link is ended";
    manager->statusChangedWith(0, 0);

    // "Disconnect" ends it at once; a link that went down otherwise takes its question along.
    manager->statusChangedWith(2, 0);
    clock.Advance(period);
    ASSERT_NE(menus.previousOperation(), unsigned(VTSKLDisconnect));
    press("otherButton");
    EXPECT_EQ(menus.previousOperation(), unsigned(VTSKLDisconnect));
    manager->statusChangedWith(0, 0);
    manager->statusChangedWith(2, 0);
    clock.Advance(period);
    ASSERT_TRUE(question());
    manager->statusChangedWith(0, 0);
    EXPECT_FALSE(question());
    clock.Advance(10 * period);
    EXPECT_FALSE(question()) << "a link that is down is not asked about";

    prefs.setValue(fnd::PlistValue(false), "PromptConnection");
    manager->statusChangedWith(2, 0);
    clock.Advance(10 * period);
    EXPECT_FALSE(question()) << "switched off";
    manager->statusChangedWith(0, 0);
}

// "Always on top" puts the main window above the others and takes it back, a shown window shown.
TEST_F(SkerrylinkAppTest, TheAlwaysOnTopPreferenceSetsTheWindowsLevel) {
    launch();
    VTSKLWindow* window = controller->getMainWindow();
    window->show();
    VTSKLPreferencesStorage& prefs = VTSKLPreferencesStorage::getInstance();
    for (const bool onTop : {true, true, false}) {
        prefs.setValue(fnd::PlistValue(onTop), "ShowMainWindowAlwaysOnTop");
        manager->updateBehavior();
        EXPECT_EQ(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        EXPECT_TRUE(window->isVisible()) << onTop;
    }
}

// The profiles of the devices plugged in, one row each; Select makes the chosen one the default.
TEST_F(SkerrylinkAppTest, TheProfileSelectionWindowMakesTheChosenProfileTheDefault) {
    VTSKLProfilesManager* store = VTSKLProfilesManager::getInstance();
    for (const auto& [name, network, modem] :
         {std::tuple{"Card A", "Veltel", "E220"}, std::tuple{"Card B", "Telmo", "K3520"}}) {
        VTSKLProfile* profile = store->open(name);
        profile->setNetwork(network);
        profile->setModemName(modem);
        profile->setProtocol("GPRS/UMTS");
        if (QLatin1String(name) == QLatin1String("Card A")) store->setDefault(*profile);
        profile->close();
    }
    VTSKLSelectProfileWinCtrl selection(controller->getMainWindow());
    selection.setProfiles({"Card A", "Card B"});
    selection.updateDialog();
    ASSERT_EQ(selection.profilesMatrix->count(), 2);
    EXPECT_EQ(selection.profilesMatrix->item(0)->text(), "Veltel / E220 (GPRS/UMTS)");
    EXPECT_EQ(selection.profilesMatrix->item(1)->text(), "Telmo / K3520 (GPRS/UMTS)");
    EXPECT_GE(selection.profilesMatrix->height(), 2 * 30) << "the window follows the list";
    EXPECT_FALSE(selection.selectButton->isEnabled()) << "nothing chosen yet";
    selection.profilesMatrix->setCurrentRow(1);
    ASSERT_TRUE(selection.selectButton->isEnabled());
    selection.selectButton->click();
    EXPECT_EQ(selection.result(), QDialog::Accepted);
    VTSKLProfile* chosen = store->open();
    EXPECT_EQ(chosen->getNetwork().value_or(QString()), "Telmo");
    chosen->close();
}

// The default profile's card is gone and the profiles of two cards that are plugged in fit: the
// update cycle shows the selection window with both, and the one the user picks becomes the default.
TEST_F(SkerrylinkAppTest, WhenProfilesOfTwoPluggedCardsFitTheUserPicksOneInTheSelectionWindow) {
    std::vector<std::unique_ptr<modemsim::ModemSimulator>> cards;
    QStringList ports;
    for (const char* device : {"HUAWEIMobile-Modem", "SierraDataModem"}) {
        cards.push_back(std::make_unique<modemsim::ModemSimulator>(
            modemsim::Personality::Load(modemsim::Personality::Find("generic"))));
        cards.back()->Start();
        ports << QString::fromStdString(cards.back()->SlavePath()) + "=" + device;
    }
    ::setenv("SKL_EXTRA_SERIAL_PORTS", ports.join(';').toUtf8().constData(), 1);
    VTSKLProfilesManager* store = VTSKLProfilesManager::getInstance();
    for (const auto& [name, device, network] :
         {std::tuple{"Gone card", "GoneModem", "Oldnet"}, std::tuple{"Card A", "HUAWEIMobile-Modem", "Veltel"},
          std::tuple{"Card B", "SierraDataModem", "Telmo"}}) {
        VTSKLProfile* profile = store->open(name);
        profile->setDeviceName(device);
        profile->setNetwork(network);
        profile->setModemName("E220");
        profile->setProtocol("GPRS/UMTS");
        if (QLatin1String(name) == QLatin1String("Gone card")) store->setDefault(*profile);
        profile->close();
    }
    // The window runs modally: the user's choice is made from within its run.
    QStringList rows;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&rows] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* selection = qobject_cast<VTSKLSelectProfileWinCtrl*>(window);
                selection && selection->isVisible()) {
                for (int row = 0; row < selection->profilesMatrix->count(); ++row)
                    rows << selection->profilesMatrix->item(row)->text();
                const QList<QListWidgetItem*> telmo =
                    selection->profilesMatrix->findItems("Telmo", Qt::MatchStartsWith);
                if (telmo.size() == 1) selection->profilesMatrix->setCurrentItem(telmo.front());
                selection->selectButton->click();
            }
    });
    user.start(50);
    controller->getMainWindow()->show();
    launch();
    const auto defaultName = [store] { return store->copyDefaultProfileName().value_or(QString()); };
    EXPECT_TRUE(processEventsUntil([&] { return defaultName() == "Card B"; }, 20000)) << defaultName().toStdString();
    user.stop();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"Telmo / E220 (GPRS/UMTS)", "Veltel / E220 (GPRS/UMTS)"}));
    ::unsetenv("SKL_EXTRA_SERIAL_PORTS");
    for (auto& card : cards) card->Stop();
}

}  // namespace

namespace {

// The pictures of an edition's skin, each of its own colour; the names its repository gives them.
struct SkinPicture {
    const char* key;
    const char* name;
    QColor colour;
};
const std::vector<SkinPicture> kSkinPictures{
    {"Background", "skin_background", Qt::darkBlue},
    {"[Dis]Connect Button/Connect/Background", "skin_connect", Qt::green},
    {"[Dis]Connect Button/Disconnect/Background", "skin_disconnect", Qt::red},
    {"SKLTitleLogo", "skin_title", Qt::yellow},
    {"SKLOEMLogo", "skin_oem", Qt::magenta},
};

QColor centreColour(const QPixmap& picture) {
    const QImage image = picture.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// A copy of this test program in a bundle of an edition with a skin: its repository names the
// skin's pictures, which lie in its resources.
QString skinnedProgram(const QString& folder) {
    const QString contents = folder + "/Skinned.app/Contents";
    EXPECT_TRUE(QDir().mkpath(contents + "/MacOS") && QDir().mkpath(contents + "/Resources"));
    const QString original = macosFolder() + "/..";
    EXPECT_TRUE(QFile::copy(original + "/Info.plist", contents + "/Info.plist"));
    EXPECT_TRUE(QFile::link(QDir(original + "/PlugIns").canonicalPath(), contents + "/PlugIns"));
    std::optional<fnd::PlistValue> repository =
        fnd::PlistValue::readFile((original + "/Resources/app_repository.plist").toStdString());
    EXPECT_TRUE(repository && repository->find("skerrylink"));
    if (!repository || !repository->find("skerrylink")) return {};
    fnd::PlistValue window = fnd::PlistValue::dictionary();
    fnd::PlistValue buttons = fnd::PlistValue::dictionary();
    for (const SkinPicture& picture : kSkinPictures) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(picture.colour);
        EXPECT_TRUE(image.save(contents + "/Resources/" + picture.name + ".png"));
        fnd::PlistValue resource = fnd::PlistValue::dictionary();
        resource.set("ResourceName", picture.name);
        const QStringList path = QString(picture.key).split('/');
        if (path.size() == 1) {
            window.set(picture.key, resource);
        } else {
            fnd::PlistValue background = fnd::PlistValue::dictionary();
            background.set("Background", resource);
            buttons.set(path[1].toStdString(), background);
        }
    }
    buttons.set("FontSize", 15);
    window.set("[Dis]Connect Button", buttons);
    fnd::PlistValue hidden = fnd::PlistValue::dictionary();
    hidden.set("Hidden", true);
    window.set("ApplicationLogoImageView", hidden);
    fnd::PlistValue skin = fnd::PlistValue::dictionary();
    skin.set("MainWindow", window);
    repository->find("skerrylink")->set("Skin", skin);
    QFile file(contents + "/Resources/app_repository.plist");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(repository->toXml()));
    EXPECT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), contents + "/MacOS/SkerrylinkApp_tests"));
    return contents + "/MacOS/SkerrylinkApp_tests";
}

// An edition with a skin dresses the main window in it: background, connect button pictures and
// font, title logo, and the maker's logo in place of the animated one.
TEST(SkerrylinkSkinTest, AnEditionsSkinDressesTheMainWindow) {
    appkittest::guiApp();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = skinnedProgram(folder.path());
    ASSERT_FALSE(program.isEmpty());
    QProcess skinned;
    skinned.setProcessChannelMode(QProcess::MergedChannels);
    skinned.start(program, {"--gtest_filter=HelperProcessSkinnedApp.*"});
    ASSERT_TRUE(skinned.waitForFinished(120000));
    const QByteArray output = skinned.readAll();
    EXPECT_EQ(skinned.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

using HelperProcessSkinnedApp = SkerrylinkAppTest;

TEST_F(HelperProcessSkinnedApp, WearsTheSkinOfItsRepository) {
    std::map<std::string, QColor> colours;
    for (const SkinPicture& picture : kSkinPictures) colours[picture.key] = picture.colour;
    VTSKLWindow* window = controller->getMainWindow();
    const QBrush background = window->palette().brush(QPalette::Window);
    ASSERT_FALSE(background.textureImage().isNull()) << "the background is the skin's picture";
    EXPECT_EQ(background.textureImage().pixelColor(0, 0), colours["Background"]);
    QPushButton* button = controller->getConnectButton();
    EXPECT_TRUE(button->isFlat());
    EXPECT_TRUE(button->font().bold());
    EXPECT_EQ(button->font().pointSize(), 15);
    EXPECT_EQ(centreColour(button->icon().pixmap(40, 20)), colours["[Dis]Connect Button/Connect/Background"]);
    VTSKLSkinProvider::defaultSkinProvider().updateDisconnectButton(controller.get());
    EXPECT_EQ(centreColour(button->icon().pixmap(40, 20)), colours["[Dis]Connect Button/Disconnect/Background"]);
    VTSKLSkinProvider::defaultSkinProvider().updateConnectButton(controller.get());
    EXPECT_EQ(centreColour(button->icon().pixmap(40, 20)), colours["[Dis]Connect Button/Connect/Background"]);
    EXPECT_EQ(centreColour(controller->sklTitleLogoImageView()->pixmap()), colours["SKLTitleLogo"]);
    QLabel* oem = controller->sklOEMLogoImageView();
    EXPECT_FALSE(oem->isHidden());
    EXPECT_EQ(centreColour(oem->pixmap()), colours["SKLOEMLogo"]);
    EXPECT_TRUE(controller->logoManager()->isHidden());
    EXPECT_FALSE(controller->logoManager()->isEnabled());
}

}  // namespace
