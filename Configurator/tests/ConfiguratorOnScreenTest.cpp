// The real program over the modem simulator at real speed, on an X server of its own
// (Xvfb) with a session bus of its own, read and worked through the accessibility bus as a
// person with a screen reader would.
#include "ConfiguratorProgram.h"
#include "Crypt.h"
#include "DBCommunicator.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "ModemSimulator.h"
#include "Personality.h"
#include "ScreenSession.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "differFunktions.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

class ConfiguratorOnScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(program.prepare());
        ASSERT_TRUE(session.start(program.folder()));
        newCard();
    }

    // The simulated card, with its SIM locked by its PIN; abroad, an Austrian SIM roams on
    // the German networks.
    void newCard(bool abroad = false) {
        if (sim) sim->Stop();
        modemsim::Personality card = modemsim::Personality::Load(modemsim::Personality::Find("huawei"));
        if (abroad) {
            card.imsi = "232011234567890";
            card.creg = "0,5";
        }
        sim = std::make_unique<modemsim::ModemSimulator>(std::move(card));
        sim->Start();
    }

    // Starts the program on the screen and the simulated card, with the further settings.
    void launch(const QProcessEnvironment& extra = {}) {
        const QProcessEnvironment env =
            configuratortest::onScreenEnvironment(program, session, sim->SlavePath(), extra);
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

TEST_F(ConfiguratorOnScreenTest, TheUserTypesThePinSeesTheOperatorAndConnectsWhichStoresTheProfile) {
    ASSERT_TRUE(returningUser());
    const DatabaseChoice expected = defaultChoice(program.specific(), QStringLiteral("26202"));
    ASSERT_FALSE(expected.name.isEmpty());
    ASSERT_FALSE(expected.apn.isEmpty());

    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), QStringLiteral("Please enter your SIM PIN:"), QStringLiteral("type"),
                      QStringLiteral("1234"), QStringLiteral("press"), QStringLiteral("OK")},
                     120));
    // Probing and the service check end with the operator's settings named and Connect usable.
    ASSERT_TRUE(read({QStringLiteral("wait"), expected.name, QStringLiteral("enabled"), QStringLiteral("Connect"),
                      QStringLiteral("texts")},
                     120))
        << seen();
    EXPECT_TRUE(shows(QStringLiteral("Tessaline"), QStringLiteral("label"), expected.name)) << seen();

    ASSERT_TRUE(read({QStringLiteral("press"), QStringLiteral("Connect")}));
    ASSERT_TRUE(configurator.waitForFinished(60000));
    EXPECT_EQ(configurator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(configurator.exitCode(), 0);

    // The client framework's store in the user's data folder holds the handed-over profile.
    setenv("XDG_DATA_HOME", program.data().toUtf8().constData(), 1);
    VTSKLProfilesManager* manager = VTSKLProfilesManager::getInstance();
    VTSKLProfile* stored = manager->open();
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->getConnectInitString().value_or(QString()).contains(expected.apn))
        << stored->getConnectInitString().value_or(QString()).toStdString();
    EXPECT_EQ(stored->getIMSINumber(), QStringLiteral("262021234567891"));
    EXPECT_EQ(stored->getIMEINumber(), QStringLiteral("353456789012348"));
    stored->close();
    VTSKLProfilesManager::release(manager);
    unsetenv("XDG_DATA_HOME");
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
    QElapsedTimer sinceReply;
    sinceReply.start();
    const QString tMobile = QStringLiteral("[") + ConfiguratorProgram::resourceText(389) +
                            QStringLiteral("] Germany T-Mobile(Telekom) * [ID: 26201]");
    ASSERT_TRUE(read({QStringLiteral("wait"), tMobile}, 5));
    EXPECT_LT(sinceReply.elapsed(), 5000);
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
    using configuratortest::ConfiguratorProgram;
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
    const auto typePin = [this] {
        return read({QStringLiteral("wait"), QStringLiteral("Please enter your SIM PIN:"), QStringLiteral("type"),
                     QStringLiteral("1234"), QStringLiteral("press"), QStringLiteral("OK")},
                    120);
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

}  // namespace
