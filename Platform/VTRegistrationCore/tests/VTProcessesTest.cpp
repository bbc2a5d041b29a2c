// The process queries against a child of this test with a name of its own.
#include "VTProcesses.h"
#include "VTRegistrationCore.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

TEST(VTProcesses, FindProcessesByNameAndPidUntilTheyEnd) {
    // The pipe makes the parent wait until the child has taken its name; without it the queries
    // could run while the child still has the name of the test.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_NAME, "skl-proc-probe");
        // Written after prctl, so the arrival of this byte proves the new name is in place. The
        // name has 14 characters and fits the kernel's limit of 15.
        [[maybe_unused]] const ssize_t n = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    EXPECT_EQ(VTProcesses::getPidProcessWithName("skl-proc-probe"), child);
    // This query accepts a part of the name, where the one above wants it whole.
    EXPECT_EQ(VTProcesses::getPidProcessLikeName("proc-pro"), child);
    char* name = VTProcesses::getNameProcessWithPid(child);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "skl-proc-probe");
    vtFree(name);
    EXPECT_EQ(VTProcesses::getUidProcessWithPid(child), ::getuid());
    // Opened while the child lives, so that it stays tied to this process even if the pid is used
    // again.
    const int pidFd = VTProcesses::openPidFd(child);
    EXPECT_TRUE(VTProcesses::isRunning(pidFd));
    EXPECT_TRUE(VTProcesses::getStartTimeProcessWithPid(child).has_value());

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(VTProcesses::isRunning(pidFd)) << "the pidfd names the process that ended, not a later one";
    // The two lookups report "not found" differently: -1 for the whole name, 0 for a part of it.
    EXPECT_EQ(VTProcesses::getPidProcessWithName("skl-proc-probe"), -1);
    EXPECT_EQ(VTProcesses::getPidProcessLikeName("proc-pro"), 0);
    EXPECT_EQ(VTProcesses::getNameProcessWithPid(child), nullptr);
    EXPECT_EQ(VTProcesses::getUidProcessWithPid(child), std::nullopt);
    ::close(pidFd);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(VTProcesses, ASetUserIdProgramIsNotItsCallersProcess) {
    // passwd is set-user-id root: run by an ordinary user its ids differ while it waits.
    if (::geteuid() == 0) GTEST_SKIP() << "runs as an ordinary user";
    // The parent keeps the writing end open and sends nothing, so passwd neither gets input nor
    // sees its end.
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::execl("/usr/bin/passwd", "passwd", nullptr);
        ::_exit(127);
    }
    ::close(input[0]);
    const int pidFd = VTProcesses::openPidFd(child);
    // Starts as our own id, which the child has until exec; the loop then asks up to 100 times, 20
    // ms apart, about two seconds, and stops once no id is given.
    std::optional<uid_t> uid = ::getuid();
    for (int i = 0; i < 100 && uid; ++i) {
        usleep(20000);
        uid = VTProcesses::getUidProcessWithPid(child);
    }
    EXPECT_EQ(uid, std::nullopt);
    // Shows that the missing id came from the changed ids and not from a process that had already
    // ended.
    EXPECT_TRUE(VTProcesses::isRunning(pidFd)) << "it still waited for its input";
    ::close(pidFd);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(input[1]);
}
