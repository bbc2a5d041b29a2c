/*
 * Checks how a service's option dictionary becomes a pppd command line plus two private files: an
 * options file with the credentials and a chat script that dials. Helpers build a valid option
 * tree and settings whose script and run folders lie under the test root; the tests then alter
 * single entries of them. fromService builds the command in memory and touches no run folder,
 * writeFiles creates the files and removeFiles deletes them again. Refusals are told apart by the
 * error text fromService leaves behind.
 */
#include "PppdCommand.h"
#include "PtyModemNode.h"
#include "ScTestRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

using fnd::PlistValue;

namespace {

// The values are chosen to need quoting: the user name holds a space, the password a quote and a
// backslash. The password is stored as data, not as a string. An empty dial string stands for a
// link that is not dialled.
PlistValue modemOptions(const std::string& device, const std::string& dial) {
    PlistValue interface = PlistValue::dictionary();
    interface.set("DeviceName", device);
    PlistValue ppp = PlistValue::dictionary();
    ppp.set("CommRemoteAddress", dial);
    ppp.set("AuthName", "web user");
    ppp.set("AuthPassword", PlistValue::data("pa\"ss\\word"));
    PlistValue modem = PlistValue::dictionary();
    modem.set("Speed", 460800);
    PlistValue options = PlistValue::dictionary();
    options.set("Interface", interface);
    options.set("PPP", ppp);
    options.set("Modem", modem);
    return options;
}

// The fields are filled by position, so a new or moved member of PppdSettings shifts the meaning
// of the paths here. The scripts and run folders are not created by this call.
sc::PppdSettings settings(const std::string& root) {
    return {"/usr/sbin/pppd", "/usr/sbin/chat", root + "/scripts", root + "/run", "/opt/hooks", root + "/pppconfd"};
}

// Compares whole arguments, so "120" is not found inside a longer word, and a connect command with
// spaces in it counts as one word.
bool has(const std::vector<std::string>& argv, const std::string& word) {
    return std::find(argv.begin(), argv.end(), word) != argv.end();
}

}  // namespace

TEST(PppdCommand, ArgumentsCarryNoSecretAndTheFilesHoldTheRest) {
    ScTestRoot root;
    const PtyModemNode modem("sklmodem");
    std::string error;
    PlistValue options = modemOptions(modem.name(), "*99#");
    // Each limit comes as a switch and a value in seconds. They have to reach pppd as "idle 120"
    // and "maxconnect 3600"; the loop below checks that the words are there, not that they stand
    // next to each other.
    options.find("PPP")->set("DisconnectOnIdle", 1);
    options.find("PPP")->set("DisconnectOnIdleTimer", 120);
    options.find("PPP")->set("UseSessionTimer", 1);
    options.find("PPP")->set("SessionTimer", 3600);
    auto command = sc::PppdCommand::fromService("SERVICE-1", 7, options, settings(root.path()), &error);
    ASSERT_TRUE(command) << error;
    const auto& argv = command->argv;
    // These three are checked by position: the program, then the full path of the device node,
    // then the line speed from the Modem dictionary.
    EXPECT_EQ(argv.at(0), "/usr/sbin/pppd");
    EXPECT_EQ(argv.at(1), modem.node());
    EXPECT_EQ(argv.at(2), "460800");
    for (const std::string& word : std::vector<std::string>{
             "nodetach", "usepeerdns", "noipdefault", "SERVICE-1", "idle", "120", "maxconnect", "3600",
             "/opt/hooks/skl-ppp-ip-up", "/opt/hooks/skl-ppp-ip-down", "SKL_PPPCONFD=" + root.path() + "/pppconfd"})
        EXPECT_TRUE(has(argv, word)) << word;
    // The session limit is also kept as a number on the command, apart from the "maxconnect"
    // argument.
    EXPECT_EQ(command->maxConnect, 3600u);
    // Other local users can normally read a process's arguments, so neither the password nor the
    // user name may appear there. Both belong in the options file.
    for (const auto& word : argv) {
        EXPECT_EQ(word.find("pa\"ss"), std::string::npos);
        EXPECT_EQ(word.find("web user"), std::string::npos);
    }
    // pppd hands the connect command to a shell, so the whole command is a single argument with
    // its paths in single quotes. The 7 in link-7.chat is the link number given to fromService.
    EXPECT_TRUE(has(argv, "'/usr/sbin/chat' -v -f '" + root.path() + "/run/link-7.chat'"));
    // Inside the double quotes a backslash goes before each quote and each backslash: pa"ss\word
    // is written as pa\"ss\\word. Without that, the quote would end the password early.
    EXPECT_EQ(command->optionsText, "noauth\nuser \"web user\"\npassword \"pa\\\"ss\\\\word\"\n");
    // In a chat script this pair means: wait for the modem's OK, then send the dial command.
    EXPECT_NE(command->chatText.find("OK \"ATD*99#\""), std::string::npos);

    // The run folder does not exist up to here; writeFiles makes it with mode 0700 and puts the
    // options file into it with mode 0600, since that file holds the password in clear text.
    ASSERT_TRUE(command->writeFiles());
    struct stat st {};
    ASSERT_EQ(stat(command->optionsPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((root.path() + "/run").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    command->removeFiles();
    EXPECT_NE(stat(command->optionsPath.c_str(), &st), 0);
    EXPECT_NE(stat(command->chatPath.c_str(), &st), 0);
}

// Every row makes one value bad and leaves the others acceptable, so that the expected message can
// come from that value alone.
TEST(PppdCommand, RefusesUnsafeValues) {
    ScTestRoot root;
    const PtyModemNode modem("sklmodem");
    struct Case {
        const char* name;
        std::string serviceId;
        PlistValue options;
        const char* error;
    };
    PlistValue controlInName = modemOptions(modem.name(), "*99#");
    // The options file has one option per line, so a line break in the name would end the user
    // line and make pppd read the rest as a plugin option.
    controlInName.find("PPP")->set("AuthName", "user\nplugin evil.so");
    // The dial string is empty here, which is valid by itself, so the refusal has to come from the
    // script's path.
    PlistValue foreignScript = modemOptions(modem.name(), "");
    foreignScript.find("Modem")->set("ConnectionScript", "/etc/passwd");
    // The first five rows share one message but fail for different reasons: a name that leaves the
    // device folder, a name with a slash in it, a node that is no character device, and two
    // character devices that are no serial line. In the dial number, the quote would close the
    // quoted ATD string of the chat script.
    const Case cases[] = {
        {"path as device", "S", modemOptions("../etc/passwd", "*99#"), "the device is no serial device node"},
        {"nested device", "S", modemOptions("pts/0", "*99#"), "the device is no serial device node"},
        {"no character device", "S", modemOptions("shm", "*99#"), "the device is no serial device node"},
        {"no serial line", "S", modemOptions("null", "*99#"), "the device is no serial device node"},
        {"the controlling terminal", "S", modemOptions("tty", "*99#"), "the device is no serial device node"},
        {"command in dial number", "S", modemOptions(modem.name(), "*99#\"; reboot"), "invalid dial number"},
        {"line break in user name", "S", controlInName, "invalid user name or password"},
        {"script outside the scripts folder", "S", foreignScript, "the modem script is not allowed"},
        {"odd service id", "../S", modemOptions(modem.name(), "*99#"), "invalid service id"},
    };
    for (const auto& c : cases) {
        // A new string for each row keeps the message of an earlier refusal from satisfying the
        // check.
        std::string error;
        EXPECT_FALSE(sc::PppdCommand::fromService(c.serviceId, 1, c.options, settings(root.path()), &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// A connection script is accepted if root owns it and others cannot write to it. The file made
// here belongs to whoever runs the test, so the outcome depends on the user.
TEST(PppdCommand, ApprovedScriptsAndDialNumbers) {
    ScTestRoot root;
    const PtyModemNode modem("sklmodem");
    std::filesystem::create_directories(root.path() + "/scripts");
    const std::string script = root.path() + "/scripts/gsm.chat";
    std::ofstream(script) << "\"\" AT\n";
    // Sets the mode explicitly, because the mode of the new file would otherwise follow the umask.
    chmod(script.c_str(), 0644);
    PlistValue options = modemOptions(modem.name(), "");
    options.find("Modem")->set("ConnectionScript", script);
    std::string error;
    auto command = sc::PppdCommand::fromService("S", 1, options, settings(root.path()), &error);
    if (geteuid() == 0) {
        ASSERT_TRUE(command) << error;
        EXPECT_TRUE(has(command->argv, "'/usr/sbin/chat' -v -f '" + script + "'"));
        // With a script supplied there is no chat file to generate, and the empty path says so.
        EXPECT_TRUE(command->chatPath.empty());
        chmod(script.c_str(), 0666);  // writable by others: refused
        EXPECT_FALSE(sc::PppdCommand::fromService("S", 1, options, settings(root.path()), &error));
    } else {
        EXPECT_FALSE(command);  // not owned by root
    }
    // Besides digits, * and #, the pause and wait signs of modem dialling are accepted. A carriage
    // return is refused because it would end the modem command and let what follows start another.
    for (const char* good : {"*99#", "*99***1#", "+4930123,,p5", "0W123"}) EXPECT_TRUE(sc::isDialNumber(good)) << good;
    for (const char* bad : {"", "*99#;", "ATD", "12 34", "1\r"}) EXPECT_FALSE(sc::isDialNumber(bad)) << bad;
    // An empty string is no dial number, yet an empty CommRemoteAddress is allowed: the command
    // then simply has no "connect" argument.
    auto direct = sc::PppdCommand::fromService("S", 1, modemOptions(modem.name(), ""), settings(root.path()), &error);
    ASSERT_TRUE(direct);
    EXPECT_FALSE(has(direct->argv, "connect"));
}

// One command is reused throughout. It writes successfully once in a proper folder, which shows
// that the refusals come from the state of the disk and not from the command.
TEST(PppdCommand, FilesGoOnlyNewIntoTheControllersOwnFolder) {
    ScTestRoot root;
    const PtyModemNode modem("sklmodem");
    std::string error;
    auto command =
        sc::PppdCommand::fromService("S", 1, modemOptions(modem.name(), "*99#"), settings(root.path()), &error);
    ASSERT_TRUE(command) << error;
    const std::string folder = root.path() + "/run";

    // A file that is there already never receives the password.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::ofstream(command->optionsPath) << "planted\n";
    EXPECT_FALSE(command->writeFiles());
    EXPECT_EQ(fileContent(command->optionsPath), "planted\n");
    // Removing the planted file is the only change before the next attempt, which then has to
    // succeed.
    ASSERT_EQ(unlink(command->optionsPath.c_str()), 0);
    ASSERT_TRUE(command->writeFiles());
    command->removeFiles();

    // spoil turns a good folder into a bad one and returns false if it could not; that case is
    // then skipped.
    struct Case {
        const char* name;
        std::function<bool()> spoil;
    } cases[] = {
        {"open to others", [&] { return chmod(folder.c_str(), 0755) == 0; }},
        {"a link to a folder",
         [&] {
             // The link is relative and leads to a folder beside it with the right mode and owner,
             // so the link itself is the one thing wrong.
             std::filesystem::remove_all(folder);
             return mkdir((root.path() + "/elsewhere").c_str(), 0700) == 0 && symlink("elsewhere", folder.c_str()) == 0;
         }},
        {"another user's", [&] { return geteuid() == 0 && chown(folder.c_str(), 65534, 65534) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new folder with mode 0700. For a link, remove_all takes away the
        // link and not its target.
        std::filesystem::remove_all(folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        if (!c.spoil()) continue;  // a folder of another user needs root to make
        EXPECT_FALSE(command->writeFiles());
        struct stat st {};
        // stat follows links, so in the link case a file written into "elsewhere" would be noticed
        // too.
        EXPECT_NE(stat(command->optionsPath.c_str(), &st), 0) << "nothing was written";
    }
}
