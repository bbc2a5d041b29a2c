// The real tool in a temporary system root and home: what it writes, what it refuses, and
// Debian's chat dialling the simulated card with the chat file it wrote.
#include "DeviceNodes.h"
#include "DialupConfiguration.h"
#include "ModemScripts.h"
#include "ModemSimulator.h"
#include "Preferences.h"
#include "SCSchemaDefinitions.h"
#include "ScTestRoot.h"
#include "ToolFixture.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace proxytool {
namespace {

namespace fs = std::filesystem;

// Every file under `folder`, with its content.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
    // The iterator would throw on a missing folder, so that case gives an empty map. The keys are
    // full paths in sorted order.
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = fileContent(entry.path().string());
    return files;
}

// Each test runs the real tool against a temporary system root and home, with the simulated card
// linked as the port that soundFields() names. The tool inherits the environment set here, so it
// and the test's own profile manager work on the same store.
class ProxyToolProgram : public testing::Test {
  protected:
    void SetUp() override {
        sim_.Start();
        fs::create_directories(root_.path() + "/dev");
        // The simulator must be running before its slave path can be linked.
        ASSERT_EQ(symlink(sim_.SlavePath().c_str(), (root_.path() + "/dev/cu.HUAWEIMobile-Modem").c_str()), 0);
        setenv("SKL_ALLOW_PTY_MODEM", "1", 1);
        setenv("XDG_DATA_HOME", home_.path().toUtf8().constData(), 1);
        // A privileged run would ask for a password: here it is recorded instead.
        pkexecRecord_ = home_.filePath("pkexec-called").toStdString();
        const std::string pkexec = home_.filePath("pkexec").toStdString();
        // The script writes its arguments as the first line of the record and appends its standard
        // input after it. It ends with 0, so the tool takes the privileged run as successful.
        std::ofstream(pkexec) << "#!/bin/sh\necho \"$@\" > '" << pkexecRecord_ << "'\ncat >> '" << pkexecRecord_
                              << "'\nexit 0\n";
        // The stream makes a file without execute permission, and the tool could not start it as
        // it is.
        fs::permissions(pkexec, fs::perms::owner_all);
        setenv("SKL_PKEXEC", pkexec.c_str(), 1);
    }
    void TearDown() override {
        // The manager is shared within the process. It is released before home_ goes away, so that
        // the next test does not work on this test's store.
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        for (const char* name : {"SKL_ALLOW_PTY_MODEM", "XDG_DATA_HOME", "SKL_PKEXEC"}) unsetenv(name);
    }
    // The paths are joined in with the contents, so a secret used in a file name would be found
    // too.
    std::string systemFiles() const {
        std::string all;
        for (const auto& [path, content] : filesUnder(root_.path())) all += path + "\n" + content;
        return all;
    }

    ScTestRoot root_;
    QTemporaryDir home_;
    modemsim::ModemSimulator sim_{modemsim::Personality::Load(modemsim::Personality::Find("huawei"))};
    std::string pkexecRecord_;
};

TEST_F(ProxyToolProgram, ASoundProfileBecomesTheDefaultAndTheSystemsDialupConfiguration) {
    const ProfileFields fields = soundFields();
    const ToolRun run = runTool(joinFields(fields));
    ASSERT_EQ(run.exitCode, 0) << run.errorText;
    EXPECT_FALSE(fs::exists(pkexecRecord_)) << "the caller's own system root needs no password";

    // Opened without a name, which gives the default profile, the one the tool has to have set.
    VTSKLProfile* p = VTSKLProfilesManager::getInstance()->open();
    ASSERT_NE(p, nullptr);
    // The name is put together from the port, the IMSI and the protocol, with each slash of
    // HSDPA/UMTS/EDGE/GPRS turned into an underscore.
    EXPECT_EQ(p->getProfileName(), QString("_HUAWEIMobile-Modem_262011234567890_HSDPA_UMTS_EDGE_GPRS"));
    // Both provider names arrive as hex digits, 54656C656B6F6D, and are stored decoded.
    EXPECT_EQ(p->getNetwork(), QString("Telekom"));
    EXPECT_EQ(p->getHomeProviderName(), QString("Telekom"));
    // The profile's device name is the port from BSDDeviceName; the field called DeviceName ends
    // up as the modem name.
    EXPECT_EQ(p->getDeviceName(), QString("HUAWEIMobile-Modem"));
    EXPECT_EQ(p->getModemName(), QString("E220"));
    EXPECT_EQ(p->getAuthName(), QString("tm-user"));
    EXPECT_EQ(p->getAuthPasswd(), QString("tm-secret"));
    EXPECT_EQ(p->getDNSAddrs(), QStringList({"10.74.210.210", "0.0.0.0"}));
    EXPECT_EQ(p->getDialNumber(), QString("*99#"));
    EXPECT_EQ(p->getMaxDownSpeed(), 7200u);
    // The init sequences are stored as sent, with their \13 and [SKL] marks. They are decoded for
    // the chat file, not for the profile.
    EXPECT_EQ(p->getCoreInitString(), QString::fromStdString(fields[GroundInitSequence]));
    EXPECT_EQ(p->getConnectInitString(), QString::fromStdString(fields[ConnectInitSequence]));
    EXPECT_EQ(p->getDeviceId(), 5058u);
    EXPECT_EQ(p->getOperatorID(), 26201u);
    EXPECT_FALSE(p->getRoamingSituation());
    EXPECT_TRUE(p->getManualSelectedNetwork());
    EXPECT_EQ(p->getPinNumber(), QString("0815"));
    EXPECT_EQ(p->getIMSINumber(), QString("262011234567890"));
    EXPECT_EQ(p->getIMEINumber(), QString("351234567890123"));
    p->close();

    const DialupFiles files = dialupFilesFor("HUAWEIMobile-Modem");
    EXPECT_EQ(fileContent(files.chatPath), chatScript(fields));
    const std::string peer = fileContent(files.peerPath);
    // The line ends on both sides make sure that the port path stands on a line of its own in the
    // peer file.
    EXPECT_NE(peer.find("\n" + root_.path() + "/dev/cu.HUAWEIMobile-Modem\n"), std::string::npos) << peer;
    EXPECT_NE(peer.find(" -v -f '" + files.chatPath + "'"), std::string::npos) << peer;

    sc::Preferences prefs("reader");
    // From the current set the path leads to its service order, and from the identifier listed
    // there to the service itself. A service missing from the order would not be part of the set,
    // even if it were stored.
    const std::string set = prefs.getValue(sc::kSCPrefCurrentSet)->stringValue();
    const fnd::PlistValue* order = prefs.pathGetValue(set + "/Network/Global/IPv4")->find("ServiceOrder");
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->arrayValue().size(), 1u);
    const fnd::PlistValue* service = prefs.pathGetValue("/NetworkServices/" + order->arrayValue()[0].stringValue());
    ASSERT_NE(service, nullptr);
    EXPECT_FALSE(service->contains(sc::kSCResvInactive));
    EXPECT_EQ(service->find("Interface")->find("DeviceName")->stringValue(), "HUAWEIMobile-Modem");
    EXPECT_EQ(service->find("UserDefinedName")->stringValue(), "E220");
    EXPECT_EQ(service->find("PPP")->find("CommRemoteAddress")->stringValue(), "*99#");
    EXPECT_EQ(service->find("Modem")->find("ConnectionScript")->stringValue(), files.chatPath);
    EXPECT_EQ(*service->find("DNS")->find("ServerAddresses"), fnd::PlistValue::stringArray({"10.74.210.210"}));

    // User name, password and PIN belong in the profile under the user's home; nothing under the
    // system root may hold them.
    const std::string written = systemFiles();
    for (const char* secret : {"tm-secret", "tm-user", "0815"})
        EXPECT_EQ(written.find(secret), std::string::npos) << secret;

    // Sent again: the same service takes the values.
    ASSERT_EQ(runTool(joinFields(fields)).exitCode, 0);
    // A new object is needed to see the second run, since the tool changed the preferences in
    // another process after the first one had read them. One entry means the service was updated
    // and not added again.
    sc::Preferences again("reader");
    EXPECT_EQ(again.getValue(sc::kSCPrefNetworkServices)->dictValue().size(), 1u);
}

// The names the port list gives: a phone on the CDC-ACM driver, interface names with blanks,
// and what a device's own strings may hold. Each reaches the card, through its link or the
// port list, and the files named after it are plain files in their folders.
TEST_F(ProxyToolProgram, EveryNameThePortListGivesIsStoredAndItsFilesAreSafe) {
    struct Case {
        std::string name;
        bool linked;  // by the udev rule; otherwise found in the port list
    };
    // The names bring in a colon, blanks, both kinds of quotes, a dollar sign, a leading dash, two
    // dots and bytes outside ASCII. The last literal is split because the hex escape would
    // otherwise take in the "de" of "dem" as further digits.
    const Case cases[] = {{"usbmodem1-3:1", false},
                          {"RC HSDPA MODEM", false},
                          {"RC HSDPA MODEM", true},
                          {"Serial ConverterA", false},
                          {"Modem 'A' \"B\" $x", false},
                          {"-x", true},
                          {"v1..2", false},
                          {"M\xC3\xB6"
                           "dem",
                           false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.linked ? " (linked)" : " (listed)"));
        // A linked port is found by its link under the system root, a listed one through an entry
        // of the form path=name.
        if (c.linked)
            ASSERT_EQ(symlink(sim_.SlavePath().c_str(), sc::portLinkPath(c.name).c_str()), 0);
        else
            setenv("SKL_EXTRA_SERIAL_PORTS", (sim_.SlavePath() + "=" + c.name).c_str(), 1);
        ProfileFields fields = soundFields();
        fields[BSDDeviceName] = c.name;
        const ToolRun run = runTool(joinFields(fields));
        // Both ways of offering the port are undone before the first assertion on the run, so
        // neither a failure nor the next case leaves a port behind.
        unsetenv("SKL_EXTRA_SERIAL_PORTS");
        if (c.linked) fs::remove(sc::portLinkPath(c.name));
        ASSERT_EQ(run.exitCode, 0) << run.errorText;

        VTSKLProfile* p = VTSKLProfilesManager::getInstance()->open();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getDeviceName(), QString::fromStdString(c.name));
        p->close();
        // The next pass has to read what the tool, a separate process, writes to the store, so no
        // instance is kept across passes.
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());

        const DialupFiles files = dialupFilesFor(c.name);
        for (const std::string& path : {files.chatPath, files.peerPath}) {
            const std::string file = fs::path(path).filename().string();
            // Other bytes appear as a plus sign and two hex digits, which lie within this set
            // themselves. No slash, blank or quote can remain, so the name needs no escaping in
            // the peer file's quoted chat command.
            EXPECT_EQ(file.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._+-"),
                      std::string::npos)
                << file;
            // A dot is allowed singly but two in a row are not, which is what the case "v1..2" is
            // for.
            EXPECT_EQ(file.find(".."), std::string::npos) << file;
            EXPECT_TRUE(fs::is_regular_file(path)) << path;
        }
        EXPECT_EQ(fileContent(files.chatPath), chatScript(fields));
        // The peer file names the link where there is one, and otherwise the terminal that the
        // port list gives for the name.
        const std::string device = c.linked ? sc::portLinkPath(c.name) : sim_.SlavePath();
        const std::string peer = fileContent(files.peerPath);
        EXPECT_NE(peer.find("\n" + device + "\n"), std::string::npos) << peer;
        EXPECT_NE(peer.find(" -v -f '" + files.chatPath + "'"), std::string::npos) << peer;
    }
    // The colon has the code 3A and the blank 20, so "1-3:1" becomes "1-3+3A1". A name made of
    // allowed characters, like the card's, stays as it is.
    EXPECT_EQ(fs::path(dialupFilesFor("usbmodem1-3:1").peerPath).filename(), "skerrylink-usbmodem1-3+3A1");
    EXPECT_EQ(fs::path(dialupFilesFor("RC HSDPA MODEM").chatPath).filename(), "skerrylink-RC+20HSDPA+20MODEM.chat");
    EXPECT_EQ(fs::path(dialupFilesFor("HUAWEIMobile-Modem").chatPath).filename(), "skerrylink-HUAWEIMobile-Modem.chat");
}

// The checks have to come before any write: after all the refused runs the home and the system
// root must look as they did after SetUp.
TEST_F(ProxyToolProgram, BadFieldSetsWriteNothing) {
    struct Case {
        Field field;
        std::string value;
    };
    const Case cases[] = {{BSDDeviceName, "../x"},
                          {DialNumber, "*99#;x"},
                          {GroundInitSequence, "AT&F\rZ\\13"},
                          {ConnectInitSequence, "AT+CGDCONT=1,\"IP\",\"inter\"net\"\\13"},
                          {pinNr, "12a4"}};
    for (const Case& c : cases) {
        ProfileFields fields = soundFields();
        fields[c.field] = c.value;
        const ToolRun run = runTool(joinFields(fields));
        EXPECT_EQ(run.exitCode, 1) << fieldName(c.field);
        // The message is compared as a whole. It names the field but never the value, which may be
        // a PIN or a password.
        EXPECT_EQ(run.errorText, std::string("VTConfigProxyTool: field ") + fieldName(c.field) + " refused\n");
        EXPECT_EQ(run.errorText.find(c.value), std::string::npos);
    }
    std::string bytes = joinFields(soundFields());
    const ToolRun fewer = runTool(bytes.substr(0, bytes.rfind('\0', bytes.size() - 2) + 1));  // 22 fields
    EXPECT_EQ(fewer.exitCode, 1);
    // The input is sound here and the arguments are at fault: first the "-" is missing, then a
    // field stands in its place.
    EXPECT_EQ(runTool(bytes, {"sendProfile"}).exitCode, 1);
    EXPECT_EQ(runTool(bytes, {"sendProfile", " E220"}).exitCode, 1);
    // No profile store was made, and no record exists either, so the privileged run was not even
    // started.
    EXPECT_EQ(filesUnder(home_.path().toStdString()).size(), 1u);  // the pkexec stand-in alone
    // A missing folder counts as empty here, while "/var" below must not have been made at all.
    EXPECT_EQ(filesUnder(root_.path() + "/etc").size(), 0u);
    EXPECT_FALSE(fs::exists(root_.path() + "/var"));
}

// A profile store that cannot be made is the tool's store failure, told with the store's code.
TEST_F(ProxyToolProgram, AStoreThatCannotBeMadeEndsWithTheStoreFailure) {
    // A plain file takes the place of the store's folder. This makes the store fail for root as
    // well, which removing permissions would not do.
    std::ofstream(home_.filePath("skerrylink").toStdString()) << "not a folder";
    const ToolRun run = runTool(joinFields(soundFields()));
    // 3 tells a store failure apart from refused input, which ends with 1. The message is compared
    // at its end because other output may come before it.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(
        run.errorText.ends_with("VTConfigProxyTool: profile store error " + std::to_string(kVTRegistryErrIO) + "\n"))
        << run.errorText;
}

TEST_F(ProxyToolProgram, ChatDialsTheCardWithTheWrittenFile) {
    ASSERT_EQ(runTool(joinFields(soundFields())).exitCode, 0);
    const std::string chatPath = dialupFilesFor("HUAWEIMobile-Modem").chatPath;
    // chat talks over its standard input and output, so both are the card's terminal. With exec
    // the shell gives way to chat, and the status is chat's own.
    const std::string command =
        "exec /usr/sbin/chat -f '" + chatPath + "' <'" + sim_.SlavePath() + "' >'" + sim_.SlavePath() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // The three ground commands come first, then the three connect commands, then the dial
    // command. AT&F appears twice because both sequences start with it.
    const std::vector<std::string> expected = {"AT&F",
                                               "ATE0V1&D2&C1S0=0",
                                               "AT^SYSCFG=2,2,3FFFFFFF,1,2",
                                               "AT&F",
                                               "AT+CGDCONT=1,\"IP\",\"internet.t-mobile\"",
                                               "AT+CGQREQ=1,3,4,3,7,10",
                                               "ATD*99#"};
    EXPECT_EQ(sim_.Received(), expected);
    // Dialling must have put the card into data mode, so chat ended on a real CONNECT and not just
    // without an error.
    EXPECT_TRUE(sim_.InDataMode());
}

TEST_F(ProxyToolProgram, AsRootTheChatFileIsATrustedScript) {
    // The test fails and does not skip when it is run by another user, so it has to be run as
    // root.
    ASSERT_EQ(geteuid(), 0u);
    ASSERT_EQ(runTool(joinFields(soundFields())).exitCode, 0);
    const std::string chatPath = dialupFilesFor("HUAWEIMobile-Modem").chatPath;
    const std::string folder = chatPath.substr(0, chatPath.rfind('/'));
    // The approved path comes back with links resolved, hence the canonical form: the temporary
    // folder may itself lie behind a link.
    EXPECT_EQ(sc::approvedModemScript(chatPath, folder), std::optional<std::string>(fs::canonical(chatPath).string()));
}

TEST_F(ProxyToolProgram, AnotherSystemRootIsWrittenByThePrivilegedRunWithoutSecrets) {
    // Root may write despite missing write permission, so the privileged run would not be needed
    // and nothing would be recorded.
    if (geteuid() == 0) GTEST_SKIP() << "root writes the system part itself";
    const std::string shared = root_.path();
    // Without write permission even for its owner, the root looks like one of another user, and
    // the tool has to go through the recording script.
    fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const ToolRun run = runTool(joinFields(soundFields()));
    // Restored before the first assertion, so that the folder can be cleaned up even when the run
    // failed.
    fs::permissions(shared, fs::perms::owner_all);
    ASSERT_EQ(run.exitCode, 0) << run.errorText;
    const std::string record = fileContent(pkexecRecord_);
    // The installed tool, whichever tool the caller ran.
    EXPECT_EQ(record.substr(0, record.find('\n')),
              std::string(VTCONFIGPROXYTOOL_INSTALLED) + " writeDialupConfiguration -");
    // The dial number shows that the settings were passed on standard input. User name, password
    // and PIN must be in neither the arguments nor that input.
    EXPECT_NE(record.find("*99#"), std::string::npos);
    for (const char* secret : {"tm-secret", "tm-user", "0815"}) EXPECT_EQ(record.find(secret), std::string::npos);
}

}  // namespace
}  // namespace proxytool
