/*
 * Starts the controller in a forked child, polls its socket until a connection succeeds, and later
 * ends and reaps it. `mPid` ties these steps together: it is positive while there is a child to
 * signal or reap and -1 otherwise, so terminate(), kill() and the destructor may follow one
 * another.
 */
#include "PppTestHarness.h"

#include "PppMessages.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace ppptest {

bool enterPrivateNetworkNamespace() { return geteuid() == 0 && unshare(CLONE_NEWNET) == 0; }

std::string fakePppdPath() { return SKL_FAKE_PPPD; }

std::string controllerProgramPath() { return SKL_PPPCONFD; }

std::vector<std::pair<std::string, std::string>> slowDiskEnvironment() {
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // Options already set are kept and ours comes last, so it wins: "a=1" becomes
    // "a=1:verify_asan_link_order=0".
    return {{"LD_PRELOAD", SKL_SLOW_DISK},
            {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0"}};
}

ControllerProcess::ControllerProcess(std::vector<std::pair<std::string, std::string>> environment,
                                     const std::string& program) {
    mPid = fork();
    if (mPid == 0) {
        setenv("SKL_PPPD", SKL_FAKE_PPPD, 1);
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        execl(program.c_str(), "skl-pppconfd", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Up to 500 rounds with 10 ms pauses give about five seconds; a failed fork skips the loop.
    for (int i = 0; mPid > 0 && i < 500 && !mReady; ++i) {
        int status = 0;
        // An early end is reaped here and the pid forgotten, so no later signal can reach a reused
        // pid. A failed execl shows as exit code 127, death by a signal as -1.
        if (waitpid(mPid, &status, WNOHANG) == mPid) {
            mPid = -1;
            mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        int fd = sc::connectToPppController();
        if (fd >= 0) {
            close(fd);
            mReady = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

void ControllerProcess::kill() {
    if (mPid <= 0) return;
    ::kill(mPid, SIGKILL);
    waitpid(mPid, nullptr, 0);
    mPid = -1;
}

bool ControllerProcess::terminate(int milliseconds) {
    if (mPid <= 0) return true;
    ::kill(mPid, SIGTERM);
    // The bound is inclusive: 0 still checks once, 20 checks three times. On false the pid stays
    // set, so kill() can follow.
    for (int waited = 0; waited <= milliseconds; waited += 10) {
        if (waitpid(mPid, nullptr, WNOHANG) == mPid) {
            mPid = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

ControllerProcess::~ControllerProcess() {
    if (!terminate(10000)) kill();
}

InjectFifo::InjectFifo(std::string path) : mPath(std::move(path)) { mkfifo(mPath.c_str(), 0600); }

InjectFifo::~InjectFifo() { unlink(mPath.c_str()); }

bool InjectFifo::sendIn(std::size_t bytes) const {
    // Without O_NONBLOCK the open would wait for a reader; with it, a FIFO nobody reads fails at
    // once.
    int fd = open(mPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string line = "in " + std::to_string(bytes) + "\n";
    const bool ok = write(fd, line.data(), line.size()) == ssize_t(line.size());
    close(fd);
    return ok;
}

}  // namespace ppptest
