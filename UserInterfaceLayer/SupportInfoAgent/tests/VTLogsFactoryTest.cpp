#include "VTLogsFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempRootTest.h"

#include "VTCrashReporterFactory.h"

namespace {

namespace fs = std::filesystem;

using VTLogsFactoryTest = TempRootTest;

std::string logOfSize(size_t size) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) bytes.push_back(char('a' + i % 26));
    return bytes;
}

TEST_F(VTLogsFactoryTest, FilesUpTo256KiBWholeLargerOnesTheirTail) {
    for (size_t size : {size_t(0), size_t(10), VTLogsFactory::kTailSize, VTLogsFactory::kTailSize + 1,
                        VTLogsFactory::kTailSize * 3}) {
        const std::string bytes = logOfSize(size);
        const std::optional<std::string> log = VTLogsFactory::getLog(write("/log", bytes));
        ASSERT_TRUE(log) << size;
        EXPECT_EQ(*log, bytes.substr(bytes.size() - std::min(bytes.size(), VTLogsFactory::kTailSize))) << size;
    }
    EXPECT_FALSE(VTLogsFactory::getLog(root + "/missing.log"));
}

// A tail that begins inside a character and control bytes still make property-list text.
TEST_F(VTLogsFactoryTest, LogTextIsValidUtf8) {
    const std::string bytes = "\xc3\xa4" + logOfSize(VTLogsFactory::kTailSize - 1) + std::string("\x01\0", 2);
    const std::optional<std::string> log = VTLogsFactory::getLog(write("/log", bytes));
    ASSERT_TRUE(log);
    EXPECT_FALSE(fnd::PlistValue(*log).toXml().empty());
}

TEST_F(VTLogsFactoryTest, LogPathsAreSettingsUnderTheSystemRoot) {
    setenv("SKL_ROOT", root.c_str(), 1);
    write("/var/log/vtnetmgr.log", "daemon\n");
    write("/etc/skerrylink/suite.conf", "[SupportInfo]\nPppLog=" + root + "/elsewhere/ppp.log\n");
    write("/elsewhere/ppp.log", "ppp\n");
    EXPECT_EQ(VTLogsFactory::vtnetmgrLog(), "daemon\n");
    EXPECT_EQ(VTLogsFactory::pppLog(), "ppp\n");
    EXPECT_FALSE(VTLogsFactory::systemLog());
}

TEST_F(VTLogsFactoryTest, TheNewestCrashFileOfEachProgram) {
    setenv("SKL_ROOT", root.c_str(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    const std::string user = "/state/skerrylink/CrashReporter/";
    write(user + "Skerrylink_2026-12-01-101500.crash", "old");
    write(user + "Skerrylink_2026-12-24-090000.crash", "newest");
    write(user + "SkerrylinkHelper_2027-01-01-000000.crash", "another program");
    write(user + "Skerrylink_2027-01-01-000000.crash.tmp", "not a report");
    write("/var/log/skerrylink/CrashReporter/vtnetmgrd_2026-12-20-120000.crash", "daemon crash");
    const VTCrashReporterFactory factory;
    EXPECT_EQ(factory.sklCrashLog(), "newest");
    EXPECT_EQ(factory.vtnetmgrCrashLog(), "daemon crash");
    EXPECT_FALSE(factory.sklConfiguratorCrashLog());
    fs::remove_all(root + "/state");
    EXPECT_FALSE(factory.sklCrashLog());
}

}  // namespace
