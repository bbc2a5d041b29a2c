// The real program over the modem simulator at real speed, on an X server of its own
// (Xvfb) with a session bus of its own, read and worked through the accessibility bus as a
// person with a screen reader would.
#include "ConfigCustomSettings.h"
#include "ConfiguratorProgram.h"
#include "Crypt.h"
#include "DBCommunicator.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "ModemSimulator.h"
#include "NamedCases.h"
#include "Personality.h"
#include "ScreenSession.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "differFunktions.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

using namedcases::PrintTo;

using configuratortest::ConfiguratorProgram;

class ConfiguratorOnScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(program.prepare());
        ASSERT_TRUE(session.start(program.folder()));
        newCard();
    }

    // The simulated card, with its SIM locked by its PIN; abroad, an Austrian SIM roams on
    // the German networks. Another personality of the simulator stands in for the card.
    void newCard(bool abroad = false, const char* personality = "huawei") { useCard(cardOf(abroad, personality)); }
    static modemsim::Personality cardOf(bool abroad, const char* personality) {
        modemsim::Personality card = modemsim::Personality::Load(modemsim::Personality::Find(personality));
        if (abroad) {
            card.imsi = "232011234567890";
            card.creg = "0,5";
        }
        return card;
    }
    void useCard(modemsim::Personality card) {
        if (sim) sim->Stop();
        sim = std::make_unique<modemsim::ModemSimulator>(std::move(card));
        sim->Start();
    }

    // Starts the program on the screen and the simulated card, with the further settings.
    void launch(const QProcessEnvironment& extra = {}, const QString& portName = QStringLiteral("HUAWEIMobile-Modem")) {
        const QProcessEnvironment env =
            configuratortest::onScreenEnvironment(program, session, sim->SlavePath(), extra, portName);
        configurator.setProcessEnvironment(env);
        configurator.setProcessChannelMode(QProcess::ForwardedChannels);
        configurator.start(program.executable(), {});
        ASSERT_TRUE(configurator.waitForStarted(10000));
    }

    // A returning user: the language was chosen before.
    bool returningUser() {
        const QString settingsFile = program.specific() + QStringLiteral("/HSCSD Info.txt");
        QByteArray settings = configuratortest::ConfiguratorProgram::read(settingsFile);
        settings.replace("Autoclose=0", "Autoclose=0\nLanguage=2");
        QFile file(settingsFile);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(settings) == settings.size();
    }

    void TearDown() override {
        configuratortest::ScreenSession::stop(configurator);
        if (sim) sim->Stop();
    }

    ::testing::AssertionResult read(const QStringList& steps, int timeout = 30) {
        return session.read(QStringLiteral("SKL Configurator"), steps, timeout);
    }

    // A showing object as the reader prints it: window, role, name, value.
    bool shows(const QString& window, const QString& role, const QString& name, const QString& value = {}) const {
        return session.lines.contains(QStringList{window, role, name, value}.join(QLatin1Char('\t')));
    }
    QStringList windows() const {
        QStringList titles;
        for (const QString& line : session.lines)
            if (const QStringList fields = line.split(QLatin1Char('\t')); fields.value(1) == QStringLiteral("frame"))
                titles << fields.value(0);
        return titles;
    }
    std::string seen() const { return session.lines.join(QLatin1Char('\n')).toStdString(); }
    // What the client framework's store in the user's data folder holds of the profile the
    // program handed over after Connect, having ended by itself.
    struct StoredProfile {
        QString deviceName;
        QString connectInit;
        QString imsi;
        QString imei;
    };
    ::testing::AssertionResult endsWithStoredProfile(StoredProfile& out) {
        if (!configurator.waitForFinished(60000)) {
            read({QStringLiteral("texts")});
            return ::testing::AssertionFailure() << "the program did not end; it shows:\n" << seen();
        }
        if (configurator.exitStatus() != QProcess::NormalExit || configurator.exitCode() != 0)
            return ::testing::AssertionFailure() << "the program ended with " << configurator.exitCode();
        setenv("XDG_DATA_HOME", program.data().toUtf8().constData(), 1);
        VTSKLProfilesManager* manager = VTSKLProfilesManager::getInstance();
        VTSKLProfile* stored = manager->open();
        if (stored) {
            out = {stored->getDeviceName().value_or(QString()), stored->getConnectInitString().value_or(QString()),
                   stored->getIMSINumber().value_or(QString()), stored->getIMEINumber().value_or(QString())};
            stored->close();
        }
        VTSKLProfilesManager::release(manager);
        unsetenv("XDG_DATA_HOME");
        return stored ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "no stored profile";
    }
    // The screen as a picture for a look by eye, when SKL_GRAB_DIR names a folder.
    void shoot(const QString& name) const {
        const QString folder = qEnvironmentVariable("SKL_GRAB_DIR");
        if (folder.isEmpty()) return;
        QProcess grab;
        grab.setProcessEnvironment(session.environment());
        grab.start(QStringLiteral("import"),
                   {QStringLiteral("-window"), QStringLiteral("root"), folder + QLatin1Char('/') + name});
        grab.waitForFinished(20000);
    }
    ::testing::AssertionResult typePin() {
        return read({QStringLiteral("wait"), QStringLiteral("Please enter your SIM PIN:"), QStringLiteral("type"),
                     QStringLiteral("1234"), QStringLiteral("press"), QStringLiteral("OK")},
                    120);
    }

    configuratortest::ConfiguratorProgram program;
    configuratortest::ScreenSession session;
    std::unique_ptr<modemsim::ModemSimulator> sim;
    QProcess configurator;
};

TEST_F(ConfiguratorOnScreenTest, TheUserReadsTheCardAndThePinPromptTypesThePinAndSeesTheSignal) {
    const QString main = QStringLiteral("Tessaline");
    const QString pinWindow = QStringLiteral("SIM PIN");
    const QString prompt = QStringLiteral("Please enter your SIM PIN:");

    launch();
    // A first start asks for the language (the settings file has no "Language=" line).
    ASSERT_TRUE(read({QStringLiteral("wait"), QStringLiteral("Select Language:"), QStringLiteral("press"),
                      QStringLiteral("English"), QStringLiteral("press"), QStringLiteral("OK")}));

    // Identification at real speed takes some 20 s.
    ASSERT_TRUE(read({QStringLiteral("wait"), prompt, QStringLiteral("texts")}, 120));
    EXPECT_EQ(windows(), (QStringList{main, pinWindow})) << seen();
    EXPECT_TRUE(shows(main, QStringLiteral("label"), QStringLiteral("Device:"))) << seen();
    EXPECT_TRUE(shows(main, QStringLiteral("label"), QStringLiteral("HUAWEI E220 HSDPA USB MODEM"))) << seen();
    EXPECT_TRUE(shows(pinWindow, QStringLiteral("label"), prompt)) << seen();
    EXPECT_TRUE(shows(pinWindow, QStringLiteral("push button"), QStringLiteral("OK"))) << seen();
    EXPECT_TRUE(shows(pinWindow, QStringLiteral("push button"), QStringLiteral("Cancel"))) << seen();

    // The simulated card's PIN; its signal reading 15 of 31 is half the bar, "good".
    ASSERT_TRUE(read({QStringLiteral("type"), QStringLiteral("1234"), QStringLiteral("press"), QStringLiteral("OK"),
                      QStringLiteral("wait"), QStringLiteral("good"), QStringLiteral("texts")}));
    EXPECT_EQ(windows(), QStringList{main}) << seen();
    EXPECT_TRUE(shows(main, QStringLiteral("label"), QStringLiteral("Signal quality"))) << seen();
    EXPECT_TRUE(shows(main, QStringLiteral("progress bar"), QString(), QStringLiteral("50"))) << seen();

    // The PIN went to the card once, after the query that found it asked for, and the
    // signal was asked for after it.
    const std::vector<std::string> received = sim->Received();
    const std::string pin = "AT+CPIN=\"1234\"";
    EXPECT_EQ(std::count(received.begin(), received.end(), pin), 1);
    const auto sent = std::find(received.begin(), received.end(), pin);
    ASSERT_NE(sent, received.end());
    ASSERT_NE(sent, received.begin());
    EXPECT_EQ(*std::prev(sent), "AT+CPIN?");
    EXPECT_NE(std::find(sent, received.end(), "AT+CSQ"), received.end());

    ASSERT_TRUE(read({QStringLiteral("choose"), QStringLiteral("Quit")}));
    // The shutdown window holds the screen for its 2-second pause.
    ASSERT_TRUE(configurator.waitForFinished(10000));
    EXPECT_EQ(configurator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(configurator.exitCode(), 0);

    // The settings file now has its "Language=" line: the next start does not ask again.
    EXPECT_TRUE(configuratortest::ConfiguratorProgram::read(program.specific() + QStringLiteral("/HSCSD Info.txt"))
                    .contains("Language="));
    ASSERT_EQ(program.run(QStringLiteral("/dev/null=Bluetooth-PDA-Sync")), 0);
    EXPECT_FALSE(program.logLines().contains(QStringLiteral("window: FensterSprachwahl")))
        << program.logLines().join('\n').toStdString();
}

TEST_F(ConfiguratorOnScreenTest, TheLanguageWindowOffersRadioButtonsAndFrenchShowsTheProgramInFrench) {
    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), QStringLiteral("Select Language:"), QStringLiteral("texts")})) << seen();
    for (const char* language : {"English", "Deutsch", "Espa\u00f1ol", "Francais", "Italiano ", "Nederlands"})
        EXPECT_EQ(
            session.lines.filter(QStringLiteral("\tradio button\t") + QString::fromUtf8(language) + QLatin1Char('\t'))
                .size(),
            1)
            << language << "\n"
            << seen();
    ASSERT_TRUE(read({QStringLiteral("press"), QStringLiteral("Francais"), QStringLiteral("press"),
                      QStringLiteral("OK"), QStringLiteral("wait"), QStringLiteral("Code PIN de la SIM"),
                      QStringLiteral("type"), QStringLiteral("1234"), QStringLiteral("press"), QStringLiteral("OK")},
                     120))
        << seen();
    ASSERT_TRUE(read({QStringLiteral("enabled"), QStringLiteral("Connecter"), QStringLiteral("texts")}, 120)) << seen();
    const QString main = QStringLiteral("Tessaline");
    EXPECT_TRUE(shows(main, QStringLiteral("label"), QStringLiteral("Appareil\u00a0:"))) << seen();
    EXPECT_TRUE(shows(main, QStringLiteral("label"), QStringLiteral("Qualit\u00e9 du signal"))) << seen();
    EXPECT_TRUE(shows(main, QStringLiteral("page tab"), QStringLiteral("Pr\u00e9f\u00e9rences"))) << seen();
    shoot(QStringLiteral("configurator-french.png"));
    ASSERT_TRUE(read({QStringLiteral("choose"), QStringLiteral("Quitter")}));
    ASSERT_TRUE(configurator.waitForFinished(10000));
    EXPECT_EQ(configurator.exitCode(), 0);
}

TEST_F(ConfiguratorOnScreenTest, TheManualWindowOpensOnTheSimsCountryWithEachResellerOnce) {
    ASSERT_TRUE(returningUser());
    // A card that cannot select its operator by command, whose SIM's German network the
    // database does not know: the user is told so and chooses in the manual window, which
    // opens on the SIM's country.
    useCard(modemsim::Personality::Load(SKL_SOURCE_DIR "/Configurator/Selection/tests/huawei-e660.txt"));
    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), ConfiguratorProgram::resourceText(45), QStringLiteral("press"),
                      QStringLiteral("OK"), QStringLiteral("wait"), QStringLiteral("Manual Network Settings Selection"),
                      QStringLiteral("wait"), QStringLiteral("+ blau.de"), QStringLiteral("texts")},
                     120))
        << seen();
    shoot(QStringLiteral("configurator-manual-selection.png"));
    for (const char* row : {"Federal Republic of Germany", "+ blau.de", "+ FONIC"})
        EXPECT_EQ(session.lines.filter(QLatin1Char('\t') + QLatin1String(row) + QLatin1Char('\t')).size(), 1)
            << row << "\n"
            << seen();
}

// What the settings line should name and the profile should use for the simulated SIM's
// operator: the operator's name and its default packet-data record, read through the
// configurator's own reader of the bundle's operator database.
struct DatabaseChoice {
    QString name;
    QString apn;
};
DatabaseChoice defaultChoice(const QString& specific, const QString& operatorId) {
    namespace G = GlobalsAndUtils;
    G::PKT = QStringLiteral(" * ");
    G::KL = QStringLiteral("[");
    G::KR = QStringLiteral("]");
    G::SK = QStringLiteral(";");
    GlobalDBProperties::cryptObj = std::make_shared<Crypt>();
    if (GlobalDBProperties::openOperatorDatabase(specific)) return {};
    const OperatorPtr op = GlobalDBProperties::dbComm->getRealOperator(operatorId);
    if (!op) return {};
    const ConfigList records =
        GlobalDBProperties::dbComm->getConfigs(*op, QStringLiteral("gprs"), QStringLiteral("real"));
    const qint32 index = differFunktions::getIndexOfSettingWithLowestPrio(records);
    if (index < 0 || index >= records.size()) return {op->getNameWitnCountryShort(), {}};
    return {op->getNameWitnCountryShort(), differFunktions::getAPN(*records.at(index))};
}

// A card with its SIM locked by the PIN 1234, whose SIM's home network is 262/02, on a port
// of the naming table or named as the port lister names phones on the CDC-ACM driver
// ("usbmodem<bus-port>:<interface>") and keeps the blanks of interface names: Connect stores
// the profile on each, and the dial-up files are named after the port's file-name form.
struct ConnectingCard {
    const char* name;  // the case's name
    const char* personality;
    const char* device;  // the name the main window shows
    const char* port;
    const char* portFileName;
    // The service check's commands from the IMSI query on, then the mode's init command
    // that ends the initialisation.
    std::vector<std::string> check;
    const char* imsi;
    const char* imei;
};

class ConnectingCardTest : public ConfiguratorOnScreenTest, public ::testing::WithParamInterface<ConnectingCard> {};

TEST_P(ConnectingCardTest, TheUserTypesThePinSeesTheOperatorAndConnectsWhichStoresTheProfile) {
    const ConnectingCard& card = GetParam();
    const QString port = QString::fromLatin1(card.port);
    ASSERT_TRUE(returningUser());
    const DatabaseChoice expected = defaultChoice(program.specific(), QStringLiteral("26202"));
    ASSERT_FALSE(expected.name.isEmpty());
    ASSERT_FALSE(expected.apn.isEmpty());

    newCard(false, card.personality);
    launch({}, port);
    ASSERT_TRUE(typePin());
    // Probing and the service check end with the operator's settings named and Connect usable.
    ASSERT_TRUE(read({QStringLiteral("wait"), expected.name, QStringLiteral("enabled"), QStringLiteral("Connect"),
                      QStringLiteral("texts")},
                     120))
        << seen();
    EXPECT_TRUE(shows(QStringLiteral("Tessaline"), QStringLiteral("label"), expected.name)) << seen();
    EXPECT_TRUE(shows(QStringLiteral("Tessaline"), QStringLiteral("label"), QString::fromLatin1(card.device)))
        << seen();
    const std::vector<std::string> received = sim->Received();
    const auto imsiQuery = std::find(received.begin(), received.end(), "AT+cimi");
    EXPECT_EQ(std::vector<std::string>(imsiQuery, received.end()), card.check);

    ASSERT_TRUE(read({QStringLiteral("press"), QStringLiteral("Connect")}));
    StoredProfile stored;
    ASSERT_TRUE(endsWithStoredProfile(stored));
    EXPECT_TRUE(stored.connectInit.contains(expected.apn)) << stored.connectInit.toStdString();
    EXPECT_EQ(stored.deviceName, port);
    EXPECT_EQ(stored.imsi, QString::fromLatin1(card.imsi));
    EXPECT_EQ(stored.imei, QString::fromLatin1(card.imei));

    // The system's dial-up configuration reaches the card's line.
    const QString peers = program.folder() + QStringLiteral("/root/etc/ppp/peers");
    const QString peerFile = QStringLiteral("skerrylink-") + QString::fromLatin1(card.portFileName);
    EXPECT_EQ(QDir(peers).entryList(QDir::Files), QStringList{peerFile});
    const QByteArray peer = configuratortest::ConfiguratorProgram::read(peers + QLatin1Char('/') + peerFile);
    const QString line = QFileInfo(QString::fromStdString(sim->SlavePath())).canonicalFilePath();
    EXPECT_TRUE(peer.contains('\n' + line.toUtf8() + '\n')) << peer.toStdString();
}

TEST_F(ConfiguratorOnScreenTest, CustomSettingsConnectWithTheApnTypedInTheSheetAndNeverWithItsSample) {
    using configuratortest::ConfiguratorProgram;
    ASSERT_TRUE(returningUser());
    // Custom settings chosen before and never edited: the settings file keeps the sample record.
    const QString settingsFile = program.specific() + QStringLiteral("/HSCSD Info.txt");
    QByteArray settings = ConfiguratorProgram::read(settingsFile);
    ASSERT_TRUE(settings.contains("VPN=0,"));
    settings.replace("VPN=0,", "VPN=1," + ConfigCustomSettings().getOldVPNInfo().toLatin1());
    QFile file(settingsFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(settings) == settings.size());
    file.close();
    const QString main = QStringLiteral("Tessaline");
    const QString sheet = ConfiguratorProgram::resourceText(358);
    const QString noApn = ConfiguratorProgram::resourceText(425);

    launch();
    ASSERT_TRUE(typePin());
    // Connect refuses the sample and opens the sheet, whose fields show the sample only as hints.
    ASSERT_TRUE(read(
        {QStringLiteral("enabled"), QStringLiteral("Connect"), QStringLiteral("within"), main, QStringLiteral("press"),
         QStringLiteral("Connect"), QStringLiteral("within"), QString(), QStringLiteral("wait"), noApn,
         QStringLiteral("press"), QStringLiteral("OK"), QStringLiteral("wait"), sheet, QStringLiteral("texts")},
        120))
        << seen();
    shoot(QStringLiteral("configurator-custom-settings.png"));
    EXPECT_FALSE(session.lines.join(QLatin1Char('\n')).contains(ConfigCustomSettings::kSampleAPN)) << seen();
    // The user types the APN into the sheet and presses the main window's Connect.
    ASSERT_TRUE(read({QStringLiteral("within"), sheet, QStringLiteral("type"), QStringLiteral("apn.of.mine"),
                      QStringLiteral("within"), main, QStringLiteral("press"), QStringLiteral("Connect")}))
        << seen();
    StoredProfile stored;
    ASSERT_TRUE(endsWithStoredProfile(stored));
    EXPECT_TRUE(stored.connectInit.contains(QStringLiteral("apn.of.mine"))) << stored.connectInit.toStdString();
    EXPECT_FALSE(stored.connectInit.contains(ConfigCustomSettings::kSampleAPN)) << stored.connectInit.toStdString();
}

// The data card answers with the network's number; the phone, asked only "AT+COPS?", with
// its name, and then once for the number. The data card also on a phone's port name and on
// an interface name with blanks.
const std::vector<std::string> kCardCheck{"AT+cimi", "AT+COPS=3,2;+COPS?;+creg?;+cimi", "ATE1^SYSCFG=2,2,3FFFFFFF,1,2"};
INSTANTIATE_TEST_SUITE_P(
    Cards, ConnectingCardTest,
    ::testing::Values(ConnectingCard{"huawei", "huawei", "HUAWEI E220 HSDPA USB MODEM", "HUAWEIMobile-Modem",
                                     "HUAWEIMobile-Modem", kCardCheck, "262021234567891", "353456789012348"},
                      ConnectingCard{"huaweiOnAPhonesPort", "huawei", "HUAWEI E220 HSDPA USB MODEM", "usbmodem1-3:1",
                                     "usbmodem1-3+3A1", kCardCheck, "262021234567891", "353456789012348"},
                      ConnectingCard{"huaweiOnAnInterfaceName", "huawei", "HUAWEI E220 HSDPA USB MODEM",
                                     "RC HSDPA MODEM", "RC+20HSDPA+20MODEM", kCardCheck, "262021234567891",
                                     "353456789012348"},
                      ConnectingCard{"nokia",
                                     "nokia",
                                     "Nokia 6230i",
                                     "HUAWEIMobile-Modem",
                                     "HUAWEIMobile-Modem",
                                     {"AT+cimi", "AT+COPS?", "AT+COPS=3,2;+COPS?", "ATE0V1&C1&D2X1+IFC=3,1"},
                                     "262021234567893",
                                     "354567890123452"}),
    namedcases::byName);

TEST_F(ConfiguratorOnScreenTest, WithoutASimTheUserReadsThatTheSimIsMissing) {
    ASSERT_TRUE(returningUser());
    newCard(false, "huawei-nosim");
    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), ConfiguratorProgram::resourceText(57), QStringLiteral("texts")}, 120))
        << seen();
    EXPECT_FALSE(session.lines.join(QLatin1Char('\n')).contains(ConfiguratorProgram::resourceText(64))) << seen();
    ASSERT_TRUE(read({QStringLiteral("press"), QStringLiteral("OK"), QStringLiteral("wait"),
                      ConfiguratorProgram::resourceText(35), QStringLiteral("press"), QStringLiteral("OK")}))
        << seen();
    ASSERT_TRUE(configurator.waitForFinished(30000));
    EXPECT_EQ(configurator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(configurator.exitCode(), 0);
}

// A phone that gives its signal as an indicator: the signal is read where its list of
// indicator names puts it.
TEST_F(ConfiguratorOnScreenTest, PhoneGivingItsSignalAsAnIndicatorShowsIt) {
    ASSERT_TRUE(returningUser());
    newCard(false, "kessin-cind");
    launch();
    // The indicator "signal" at 3 of 5: 18 on the signal scale, 59%.
    ASSERT_TRUE(read({QStringLiteral("wait"), ConfiguratorProgram::resourceText(432), QStringLiteral("texts")}, 120))
        << seen();
    EXPECT_TRUE(shows(QStringLiteral("Tessaline"), QStringLiteral("progress bar"), QString(), QStringLiteral("59")))
        << seen();
    EXPECT_FALSE(session.lines.join(QLatin1Char('\n')).contains(ConfiguratorProgram::resourceText(122))) << seen();
    const std::vector<std::string> received = sim->Received();
    EXPECT_EQ(std::count(received.begin(), received.end(), "AT+CIND=?;+CIND?"), 1);
    EXPECT_EQ(std::count(received.begin(), received.end(), "AT+CIND?"), 0);
    ASSERT_TRUE(read({QStringLiteral("choose"), QStringLiteral("Quit")}));
    ASSERT_TRUE(configurator.waitForFinished(10000));
}

TEST_F(ConfiguratorOnScreenTest, AScanAnsweredAtOnceListsItsNetworksAtOnceAndClicksMadeAtOnceAreTaken) {
    using configuratortest::ConfiguratorProgram;
    ASSERT_TRUE(returningUser());
    const auto sent = [this](const std::string& command) {
        const auto lines = sim->Received();
        const auto at = std::find(lines.begin(), lines.end(), command);
        return at == lines.end() ? -1 : int(at - lines.begin());
    };
    const auto count = [this](const std::string& command) {
        const auto lines = sim->Received();
        return std::count(lines.begin(), lines.end(), command);
    };
    // Abroad the popup of reachable networks shows.
    newCard(true);
    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), QStringLiteral("Please enter your SIM PIN:"), QStringLiteral("type"),
                      QStringLiteral("1234"), QStringLiteral("press"), QStringLiteral("OK")},
                     120));
    const QString registered = QStringLiteral("Germany Vodafone * [ID: 26202]");
    ASSERT_TRUE(read({QStringLiteral("enabled"), QStringLiteral("Connect"), QStringLiteral("pick"), registered,
                      ConfiguratorProgram::resourceText(374)},
                     120))
        << seen();
    // The card lists its networks 0.8 s after the query.
    QDeadlineTimer asked(30000);
    const std::string scan = "AT+COPS=3,2;+cops=?";
    while (sent(scan) < 0 && !asked.hasExpired()) QThread::msleep(20);
    const int query = sent(scan);
    ASSERT_GE(query, 0);
    ASSERT_TRUE(sim->WaitForAnswered(size_t(query) + 1, std::chrono::seconds(10)));
    const QString tMobile = QStringLiteral("[") + ConfiguratorProgram::resourceText(389) +
                            QStringLiteral("] Germany T-Mobile(Telekom) * [ID: 26201]");
    // At once: long before the scan's 110-s time-out or the end of the engine's wait, which a
    // listing held back would wait for; a busy machine may take some seconds on the way.
    ASSERT_TRUE(read({QStringLiteral("wait"), tMobile}, 30));
    // The popup opened on the networks: a click on one at once selects it.
    ASSERT_TRUE(read({QStringLiteral("click"), tMobile})) << seen();
    QDeadlineTimer selected(20000);
    while (sim->CurrentOperator() != "26201" && !selected.hasExpired()) QThread::msleep(20);
    ASSERT_EQ(sim->CurrentOperator(), "26201");
    // Connect clicked as soon as it is usable again stores the profile and ends the program.
    ASSERT_TRUE(
        read({QStringLiteral("gone"),
              ConfiguratorProgram::resourceText(371) + QStringLiteral(" 100 ") + ConfiguratorProgram::resourceText(369),
              QStringLiteral("enabled"), QStringLiteral("Connect"), QStringLiteral("click"), QStringLiteral("Connect")},
             60))
        << seen();
    ASSERT_TRUE(configurator.waitForFinished(60000));
    EXPECT_EQ(configurator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(configurator.exitCode(), 0);
    EXPECT_EQ(count("AT+cops=0"), 1);
    EXPECT_EQ(count(scan), 1);
    EXPECT_EQ(count("AT+COPS=1,2,\"26201\";+cops?"), 1);
    setenv("XDG_DATA_HOME", program.data().toUtf8().constData(), 1);
    VTSKLProfilesManager* manager = VTSKLProfilesManager::getInstance();
    VTSKLProfile* stored = manager->open();
    EXPECT_NE(stored, nullptr);
    if (stored) stored->close();
    VTSKLProfilesManager::release(manager);
    unsetenv("XDG_DATA_HOME");
}

TEST_F(ConfiguratorOnScreenTest, ClosingTheMainWindowDuringTheServiceCheckSavesNothingAndWhenIdleSavesBoth) {
    const QString settings = program.specific() + QStringLiteral("/Tessaline.ini");
    const QString connections = program.specific() + QStringLiteral("/VTTSConnectionInfos.res");
    const auto received = [this] { return sim->Received(); };
    const auto count = [&](const std::string& command) {
        const auto lines = received();
        return std::count(lines.begin(), lines.end(), command);
    };
    ASSERT_TRUE(returningUser());
    // The settings a day old, so a write shows in their time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    const auto ageSettings = [&] {
        QFile file(settings);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime);
    };
    const auto closeAndEnd = [this] {
        ASSERT_TRUE(session.close(QStringLiteral("Tessaline")));
        ASSERT_TRUE(configurator.waitForFinished(30000));
        EXPECT_EQ(configurator.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(configurator.exitCode(), 0);
    };

    {
        SCOPED_TRACE("during the network service check");
        ASSERT_TRUE(ageSettings());
        newCard();
        launch();
        ASSERT_TRUE(typePin());
        // The check's first query went out: from now on the card keeps the check waiting.
        QDeadlineTimer deadline(60000);
        while (count("AT+cimi") == 0 && !deadline.hasExpired()) QThread::msleep(20);
        ASSERT_EQ(count("AT+cimi"), 1);
        sim->SetSilent(true);
        closeAndEnd();
        EXPECT_EQ(QFileInfo(settings).lastModified(), old);
        EXPECT_FALSE(QFileInfo::exists(connections));
    }
    {
        // Abroad, the user scans and picks a network, so the SIM has connection information;
        // program time runs ten times faster.
        SCOPED_TRACE("when idle after a network was picked");
        ASSERT_TRUE(ageSettings());
        newCard(true);
        QProcessEnvironment faster;
        faster.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("0.1"));
        launch(faster);
        ASSERT_TRUE(typePin());
        const auto waiting = [](int text, const char* seconds) {
            return ConfiguratorProgram::resourceText(text) + QLatin1Char(' ') + QLatin1String(seconds) +
                   QLatin1Char(' ') + ConfiguratorProgram::resourceText(369);
        };
        const QString registered = QStringLiteral("Germany Vodafone * [ID: 26202]");
        const QString tMobile = QStringLiteral("[") + ConfiguratorProgram::resourceText(389) +
                                QStringLiteral("] Germany T-Mobile(Telekom) * [ID: 26201]");
        // The card answers at once, so the waiting texts show only briefly: the scan opens the
        // popup on its networks, and the selection is over once its waiting text has gone.
        ASSERT_TRUE(read({QStringLiteral("enabled"), QStringLiteral("Connect"), QStringLiteral("pick"), registered,
                          ConfiguratorProgram::resourceText(374), QStringLiteral("wait"), tMobile},
                         120))
            << seen();
        ASSERT_TRUE(read({QStringLiteral("click"), tMobile})) << seen();
        QDeadlineTimer selected(20000);
        while (sim->CurrentOperator() != "26201" && !selected.hasExpired()) QThread::msleep(20);
        ASSERT_TRUE(read({QStringLiteral("gone"), waiting(371, "100")}, 60)) << seen();
        EXPECT_EQ(count("AT+cops=0"), 1);
        EXPECT_EQ(count("AT+COPS=3,2;+cops=?"), 1);
        EXPECT_EQ(count("AT+COPS=1,2,\"26201\";+cops?"), 1);
        EXPECT_EQ(sim->CurrentOperator(), "26201");
        closeAndEnd();
        EXPECT_GT(QFileInfo(settings).lastModified(), old);
        EXPECT_TRUE(ConfiguratorProgram::read(connections).startsWith("ConnectionInfo0="))
            << ConfiguratorProgram::read(connections).toStdString();
    }
}

// The card pulled out while the program is idle or scanning: the user is told within 5 s,
// and no Connect can be pressed.
TEST_F(ConfiguratorOnScreenTest, AModemPulledOutWhileIdleOrScanningIsToldAtOnceAndConnectIsDisabled) {
    const QString gone = configuratortest::ConfiguratorProgram::resourceText(11);
    const auto pullOut = [&] {
        sim->Stop();
        ASSERT_TRUE(read({QStringLiteral("wait"), gone, QStringLiteral("disabled"), QStringLiteral("Connect")}, 5))
            << seen();
        ASSERT_TRUE(read({QStringLiteral("press"), QStringLiteral("OK")}));
        ASSERT_TRUE(configurator.waitForFinished(30000));
        EXPECT_EQ(configurator.exitStatus(), QProcess::NormalExit);
    };
    ASSERT_TRUE(returningUser());
    {
        SCOPED_TRACE("idle");
        launch();
        ASSERT_TRUE(typePin());
        ASSERT_TRUE(read({QStringLiteral("enabled"), QStringLiteral("Connect")}, 120)) << seen();
        pullOut();
    }
    {
        // Abroad, the user starts a scan, which the card takes a minute to answer.
        SCOPED_TRACE("during a scan");
        modemsim::Personality slowScan = cardOf(true, "huawei");
        slowScan.scanDelayMs = 60000;
        useCard(std::move(slowScan));
        launch();
        ASSERT_TRUE(typePin());
        const QString searching = configuratortest::ConfiguratorProgram::resourceText(370) + QStringLiteral(" 300 ") +
                                  configuratortest::ConfiguratorProgram::resourceText(369);
        ASSERT_TRUE(read({QStringLiteral("enabled"), QStringLiteral("Connect"), QStringLiteral("pick"),
                          QStringLiteral("Germany Vodafone * [ID: 26202]"),
                          configuratortest::ConfiguratorProgram::resourceText(374), QStringLiteral("wait"), searching},
                         120))
            << seen();
        pullOut();
    }
}

}  // namespace
