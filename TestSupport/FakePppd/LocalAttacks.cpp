/*
 * Runs a function in a forked child under another user and offers bodies that load a local socket,
 * along with measurements for the parent to take meanwhile. Two pipes keep the processes in step:
 * the child writes a byte when it is ready, and the parent closes its end to release it. The
 * body's result comes back as the child's exit status, so results have to fit in eight bits. The
 * measuring functions repeat a caller's probe or read a process's figures from /proc.
 */
#include "LocalAttacks.h"

#include "LocalSocket.h"
#include "OtherUser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace ppptest {

namespace {

using Clock = std::chrono::steady_clock;

// Each entry becomes -1 once closed, so a second call cannot close a number that has since been
// reused.
void closeBoth(int (&fds)[2]) {
    for (int& fd : fds) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

// Whether the peer hung up within `milliseconds` (what it sent before is read and dropped).
bool hungUpWithin(int fd, int milliseconds) {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        // Clamped at 0 because a negative timeout would make poll wait forever once the time is
        // up.
        if (::poll(&p, 1, int(std::max<long long>(left, 0))) <= 0) return false;
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // Zero bytes mean an orderly close and other errors a broken connection; EAGAIN and EINTR
        // only send the loop round again.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
    }
}

}  // namespace

void UnprivilegedChild::Signals::ready() const { (void)!::write(readyFd, "r", 1); }

// Returns on a byte or at the end of the pipe; only an interrupted read is repeated.
void UnprivilegedChild::Signals::awaitRelease() const {
    char c;
    while (::read(releaseFd, &c, 1) < 0 && errno == EINTR) {
    }
}

UnprivilegedChild::UnprivilegedChild(const std::function<int(const Signals&)>& body, uid_t uid) {
    if (::pipe2(mReady, O_CLOEXEC) != 0 || ::pipe2(mRelease, O_CLOEXEC) != 0) return;
    mPid = ::fork();
    // A failed fork takes the parent's path too, leaving mPid at -1, for which wait() gives -1.
    // Each side closes the pipe ends it does not use: while the child kept a write end of
    // mRelease, its own awaitRelease would not see the pipe end.
    if (mPid != 0) {
        ::close(mReady[1]);
        ::close(mRelease[0]);
        mReady[1] = mRelease[0] = -1;
        return;
    }
    ::close(mReady[0]);
    ::close(mRelease[1]);
    // Only root can switch users; otherwise the child stays who it is. 255 reports that the switch
    // failed, and _exit keeps the child from running the test program's exit handlers.
    if (::geteuid() == 0 && !becomeUser(uid)) ::_exit(255);
    ::_exit(body(Signals{mReady[1], mRelease[0]}));
}

UnprivilegedChild::~UnprivilegedChild() {
    if (mPid > 0) {
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
    }
    closeBoth(mReady);
    closeBoth(mRelease);
}

bool UnprivilegedChild::waitReady(int milliseconds) {
    pollfd p{mReady[0], POLLIN, 0};
    char c;
    // A child that ends without calling ready() closes the pipe, so the read gives 0 bytes and the
    // result is false.
    return ::poll(&p, 1, milliseconds) == 1 && ::read(mReady[0], &c, 1) == 1;
}

void UnprivilegedChild::release() {
    if (mRelease[1] >= 0) ::close(mRelease[1]);
    mRelease[1] = -1;
}

int UnprivilegedChild::wait() {
    // Without the release, a child blocked in awaitRelease would never exit and waitpid would
    // hang.
    release();
    int status = 0;
    if (mPid <= 0 || ::waitpid(mPid, &status, 0) != mPid) return -1;
    // The process is reaped, so the destructor must not signal this number again. A further wait()
    // gives -1, as does a child ended by a signal.
    mPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ready is reported only after all attempts, and the result is how many succeeded. As an exit
// status it keeps its low eight bits, so 256 would read as 0.
int holdConnections(const std::string& path, int count, const UnprivilegedChild::Signals& child) {
    std::vector<int> held;
    for (int i = 0; i < count; ++i)
        if (const int fd = fnd::connectLocal(path, 1); fd >= 0) held.push_back(fd);
    child.ready();
    child.awaitRelease();
    for (int fd : held) ::close(fd);
    return int(held.size());
}

int churnConnections(const std::string& path, int held, const UnprivilegedChild::Signals& child) {
    std::deque<int> open;
    long made = 0;
    child.ready();
    // The release is checked without waiting, once per hundred attempts; the closed pipe makes
    // poll return 1.
    for (pollfd released{child.releaseFd, POLLIN, 0}; ::poll(&released, 1, 0) == 0;) {
        for (int i = 0; i < 100; ++i) {
            if (const int fd = fnd::connectLocal(path, 0.05); fd >= 0) {
                open.push_back(fd);
                ++made;
            }
            // The oldest goes first: with `held` at 5, the sixth connection closes the first one.
            if (int(open.size()) > held) {
                ::close(open.front());
                open.pop_front();
            }
        }
    }
    for (int fd : open) ::close(fd);
    return made > 0 ? 0 : 1;
}

int trickleUntilHungUp(int fd, const std::string& message, double interval, double wait) {
    const auto first = Clock::now();
    // Tenths of a second since the start, rounded down and capped to fit an exit status: 3.27 s
    // gives 32, and 25 s or more gives 250. This leaves 254 free for a peer that never hung up and
    // 255 for the failed user switch.
    const auto tenths = [&] {
        const double seconds = std::chrono::duration<double>(Clock::now() - first).count();
        return int(std::min(250.0, std::floor(seconds * 10)));
    };
    for (char byte : message) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end
        // the process.
        if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1) return tenths();
        if (hungUpWithin(fd, int(interval * 1000))) return tenths();
    }
    return hungUpWithin(fd, int(wait * 1000)) ? tenths() : 254;
}

Answers answersMeanwhile(double seconds, const std::function<double()>& answer) {
    Answers answers;
    for (const auto end = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < end;) {
        // A negative time means no answer came. The clock is checked between calls only, so the
        // last one may run past the end.
        const double took = answer();
        if (took < 0)
            ++answers.missing;
        else
            answers.slowest = std::max(answers.slowest, took);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return answers;
}

bool answeredWithin(double seconds, const std::function<double()>& answer) {
    for (const auto end = Clock::now() + std::chrono::duration<double>(seconds);;) {
        // Asked before the clock is checked, so even a bound of 0 gets one try.
        if (answer() >= 0) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The fields after the command name, which may hold blanks, start with the state (field 3).
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // Fields 14 and 15 are the user and system time in clock ticks: 150 and 50 at 100 ticks a
    // second make 2.0 s.
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number == 14 || number == 15) ticks += std::stod(field);
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

long residentKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    // The number follows the six characters of the label, and stol skips the blanks before it and
    // stops at the unit. -1 when there is no such line, as for a process that is gone.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace ppptest
