#include "DamagedFile.h"
#include "ProcessStartTime.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

// A child that waits to be killed.
pid_t startChild() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::pause();
        ::_exit(0);
    }
    return pid;
}

}  // namespace

TEST(ProcessStartTime, NamesARunningProcessAndNoneThatHasEnded) {
    const pid_t child = startChild();
    ASSERT_GT(child, 0);
    const std::optional<uint64_t> start = sc::processStartTime(child);
    ASSERT_TRUE(start.has_value());
    EXPECT_GT(*start, 0u);
    EXPECT_EQ(sc::processStartTime(child), start);
    EXPECT_GE(*start, sc::processStartTime(::getpid()).value_or(UINT64_MAX));

    ::kill(child, SIGKILL);
    // Ended, not yet reaped: the zombie's pid may still be taken for the link's pppd.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(sc::processStartTime(child), std::nullopt);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_EQ(sc::processStartTime(child), std::nullopt);
}

TEST(ProcessStartTime, AProcessThatEndsWhileItsStatFileIsReadIsNone) {
    // The stat file is opened while the process runs and read after it is reaped, through the
    // descriptor kept open: the read itself fails with "No such process".
    const pid_t child = startChild();
    ASSERT_GT(child, 0);
    const int statFd = ::open(("/proc/" + std::to_string(child) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(statFd, 0);
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string statPath = "/proc/self/fd/" + std::to_string(statFd);
    errno = 0;
    EXPECT_EQ(posixfile::readBounded(statPath), std::nullopt);
    EXPECT_EQ(errno, ESRCH);
    std::optional<uint64_t> start = 0;
    EXPECT_NO_THROW(start = sc::startTimeInStatFile(statPath));
    EXPECT_EQ(start, std::nullopt);
    ::close(statFd);
}
