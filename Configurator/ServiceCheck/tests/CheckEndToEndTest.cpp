// The configurator program on a copy of its bundle, with automatic quit after the
// initialisation, checking the network service of simulated cards: at home, roaming, a
// card that names its operator, one without service, one on a network the operator
// database does not know, and the band choice at launch.
#include "../../tests/ConfiguratorProgram.h"
#include "ModemSimulator.h"
#include "NamedCases.h"
#include "Personality.h"

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

namespace {

using namedcases::PrintTo;

using Commands = std::vector<std::string>;

using configuratortest::ConfiguratorProgram;
const auto resourceText = ConfiguratorProgram::resourceText;

class CheckEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(program.prepare());
        // Quit once the initialisation has ended.
        changeSettings("Autoclose=0", "Autoclose=1");
        // A returning user: the language was chosen before.
        QByteArray text = configuratortest::ConfiguratorProgram::read(settingsFile());
        if (!text.contains("Language=")) changeSettings("Autoclose=1", "Autoclose=1\nLanguage=2");
    }
    QString settingsFile() const { return program.specific() + QStringLiteral("/HSCSD Info.txt"); }
    // Replaces a line of the settings file "HSCSD Info.txt".
    void changeSettings(const char* from, const char* to) {
        QByteArray text = configuratortest::ConfiguratorProgram::read(settingsFile());
        text.replace(from, to);
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Runs the program to its end against a simulator of that personality. At real speed: each
    // command once holds only while the card answers within the command's time-out, and a tenth
    // of it is less than a busy machine may take.
    int run(const char* personality, const QString& script = {}, const QStringList& arguments = {}) {
        sim = std::make_unique<modemsim::ModemSimulator>(
            modemsim::Personality::Load(modemsim::Personality::Find(personality)));
        sim->Start();
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("1"));
        if (!modalInput.isEmpty()) extra.insert(QStringLiteral("SKL_MODAL_INPUT"), modalInput);
        if (!script.isEmpty()) extra.insert(QStringLiteral("SKL_MODAL_SCRIPT"), script);
        const int code = program.run(QString::fromStdString(sim->SlavePath()) + QStringLiteral("=HUAWEIMobile-Modem"),
                                     extra, false, arguments);
        lines = program.logLines();
        return code;
    }
    size_t count(const std::string& command) const {
        const Commands all = sim->Received();
        return static_cast<size_t>(std::count(all.begin(), all.end(), command));
    }
    // The commands from the IMSI query on.
    Commands fromImsiQuery() const {
        const Commands all = sim->Received();
        const auto first = std::find(all.begin(), all.end(), std::string("AT+cimi"));
        return Commands(first, all.end());
    }
    // The mode's init command as the PIN step sent it, before the signal query: the end of
    // the initialisation sends it again.
    std::string initCommand() const {
        const Commands all = sim->Received();
        const auto signal = std::find(all.begin(), all.end(), std::string("AT+CSQ"));
        return signal == all.begin() || signal == all.end() ? std::string() : *std::prev(signal);
    }
    bool logged(const QString& line) const { return lines.contains(line); }
    std::string trace() const {
        std::string sent;
        for (const std::string& command : sim->Received()) sent += command + "; ";
        return "sent: " + sent + '\n' + (lines.join('\n') + '\n').toStdString() + program.output().toStdString();
    }

    configuratortest::ConfiguratorProgram program;
    // What a person types into a window shown modally (the PIN of a phone that asks for it).
    QString modalInput;
    std::unique_ptr<modemsim::ModemSimulator> sim;
    QStringList lines;
};

TEST_F(CheckEndToEndTest, CardAtHomeGetsItsOperatorsLowestPriorityRecordAtRealSpeed) {
    ASSERT_EQ(run("huawei-card"), 0) << trace();
    EXPECT_EQ(fromImsiQuery(), (Commands{"AT+cimi", "AT+COPS=3,2;+COPS?;+creg?;+cimi", initCommand()})) << trace();
    EXPECT_TRUE(logged(QStringLiteral("operator: 26201"))) << trace();
    EXPECT_TRUE(logged(QStringLiteral("settings: Germany T-Mobile(Telekom)"))) << trace();
    EXPECT_TRUE(logged(QStringLiteral("apn: internet.t-d1.de"))) << trace();
    EXPECT_TRUE(logged(QStringLiteral("password: set"))) << trace();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("t-d1\n")));
}

TEST_F(CheckEndToEndTest, RoamingCardGetsTheRecordOfItsSimsHomeOperator) {
    ASSERT_EQ(run("roamcrest-roaming"), 0) << trace();
    EXPECT_EQ(count("AT+cimi"), 1u) << trace();
    EXPECT_EQ(count("AT_OSBM?;+COPS=3,2;+COPS?;+creg?;+cimi"), 1u) << trace();
    EXPECT_TRUE(logged(QStringLiteral("operator: 23201"))) << trace();
    EXPECT_TRUE(logged(QStringLiteral("apn: a1.net"))) << trace();
    EXPECT_TRUE(logged(QStringLiteral("user: ppp@a1plus.at"))) << trace();
}

TEST_F(CheckEndToEndTest, CardNamingItsOperatorIsTakenAsItsNumber) {
    ASSERT_EQ(run("novatel-o2"), 0) << trace();
    EXPECT_EQ(fromImsiQuery(), (Commands{"AT+cimi", "AT+COPS=3,2;+COPS?", initCommand()})) << trace();
    EXPECT_TRUE(logged(QStringLiteral("operator: 26207"))) << trace();
    EXPECT_TRUE(logged(QStringLiteral("apn: pinternet.interkom.de"))) << trace();
}

// Phones asked only "AT+COPS?" answer with the network's name: the operator comes from
// the network's number, asked once, or from the SIM's IMSI.
struct PhoneNamingItsNetwork {
    const char* name;
    const char* personality;
    Commands commands;  // from the IMSI query on, before the init command
    const char* operatorId;
    const char* apn;
};

class PhoneNamingItsNetworkTest : public CheckEndToEndTest,
                                  public ::testing::WithParamInterface<PhoneNamingItsNetwork> {};

TEST_P(PhoneNamingItsNetworkTest, GetsTheOperatorOfItsSim) {
    const PhoneNamingItsNetwork& c = GetParam();
    modalInput = QStringLiteral("1234");
    ASSERT_EQ(run(c.personality), 0) << trace();
    Commands expected = c.commands;
    expected.push_back(initCommand());
    EXPECT_EQ(fromImsiQuery(), expected) << trace();
    EXPECT_TRUE(logged(QStringLiteral("operator: ") + QLatin1String(c.operatorId))) << trace();
    EXPECT_TRUE(logged(QStringLiteral("apn: ") + QLatin1String(c.apn))) << trace();
    EXPECT_FALSE(logged(QStringLiteral("window: ManualNetworkSelectionWindow"))) << trace();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("dialog: "))) << trace();
    for (const int told : {44, 45}) EXPECT_FALSE(logged(QStringLiteral("message: ") + resourceText(told))) << trace();
}

INSTANTIATE_TEST_SUITE_P(
    CheckEndToEndTest, PhoneNamingItsNetworkTest,
    ::testing::Values(
        PhoneNamingItsNetwork{
            "Nokia", "nokia", {"AT+cimi", "AT+COPS?", "AT+COPS=3,2;+COPS?"}, "26202", "web.vodafone.de"},
        // The LG U8290 is not asked for the network's number.
        PhoneNamingItsNetwork{"LG_U8290", "qualcomm-u8290", {"AT+cimi", "AT+COPS?"}, "26201", "internet.t-d1.de"}),
    namedcases::byName);

TEST_F(CheckEndToEndTest, NoSimIsToldAsSuch) {
    ASSERT_EQ(run("huawei-nosim"), 0) << trace();
    EXPECT_EQ(lines.count(QStringLiteral("message: ") + resourceText(57)), 1) << trace();
    EXPECT_EQ(lines.count(QStringLiteral("message: ") + resourceText(35)), 1) << trace();
    EXPECT_FALSE(logged(QStringLiteral("message: ") + resourceText(64))) << trace();
    EXPECT_EQ(count("AT+cimi"), 0u) << trace();
}

TEST_F(CheckEndToEndTest, NetworkMissingFromTheDatabaseAsksTheUser) {
    ASSERT_EQ(run("huawei-unknown-network", QStringLiteral("dialog: Quit")), 0) << trace();
    const QString prompt = QStringLiteral("dialog: ") + resourceText(45) + QStringLiteral("\\n") + resourceText(1010);
    EXPECT_EQ(lines.count(prompt), 1) << trace();
    EXPECT_TRUE(logged(QStringLiteral("pushed: Quit"))) << trace();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("apn: "))) << trace();
}

TEST_F(CheckEndToEndTest, CardWithSignalButNoServiceAsksForTheBandAndQuits) {
    ASSERT_EQ(run("roamcrest-noservice", QStringLiteral("window FensterRCBand: push ButtonRC9001800")), 0) << trace();
    EXPECT_TRUE(logged(QStringLiteral("window: FensterRCBand"))) << trace();
    EXPECT_EQ(count("AT_OSBM=4"), 1u) << trace();
    EXPECT_EQ(lines.count(QStringLiteral("message: ") + resourceText(162)), 1) << trace();
}

// The Command key held at launch: the band window at the card's band report.
TEST_F(CheckEndToEndTest, BandChosenAtLaunchAsTheCardReportsItGoesOn) {
    ASSERT_EQ(run("roamcrest-roaming", QStringLiteral("window FensterRCBand: push ButtonRC1900900"),
                  {QStringLiteral("--command-key")}),
              0)
        << trace();
    EXPECT_EQ(lines.count(QStringLiteral("window: FensterRCBand")), 1) << trace();
    EXPECT_EQ(count("AT_OSBM=5"), 1u) << trace();
    // The operator query goes again after the band command.
    EXPECT_EQ(count("AT_OSBM?;+COPS=3,2;+COPS?;+creg?;+cimi"), 2u) << trace();
    EXPECT_FALSE(logged(QStringLiteral("message: ") + resourceText(162))) << trace();
    EXPECT_TRUE(logged(QStringLiteral("apn: a1.net"))) << trace();
}

TEST_F(CheckEndToEndTest, OtherBandChosenAtLaunchQuits) {
    ASSERT_EQ(run("roamcrest-roaming", QStringLiteral("window FensterRCBand: push ButtonRC9001800"),
                  {QStringLiteral("--command-key")}),
              0)
        << trace();
    EXPECT_EQ(count("AT_OSBM=4"), 1u) << trace();
    EXPECT_EQ(lines.count(QStringLiteral("message: ") + resourceText(162)), 1) << trace();
    EXPECT_FALSE(logged(QStringLiteral("apn: a1.net"))) << trace();
}

TEST_F(CheckEndToEndTest, StoredManualChoiceIsRestoredWithoutAWindow) {
    // Telekom's record 351 chosen by hand in an earlier run.
    changeSettings("OPS_Manually=0", "OPS_Manually=1");
    changeSettings("OPS_ID=\n", "OPS_ID=1,26201,138,real,351,gprs\n");
    ASSERT_EQ(run("huawei-card"), 0) << trace();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("window: "))) << trace();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("dialog: "))) << trace();
    EXPECT_TRUE(logged(QStringLiteral("operator: 26201"))) << trace();
    EXPECT_TRUE(
        logged(QStringLiteral("settings: [") + resourceText(177) + QStringLiteral("] Germany T-Mobile(Telekom)")))
        << trace();
    EXPECT_TRUE(logged(QStringLiteral("apn: internet.t-d1.de"))) << trace();
}

TEST_F(CheckEndToEndTest, NetworkMissingFromTheDatabaseIsChosenByHandAndKept) {
    // Autoclose off: the script's Quit ends the run once the choice is applied.
    changeSettings("Autoclose=1", "Autoclose=0");
    ASSERT_EQ(
        run("huawei-unknown-network",
            QStringLiteral("dialog: OK | window ManualNetworkSelectionWindow: pick countryListBox Germany, "
                           "pick networkOperatorsListBox E-Plus, pick configsListBox #0, push OKPushButton | quit")),
        0)
        << trace();
    EXPECT_EQ(lines.count(QStringLiteral("window: ManualNetworkSelectionWindow")), 1) << trace();
    EXPECT_TRUE(logged(QStringLiteral("apn: internet.eplus.de"))) << trace();
    const QByteArray written = configuratortest::ConfiguratorProgram::read(settingsFile());
    const QList<QByteArray> ini = written.split('\n');
    EXPECT_TRUE(ini.contains("OPS_Manually=1")) << trace();
    bool stored = false;
    for (const QByteArray& line : ini) stored = stored || line.startsWith("OPS_ID=1,26203,");
    EXPECT_TRUE(stored) << written.toStdString();

    // The next start restores the choice without a window or a question.
    changeSettings("Autoclose=0", "Autoclose=1");
    QFile::remove(program.log());
    ASSERT_EQ(run("huawei-unknown-network"), 0) << trace();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("window: "))) << trace();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("dialog: "))) << trace();
    EXPECT_TRUE(logged(QStringLiteral("apn: internet.eplus.de"))) << trace();
}

}  // namespace
