/*
 * Checks how log text for a support report is found and trimmed: from plain files, from the
 * systemd journal when those files are absent, and from crash files in a user and a system folder.
 * Tests that need paths point SKL_ROOT, and for crash files XDG_STATE_HOME, at a temporary folder
 * before asking for a log. The journal tests build a journal file with systemd's own tool, so the
 * messages are read from the real format.
 */
#include "VTLogsFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempRootTest.h"

#include "VTASLogQuery.h"
#include "VTCrashReporterFactory.h"

#include <unistd.h>

#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

using VTLogsFactoryTest = TempRootTest;

// The letters repeat every 26 bytes, so a tail cut a few bytes off its place differs from the
// expected one.
std::string logOfSize(size_t size) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) bytes.push_back(char('a' + i % 26));
    return bytes;
}

TEST_F(VTLogsFactoryTest, FilesUpTo256KiBWholeLargerOnesTheirTail) {
    // The sizes lie on both sides of the limit; at kTailSize + 1 exactly the first byte has to go.
    for (size_t size : {size_t(0), size_t(10), VTLogsFactory::kTailSize, VTLogsFactory::kTailSize + 1,
                        VTLogsFactory::kTailSize * 3}) {
        const std::string bytes = logOfSize(size);
        const std::optional<std::string> log = VTLogsFactory::getLog(write("/log", bytes));
        ASSERT_TRUE(log) << size;
        // std::min keeps the start from wrapping below zero: 10 bytes give substr(0), the whole
        // log, and kTailSize + 1 bytes give substr(1).
        EXPECT_EQ(*log, bytes.substr(bytes.size() - std::min(bytes.size(), VTLogsFactory::kTailSize))) << size;
    }
    // A missing file answers nothing, unlike the empty file above, which answers an empty text.
    EXPECT_FALSE(VTLogsFactory::getLog(root + "/missing.log"));
}

// A tail that begins inside a character and control bytes still make property-list text.
TEST_F(VTLogsFactoryTest, LogTextIsValidUtf8) {
    // The explicit length 2 keeps the NUL byte, at which a plain literal would end.
    const std::string bytes = "\xc3\xa4" + logOfSize(VTLogsFactory::kTailSize - 1) + std::string("\x01\0", 2);
    const std::optional<std::string> log = VTLogsFactory::getLog(write("/log", bytes));
    ASSERT_TRUE(log);
    EXPECT_FALSE(fnd::PlistValue(*log).toXml().empty());
}

TEST_F(VTLogsFactoryTest, LogPathsAreSettingsUnderTheSystemRoot) {
    setenv("SKL_ROOT", root.c_str(), 1);
    write("/var/log/vtnetmgr.log", "daemon\n");
    fs::create_directories(root + "/journal");
    // PppLog moves one log away from its default place while vtnetmgr.log is still found under the
    // root. The journal folder is empty, so systemLog() has neither a file nor messages to answer
    // with.
    write("/etc/skerrylink/suite.conf",
          "[SupportInfo]\nPppLog=" + root + "/elsewhere/ppp.log\nJournalFolder=" + root + "/journal\n");
    write("/elsewhere/ppp.log", "ppp\n");
    EXPECT_EQ(VTLogsFactory::vtnetmgrLog(), "daemon\n");
    EXPECT_EQ(VTLogsFactory::pppLog(), "ppp\n");
    EXPECT_FALSE(VTLogsFactory::systemLog());
}

// A journal file as systemd-journal-remote writes it from the export format.
class JournalTest : public TempRootTest {
  protected:
    // Writes the entries in the journal's export format, one FIELD=value to a line and an empty
    // line after each entry, so no value may contain a line break. Entry n, counted from 1, is
    // stamped n seconds after 1766800000, in microseconds: the third gets 1766800003000000. Tests
    // can therefore derive the date text of a line from its position.
    void writeJournal(const std::vector<std::tuple<std::string, std::string, std::string>>& entries) {
        std::string stream;
        int n = 0;
        for (const auto& [uid, sender, message] : entries) {
            ++n;
            stream += "__CURSOR=s=1;i=" + std::to_string(n) +
                      "\n__REALTIME_TIMESTAMP=" + std::to_string(1766800000000000LL + n * 1000000LL) +
                      "\n__MONOTONIC_TIMESTAMP=" + std::to_string(n) +
                      "\n_BOOT_ID=0123456789abcdef0123456789abcdef\n_UID=" + uid + "\nSYSLOG_IDENTIFIER=" + sender +
                      "\nMESSAGE=" + message + "\n\n";
        }
        fs::create_directories(root + "/journal");
        write("/export", stream);
        const std::string command = "/lib/systemd/systemd-journal-remote -o " + root + "/journal/remote.journal - < " +
                                    root + "/export 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        setenv("SKL_ROOT", root.c_str(), 1);
        write("/etc/skerrylink/suite.conf", "[SupportInfo]\nJournalFolder=" + root + "/journal\n");
    }
};

// Without the log files, the journal's messages of each section's programs stand in; the console
// log holds the user's own messages.
TEST_F(JournalTest, MissingLogFilesComeFromTheJournal) {
    const std::string me = std::to_string(getuid());
    writeJournal({{"4243", "pppd", "Serial connection established."},
                  {"4243", "vtnetmgrd", "session started"},
                  {"4243", "skl-pppconfd", "pppd started"},
                  {"4242", "someone", "not mine"},
                  {me, "skerrylink", "my own line"}});
    const std::string at1 = VTConsoleLogMessage::dateText(1766800001);
    const std::string at3 = VTConsoleLogMessage::dateText(1766800003);
    // Two programs feed this section, so entries 1 and 3 appear in time order; entry 2 belongs to
    // the daemon's log.
    EXPECT_EQ(VTLogsFactory::pppLog(),
              at1 + "  pppd  Serial connection established.\n" + at3 + "  skl-pppconfd  pppd started\n");
    EXPECT_EQ(VTLogsFactory::vtnetmgrLog(),
              VTConsoleLogMessage::dateText(1766800002) + "  vtnetmgrd  session started\n");
    const std::optional<std::string> console = VTLogsFactory::consoleLog();
    ASSERT_TRUE(console);
    // The user id decides here: only entry 5 carries the id of the running user.
    EXPECT_EQ(*console, VTConsoleLogMessage::dateText(1766800005) + "  skerrylink  my own line\n");
    const std::optional<std::string> system = VTLogsFactory::systemLog();
    ASSERT_TRUE(system);
    // The system log takes messages of other users and programs too.
    EXPECT_NE(system->find("not mine"), std::string::npos);
    EXPECT_NE(system->find("session started"), std::string::npos);
}

TEST_F(JournalTest, ConsoleTextKeepsItsLast256KiCharacters) {
    const std::string me = std::to_string(getuid());
    std::vector<std::tuple<std::string, std::string, std::string>> entries;
    // 300 messages of 1000 characters exceed 256 Ki even before dates and senders are added, so
    // the text must be cut.
    for (int i = 0; i < 300; ++i) entries.emplace_back(me, "skerrylink", std::string(1000, char('a' + i % 26)));
    writeJournal(entries);
    const std::optional<std::string> console = VTLogsFactory::consoleLog();
    ASSERT_TRUE(console);
    EXPECT_EQ(console->size(), VTLogsFactory::kTailSize);
    // 299 % 26 = 13, the letter n: the newest message survives whole and the cut falls at the
    // front.
    EXPECT_TRUE(console->ends_with(std::string(1000, char('a' + 299 % 26)) + "\n"));
}

TEST_F(VTLogsFactoryTest, TheNewestCrashFileOfEachProgram) {
    setenv("SKL_ROOT", root.c_str(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    const std::string user = "/state/skerrylink/CrashReporter/";
    // Named as the daemon's crash reporter names them: program, time, process.
    write(user + "skerrylink_2026-12-01-101500-017-812.crash", "old");
    write(user + "skerrylink_2026-12-24-090000-250-4242.crash", "newest");
    // Its date is the latest and its name starts with "skerrylink", so matching the bare prefix
    // would wrongly choose it.
    write(user + "skerrylinkHelper_2027-01-01-000000-000-9.crash", "another program");
    // Also later than the expected report; only its ending rules it out.
    write(user + "skerrylink_2027-01-01-000000-000-9.crash.tmp", "not a report");
    write("/var/log/skerrylink/CrashReporter/vtnetmgrd_2026-12-20-120000.crash", "daemon crash");
    const VTCrashReporterFactory factory;
    EXPECT_EQ(factory.sklCrashLog(), "newest");
    EXPECT_EQ(factory.vtnetmgrCrashLog(), "daemon crash");
    EXPECT_FALSE(factory.sklConfiguratorCrashLog());
    // The same factory then finds nothing, so the folder is searched at the call and not
    // remembered from before.
    fs::remove_all(root + "/state");
    EXPECT_FALSE(factory.sklCrashLog());
}

}  // namespace
