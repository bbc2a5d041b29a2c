// The profile on the configurator's state after the network service check published the
// shipped database's settings of 26202, and its hand-over: to the real configuration tool in
// a temporary bundle, system root and home, and to stand-ins that are missing, fail or hang.
#include "App.h"
#include "CheckBox.h"
#include "Communication.h"
#include "ConfiguratorSettings.h"
#include "Crypt.h"
#include "DialupNetworkGPRS.h"
#include "EditField.h"
#include "Eingabe.h"
#include "GSMNetworks.h"
#include "GSM_QA_PROFILE.h"
#include "GlobalDBProperties.h"
#include "NetworkServiceCheck.h"
#include "PushButton.h"
#include "REALNO.h"
#include "SKLDev.h"
#include "SKLProfile.h"
#include "ScTestRoot.h"
#include "SimulatedCard.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "WindowGSMInfoEingabe.h"
#include "enhexdehex.h"
#include "klConnectionInfo.h"
#include "klConnectionInfoStorage.h"
#include "klPhone.h"

#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace {

using namespace profiletest;
namespace G = GlobalsAndUtils;
namespace fs = std::filesystem;

// Makes two inherited members callable from the tests, so that the fields and the command syntax
// can be checked without starting a tool, as sendProfile would.
class ProfileUnderTest : public SKLProfile {
  public:
    using SKLProfile::FormatScriptSyntax;
    using SKLProfile::loadValues;
};

class SKLProfileTest : public SimulatedCardFixture {
  protected:
    // The base fixture comes first, then the state of a probed card, and last the operator's
    // settings. Tests change single values of this state before they build a profile.
    void SetUp() override {
        SimulatedCardFixture::SetUp();
        // What probing leaves for a Huawei card.
        App::mPhone->sklDev = std::make_shared<SKLDev>();
        App::mPhone->sklDev->DeviceId = 5058;
        App::mPhone->mStrImeiValue = QStringLiteral("351234567890123");
        // Both records must exist before publish26202, which writes through the two pointers.
        G::GQMIN = std::make_shared<GSM_QA_PROFILE>();
        G::GQREQ = std::make_shared<GSM_QA_PROFILE>();
        G::ModemTyp = 1;
        G::GDCONT_CID = QStringLiteral("1");
        G::GDCONT_PDP_Type = QStringLiteral("IP");
        G::GDCONT_PDP_ADDR = QStringLiteral("0.0.0.0");
        G::GDCONT_D_COMP = QStringLiteral("0");
        G::GDCONT_H_COMP = QStringLiteral("0");
        G::Port_activated = QStringLiteral("HUAWEIMobile-Modem");
        G::Modem_Name = QStringLiteral("E220");
        G::Modem_Baud = QStringLiteral("460800");
        G::UebertragungsparameterIndex = 17;
        // The caption feeds two fields of the profile: the part before the bracket becomes the
        // protocols, HSDPA/UMTS/EDGE/GPRS, and the number in the bracket becomes the read speed,
        // 3600.
        G::Anzeige = QStringLiteral("HSDPA/UMTS/EDGE/GPRS (max. 3600 Kbps)");
        G::AT_MI_OT = QStringLiteral("ATE0V1&D2&C1S0=0^SYSCFG=2,2,3FFFFFFF,1,2");
        // Ends in a carriage return of its own, which stays in place when the command goes into
        // GroundInitSequence.
        G::SendeString = QStringLiteral("AT+CSQ\r");
        G::GDIAL = QStringLiteral("*99#");
        publish26202();
    }
    // The profile manager, the environment, the settings and the network group outlive a single
    // test within the process, so whatever a test may have set is undone here, even where it set
    // nothing. The base fixture, set up first, is torn down last.
    void TearDown() override {
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        unsetenv("XDG_DATA_HOME");
        unsetenv("SKL_ALLOW_PTY_MODEM");
        ConfiguratorSettings::reset();
        GSMNetworks::reset();
        SimulatedCardFixture::TearDown();
    }
    // What the service check leaves for a SIM of 26202 with the operator's settings of the
    // operator database published.
    static void publish26202() {
        // The first five digits of the IMSI, 26202, name the home network, and the tests on
        // roaming replace them to move the SIM elsewhere.
        App::mPhone->mStrCimiValue = QStringLiteral("262021234567890");
        G::strOPS_ID = QStringLiteral("26202");
        *G::GQREQ = {true, 3, 4, 3, 9, 18, 0, {}, {}};
        // With this flag off the connect sequence carries an AT+CGQREQ command but no command for
        // the minimum profile.
        G::GQMIN->bUsed = false;
        const auto germany =
            std::make_shared<Country>(276, QStringLiteral("DE"), QStringLiteral("Germany"), 2, QList<qint32>{262});
        // Country code 262 and network code 2 become the operator number 26202: the network code
        // is filled up to two digits.
        GlobalDBProperties::homeOperator =
            std::make_shared<REALNO>(1, 262, 2, QStringLiteral("Vodafone.de"), germany, QString());
        G::OPS_Name = QStringLiteral("Vodafone.de");
        G::GDCONT_APN = QStringLiteral("web.vodafone.de");
        G::DNS1 = QStringLiteral("139.7.30.125");
        G::DNS2.clear();
        // An empty user name reaches the profile as the marker __EMptY__String__, not as an empty
        // field.
        G::GUsername.clear();
        // A distinctive text, so that a later test can search the tool's command line for it.
        G::GPassword = QStringLiteral("vf-secret");
    }
    // A Resources folder of the bundle whose Specific folder holds `tool` as the configuration tool.
    void bundleWithTool(const std::string& tool) {
        // The path inside the bundle at which the profile looks for its tool, below the Resources
        // folder set at the end.
        const std::string folder = resources.path().toStdString() + "/Specific/VTConfigProxyTool.app/Contents/MacOS";
        fs::create_directories(folder);
        // An empty name leaves the folder without a tool, which is the "missing" case. Creating
        // the link throws if one is already there, so a second call in the same test needs the
        // Specific folder removed first.
        if (!tool.empty()) fs::create_symlink(tool, folder + "/VTConfigProxyTool");
        G::Ordner_Resources = rb::ClassicPath::FromPOSIX(resources.path(), true);
    }
    // A stand-in tool of that name: a shell script that records its arguments and input, then runs `rest`.
    std::string standIn(const char* name, const std::string& rest) {
        const std::string path = home.filePath(QString::fromLatin1(name)).toStdString();
        // The arguments are recorded twice: as the shell sees them, and as the system lists them
        // under /proc, where zero bytes part them and are turned into line ends. The cat reads
        // standard input to its end, so `rest` runs only after the caller has closed it.
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" << home.filePath("argv").toStdString()
                            << "'\ntr '\\0' '\\n' < /proc/$$/cmdline > '" << home.filePath("cmdline").toStdString()
                            << "'\ncat > '" << home.filePath("input").toStdString() << "'\n"
                            << rest << "\n";
        // A file written through a stream is not executable, so the right to run it is added here.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // One directory plays the bundle's Resources folder, the other the user's home. GoogleTest
    // destroys the fixture after TearDown, and the directories go with it.
    QTemporaryDir resources;
    QTemporaryDir home;
};

TEST_F(SKLProfileTest, TheFieldsOfAPacketProfile) {
    // The box lets the PIN into the profile. As PinNr is empty, the number kept in PIN_Store is
    // taken, so pinNr becomes 0815.
    Fenster6::Get().Find<rb::CheckBox>(QStringLiteral("CheckBoxAutoPIN"))->SetValue(true);
    G::PinNr.clear();
    G::PIN_Store = QStringLiteral("0815");
    ASSERT_TRUE(DialupNetwork::Make_GPRSsettings());
    ProfileUnderTest p;
    ASSERT_TRUE(p.loadValues());
    // The operator's name travels in hexadecimal. Vodafone.de becomes 566F6461666F6E652E6465, and
    // the profile's name puts it between <hex> and <hexEnd>, so that a reader can find the coded
    // part.
    const QString vodafone = enhexdehex::enhex(GlobalDBProperties::homeOperator->name());
    EXPECT_EQ(p.ProviderName, vodafone);
    EXPECT_EQ(p.ProfileName, QStringLiteral("E220 <hex>") + vodafone + QStringLiteral("<hexEnd> HSDPA/UMTS/EDGE/GPRS"));
    EXPECT_EQ(p.BSDDeviceName, QStringLiteral("HUAWEIMobile-Modem"));
    EXPECT_EQ(p.UserName, QStringLiteral("__EMptY__String__"));
    EXPECT_EQ(p.Password, QStringLiteral("vf-secret"));
    EXPECT_EQ(p.DNSAdresses, QStringLiteral("139.7.30.125,0.0.0.0"));
    EXPECT_EQ(p.DialNumber, QStringLiteral("*99#"));
    EXPECT_EQ(p.ReadSpeed, QStringLiteral("3600"));
    EXPECT_EQ(p.WriteSpeed, QStringLiteral("0"));
    // Each command ends in a backslash and the digits 13, three plain characters, and [SKL] parts
    // one command from the next. The order is the reset, then SendeString, then AT_MI_OT.
    EXPECT_EQ(p.GroundInitSequence,
              QStringLiteral("AT&F\\13[SKL]AT+CSQ\r\\13[SKL]ATE0V1&D2&C1S0=0^SYSCFG=2,2,3FFFFFFF,1,2\\13"));
    // The published request has 9 and 18 as its last two classes, but the command carries 7 and
    // 10, so the values are not passed on as they were published.
    EXPECT_EQ(p.ConnectInitSequence,
              QStringLiteral("AT&F\\13[SKL]AT+CGDCONT=1,\"IP\",\"web.vodafone.de\",\"0.0.0.0\",0,0\\13[SKL]"
                             "AT+CGQREQ=1,3,4,3,7,10\\13"));
    EXPECT_EQ(p.DeviceNumber, 5058);
    EXPECT_TRUE(p.APNCommand.isEmpty());
    EXPECT_EQ(p.OperatorID, QStringLiteral("26202"));
    EXPECT_EQ(p.ManualSelectedNetwork, QStringLiteral("FALSE"));
    EXPECT_EQ(p.pinNr, QStringLiteral("0815"));
    EXPECT_EQ(p.imsinumber, QStringLiteral("262021234567890"));
    EXPECT_EQ(p.imeinumber, QStringLiteral("351234567890123"));
    // The same values in the form handed to the tool: plain text found by field index, with the
    // device number turned into the digits "5058".
    const proxytool::ProfileFields fields = p.serialize();
    EXPECT_EQ(fields[proxytool::ProfileName], p.ProfileName.toStdString());
    EXPECT_EQ(fields[proxytool::Protocol], "HSDPA/UMTS/EDGE/GPRS");
    EXPECT_EQ(fields[proxytool::DeviceNumber], "5058");
    EXPECT_EQ(fields[proxytool::RoamingSituation], p.RoamingSituation.toStdString());
    EXPECT_EQ(fields[proxytool::pinNr], "0815");
    EXPECT_EQ(fields[proxytool::imeinumber], "351234567890123");
}

TEST_F(SKLProfileTest, ProtocolsAndSpeedFollowTheModeAndItsCaption) {
    // A number in the caption gives the speed, as in "UMTS (384)". Without one the mode decides:
    // 17 gives 54, 18 gives the Modem_Baud of SetUp, 460800, and 19 gives nothing. Mode 17 adds
    // GPRS to the protocols if the caption lacks it, and mode 19 gives GPRS even for "EDGE 236".
    struct Case {
        int32_t mode;
        const char* caption;
        const char* protocols;
        const char* speed;
    };
    // clang-format off
    const Case cases[] = {
        {17, "GPRS", "GPRS", "54"}, {17, "UMTS/EDGE", "UMTS/EDGE/GPRS", "54"},
        {18, "HSDPA/UMTS", "HSDPA/UMTS", "460800"}, {18, "UMTS (384)", "UMTS", "384"},
        {19, "GPRS only", "GPRS", ""}, {19, "EDGE 236", "GPRS", "236"},
    };
    // clang-format on
    for (const Case& c : cases) {
        G::UebertragungsparameterIndex = c.mode;
        G::Anzeige = QString::fromLatin1(c.caption);
        ProfileUnderTest p;
        ASSERT_TRUE(p.loadValues());
        EXPECT_EQ(p.getProtocollName(), QString::fromLatin1(c.protocols)) << c.mode << c.caption;
        EXPECT_EQ(p.ReadSpeed, QString::fromLatin1(c.speed)) << c.mode << c.caption;
    }
}

TEST_F(SKLProfileTest, RoamingDataAndTheHomeOperatorAlignedWithTheImsi) {
    // Each step builds a new profile, so that no field is left over from the step before, while
    // the globals carry over from one step to the next.
    ProfileUnderTest withoutRecord;
    ASSERT_TRUE(withoutRecord.loadValues());
    EXPECT_EQ(withoutRecord.RoamingSituation, QStringLiteral("FALSE"));
    EXPECT_EQ(withoutRecord.homeOperatorID, QStringLiteral("26202"));
    EXPECT_EQ(withoutRecord.homeProviderName, withoutRecord.ProviderName);

    // The SIM now belongs to 26201 while the published operator stays 26202. The home number
    // follows the SIM, and the difference shows as roaming.
    App::mPhone->mStrCimiValue = QStringLiteral("262011234567890");
    App::ConnectionInfo = std::make_shared<klConnectionInfo>();
    ProfileUnderTest automatic;
    ASSERT_TRUE(automatic.loadValues());
    EXPECT_EQ(automatic.RoamingSituation, QStringLiteral("TRUE"));
    EXPECT_EQ(automatic.homeOperatorID, QStringLiteral("26201"));
    EXPECT_EQ(automatic.OperatorID, QStringLiteral("26202")) << "no current operator in the record: unchanged";

    // The record's current operator is the network the connection runs on.
    const auto germany = GlobalDBProperties::homeOperator->country();
    // Network code 7 gives 26207. With a current operator in the record, both the number and the
    // name of the provider come from there instead of from the published operator.
    App::ConnectionInfo->currOperator =
        std::make_shared<REALNO>(2, 262, 7, QStringLiteral("o2 - de"), germany, QString());
    ProfileUnderTest onItsNetwork;
    ASSERT_TRUE(onItsNetwork.loadValues());
    EXPECT_EQ(onItsNetwork.OperatorID, QStringLiteral("26207"));
    EXPECT_EQ(onItsNetwork.ProviderName,
              enhexdehex::enhex(App::ConnectionInfo->currOperator->getNameWitnCountryShort()));
    EXPECT_EQ(onItsNetwork.homeOperatorID, QStringLiteral("26201"));

    // A network chosen by hand turns the roaming mark off, although the SIM is still one of 26201
    // and the network 26207.
    G::OPS_Manually = true;
    ProfileUnderTest manual;
    ASSERT_TRUE(manual.loadValues());
    EXPECT_EQ(manual.RoamingSituation, QStringLiteral("FALSE"));
    EXPECT_EQ(manual.ManualSelectedNetwork, QStringLiteral("TRUE"));

    App::mPhone->mStrCimiValue.clear();
    App::ConnectionInfo.reset();
    ProfileUnderTest noImsi;
    ASSERT_TRUE(noImsi.loadValues());
    // Without an IMSI the field is filled with a fixed number instead of being left empty.
    EXPECT_EQ(noImsi.imsinumber, QStringLiteral("12345678901245"));
    EXPECT_TRUE(noImsi.pinNr.isEmpty());
}

TEST_F(SKLProfileTest, ScriptSyntaxAndHexNames) {
    // A command that already begins with AT, in either case, and already has its ending comes back
    // untouched. The next line shows one that lacks both and gets both.
    EXPECT_EQ(ProfileUnderTest::FormatScriptSyntax(QStringLiteral("at+cgatt=1\\13")), QStringLiteral("at+cgatt=1\\13"));
    EXPECT_EQ(ProfileUnderTest::FormatScriptSyntax(QStringLiteral("+CGQREQ=1")), QStringLiteral("AT+CGQREQ=1\\13"));
    EXPECT_EQ(enhexdehex::enhex(QStringLiteral("Net One")), QStringLiteral("4E6574204F6E65"));
    // The text is coded by its UTF-8 bytes, so this one letter gives two pairs of digits.
    EXPECT_EQ(enhexdehex::enhex(QStringLiteral("\u00e9")), QStringLiteral("C3A9"));
    EXPECT_EQ(enhexdehex::enhex(QString()), QString());
}

TEST_F(SKLProfileTest, AfterAProbeAndTheServiceCheckTheRealToolStoresTheDefaultProfileAndTheDialupConfiguration) {
    // The service check follows the probe, over the shipped operator database, and publishes
    // the settings of the card's operator itself.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(SKL_BINARY_DIR "/bundles/SKLConfigurator.app/Contents/Resources/Specific/sklDB.db"),
                    specific.filePath(QStringLiteral("sklDB.db"))))
        << "the operator database is not built";
    GlobalDBProperties::cryptObj = std::make_shared<const Crypt>();
    App::dbInit();
    ASSERT_TRUE(GlobalDBProperties::dbComm);
    App::ConnectionInfos = std::make_shared<klConnectionInfoStorage>();
    GSMNetworks::registerGroup();
    App::mPhone->mStrCimiValue.clear();
    G::strOPS_ID.clear();
    // Wipes what SetUp published by hand. The marker "unset" differs from every result expected
    // below, the empty password among them, so a value the service check fails to write is
    // noticed.
    G::GDCONT_APN = G::DNS1 = G::GPassword = G::OPS_Name = QStringLiteral("unset");
    GlobalDBProperties::homeOperator.reset();

    typePin(QStringLiteral("1234"));
    plugIn(shipped("huawei"));
    // Looks through all that was sent so far for a command with this beginning; rfind from
    // position 0 tests the start of the text alone.
    const auto operatorAsked = [this] {
        return std::any_of(sent.begin(), sent.end(),
                           [](const auto& s) { return s.first.rfind("AT+COPS=3,2;+COPS?", 0) == 0; });
    };
    // The question having been sent is not enough to stop. The run goes on until GetBefehl no
    // longer gives 5 as well, and only then are the published settings read.
    ASSERT_TRUE(run([&] { return operatorAsked() && Communication::GetBefehl() != 5; }));
    ASSERT_FALSE(App::mPhone->mStrImeiValue.isEmpty());
    EXPECT_EQ(G::strOPS_ID, QStringLiteral("26202"));
    EXPECT_EQ(G::GDCONT_APN, QStringLiteral("web.vodafone.de"));
    EXPECT_EQ(G::DNS1, QStringLiteral("139.7.30.125"));
    EXPECT_EQ(G::DNS2, QStringLiteral("139.7.30.126"));
    EXPECT_EQ(G::GPassword, QString());
    EXPECT_EQ(G::OPS_Name, QStringLiteral("Germany Vodafone"));
    ASSERT_TRUE(GlobalDBProperties::homeOperator);
    EXPECT_EQ(App::mPhone->mStrCimiValue, QStringLiteral("262021234567891"));
    ScTestRoot root;
    fs::create_directories(root.path() + "/dev");
    // The device name of the profile leads to the simulator: below the test root, cu. and that
    // name is a link to the simulated card's terminal.
    ASSERT_EQ(symlink(line->card().SlavePath().c_str(), (root.path() + "/dev/cu.HUAWEIMobile-Modem").c_str()), 0);
    setenv("SKL_ALLOW_PTY_MODEM", "1", 1);
    // Sends the user's profile store into the temporary home, away from the data of the account
    // that runs the tests. The tool and the manager that reads the store back must agree on this
    // place.
    setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
    bundleWithTool(VTCONFIGPROXYTOOL);

    SKLProfile profile;
    ASSERT_EQ(profile.sendProfile(), SKLProfile::Outcome::Done) << profile.lastReason().toStdString() << "\n"
                                                                << profile.GroundInitSequence.toStdString();
    EXPECT_TRUE(responder.Messages().isEmpty());
    VTSKLProfile* stored = VTSKLProfilesManager::getInstance()->open();
    ASSERT_NE(stored, nullptr);
    // A sequence that was not stored counts as empty, so the check fails in the ordinary way
    // instead of reading a value that is not there.
    EXPECT_TRUE(stored->getConnectInitString().value_or(QString()).contains(
        QStringLiteral("AT+CGDCONT=1,\"IP\",\"web.vodafone.de\"")));
    // The card's own classes lie within the caps of 26202, which asks for them in full.
    EXPECT_TRUE(stored->getConnectInitString().value_or(QString()).contains(QStringLiteral("AT+CGQREQ=1,2,4,3,5,10")));
    EXPECT_EQ(stored->getIMSINumber(), QStringLiteral("262021234567891"));
    EXPECT_EQ(stored->getIMEINumber(), App::mPhone->mStrImeiValue);
    EXPECT_EQ(stored->getOperatorID(), 26202u);
    EXPECT_EQ(stored->getHomeOperatorID(), 26202u);
    EXPECT_EQ(stored->getDeviceId(), unsigned(App::mPhone->sklDev->DeviceId));
    EXPECT_EQ(stored->getDeviceName(), QStringLiteral("HUAWEIMobile-Modem"));
    EXPECT_EQ(stored->getModemName(), G::Modem_Name);
    EXPECT_EQ(stored->getDNSAddrs(), QStringList({QStringLiteral("139.7.30.125"), QStringLiteral("139.7.30.126")}));
    EXPECT_EQ(stored->getNetwork(), QStringLiteral("Germany Vodafone"));
    // Tells an empty name from a missing one: a missing name would read as "unset" and fail, so
    // the profile must hold the name and hold it empty.
    EXPECT_EQ(stored->getAuthName().value_or(QStringLiteral("unset")), QString());
    EXPECT_EQ(stored->getAuthPasswd(), QString());
    stored->close();

    std::string system;
    // All regular files below the root are joined and searched as one text, so the test does not
    // depend on which file holds the settings. The link to the simulated terminal is no regular
    // file and is skipped; reading it could block.
    for (const auto& entry : fs::recursive_directory_iterator(root.path()))
        if (entry.is_regular_file()) system += fileContent(entry.path().string());
    EXPECT_NE(system.find("web.vodafone.de"), std::string::npos);
    EXPECT_NE(system.find("HUAWEIMobile-Modem"), std::string::npos);
}

TEST_F(SKLProfileTest, TheToolGetsItsFieldsOnStandardInputAndNoSecretInItsArguments) {
    Fenster6::Get().Find<rb::CheckBox>(QStringLiteral("CheckBoxAutoPIN"))->SetValue(true);
    G::PinNr = QStringLiteral("4711");
    bundleWithTool(standIn("succeeding", "exit 0"));
    SKLProfile profile;
    ASSERT_EQ(profile.sendProfile(), SKLProfile::Outcome::Done);
    // The first line is the script's own path as it was started, that is the link in the bundle,
    // followed by the two arguments.
    EXPECT_EQ(fileContent(home.filePath("argv").toStdString()),
              SKLProfile::toolPath().toStdString() + "\nsendProfile\n-\n");
    const std::string expected = proxytool::joinFields(profile.serialize());
    EXPECT_EQ(fileContent(home.filePath("input").toStdString()), expected);
    // The PIN must stand as a whole field between two zero bytes. The octal escape takes three
    // digits at most, so the literal is a zero byte, 4711 and a zero byte, and the length 6 has to
    // be given because a zero byte would otherwise end the text.
    EXPECT_NE(expected.find(std::string("\0004711\0", 6)), std::string::npos);
    EXPECT_NE(expected.find("vf-secret"), std::string::npos);
    const std::string cmdline = fileContent(home.filePath("cmdline").toStdString());
    // Shows that the command line was recorded at all; with an empty record the two searches after
    // it would pass for nothing.
    EXPECT_NE(cmdline.find("sendProfile"), std::string::npos);
    EXPECT_EQ(cmdline.find("4711"), std::string::npos);
    EXPECT_EQ(cmdline.find("vf-secret"), std::string::npos);
}

// The user reads what failed in the system's words, never the tool's own line.
TEST_F(SKLProfileTest, AMissingFailingOrSlowToolIsARefusalShownToTheUser) {
    struct Case {
        const char* what;
        std::string tool;
        int reason;
    };
    std::ofstream(resources.filePath("Configurator.settings").toStdString()) << "ProfileToolSeconds=1\n";
    // A tool that is there but cannot be run: its start fails in the started process.
    const auto notExecutable = [this] {
        const std::string path = standIn("unrunnable", "exit 0");
        // Written as a good script first, then stripped of the right to run.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        return path;
    };
    ConfiguratorSettings::load(rb::ClassicPath::FromPOSIX(resources.path(), true));
    // Writes two lines to standard error and ends with the given code. The second line names a
    // field, which the user's message must not repeat.
    const auto failing = [this](const char* name, int code) {
        return standIn(name,
                       "echo 'a library speaks' >&2; echo 'VTConfigProxyTool: field BSDDeviceName refused' >&2; "
                       "exit " +
                           std::to_string(code));
    };
    // Exit codes 1, 2 and 3 have reasons of their own, 1031 to 1033. Any other code and an end by
    // signal share 1036, a tool that cannot be started gives 1034, and one that overruns its time
    // gives 1035. The slow script uses exec, so that the sleep takes the place of the shell and is
    // no second process.
    const Case cases[] = {
        {"missing", "", 1034},
        {"not executable", notExecutable(), 1034},
        {"refusing a field", failing("refusing", 1), 1031},
        {"failing the system part", failing("system", 2), 1032},
        {"failing the store", failing("store", 3), 1033},
        {"failing otherwise", failing("other", 9), 1036},
        {"crashing", standIn("crashing", "kill -SEGV $$"), 1036},
        {"slow", standIn("slow", "exec sleep 30"), 1035},
    };
    for (const Case& c : cases) {
        fs::remove_all(resources.path().toStdString() + "/Specific");
        bundleWithTool(c.tool);
        // The messages add up over the cases, so the count beforehand shows that each refusal
        // brings exactly one more.
        const qsizetype shown = responder.Messages().size();
        SKLProfile profile;
        EXPECT_EQ(profile.sendProfile(), SKLProfile::Outcome::Refused) << c.what;
        // An empty text for a reason would let the comparison below pass although the user learns
        // nothing.
        EXPECT_FALSE(text(c.reason).isEmpty()) << c.what;
        EXPECT_EQ(profile.lastReason(), text(1014) + QLatin1Char(' ') + text(c.reason)) << c.what;
        ASSERT_EQ(responder.Messages().size(), shown + 1) << c.what;
        EXPECT_EQ(responder.Messages().back(), profile.lastReason());
        EXPECT_FALSE(profile.lastReason().contains(QStringLiteral("BSDDeviceName"))) << c.what;
    }
}

TEST_F(SKLProfileTest, AnUnsoundAccessPointNameIsNotHandedOver) {
    bundleWithTool(standIn("succeeding", "exit 0"));
    // The quotation mark in the name would close the quoted argument of AT+CGDCONT early, and what
    // follows the semicolon would reach the modem as a command of its own.
    G::GDCONT_APN = QStringLiteral("web\";+CFUN=0;\"");
    SKLProfile profile;
    EXPECT_EQ(profile.sendProfile(), SKLProfile::Outcome::Refused);
    EXPECT_EQ(profile.lastReason(), text(1013));
    EXPECT_FALSE(QFile::exists(home.filePath("argv")));
}

TEST_F(SKLProfileTest, ACircuitSwitchedProfileTakesTheDialDataOrIsCancelledWithThem) {
    G::UebertragungsparameterIndex = 2;
    G::Anzeige = QStringLiteral("Analog (V.34 2+2)");
    // With no number at hand, the dial data have to come from the dialog.
    G::DialNr.clear();
    bundleWithTool(standIn("succeeding", "exit 0"));
    // The dialog is closed without an entry. That counts as Cancelled, a different outcome from a
    // refusal.
    responder.OnModal([](rb::Window& w) {
        w.close();
        QCoreApplication::processEvents();
    });
    SKLProfile cancelled;
    EXPECT_EQ(cancelled.sendProfile(), SKLProfile::Outcome::Cancelled);
    EXPECT_FALSE(QFile::exists(home.filePath("input")));

    responder.OnModal([](rb::Window& w) {
        // The cast is unchecked, so the handler relies on this dialog being the modal window that
        // sendProfile opens.
        auto& dialog = static_cast<WindowGSMInfoEingabe&>(w);
        dialog.EditFieldPhoneNumber->SetText(QStringLiteral("0800123456"));
        dialog.EditFieldUserName->SetText(QStringLiteral("csd-user"));
        dialog.EditFieldPassword->SetText(QStringLiteral("csd-pass"));
        dialog.PushButtonContinue->Push();
    });
    SKLProfile dialled;
    ASSERT_EQ(dialled.sendProfile(), SKLProfile::Outcome::Done);
    EXPECT_EQ(dialled.DialNumber, QStringLiteral("0800123456"));
    EXPECT_EQ(dialled.UserName, QStringLiteral("csd-user"));
    EXPECT_EQ(dialled.Password, QStringLiteral("csd-pass"));
    EXPECT_EQ(dialled.DNSAdresses, QStringLiteral("0.0.0.0,0.0.0.0"));
    // Here the whole caption is the protocol, brackets included, and the speed is the 34 out of
    // "V.34 2+2".
    EXPECT_EQ(dialled.getProtocollName(), QStringLiteral("Analog (V.34 2+2)"));
    EXPECT_EQ(dialled.ReadSpeed, QStringLiteral("34"));
    // The cancelled attempt left no such file, so this one comes from the second hand-over.
    EXPECT_TRUE(QFile::exists(home.filePath("input")));
}

}  // namespace
