#include "PppLink.h"

#include "PppMessages.h"
#include "RunLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace sc {

PppLink::PppLink(uint32_t id, std::string serviceId, PppdCommand command)
    : id_(id), serviceId_(std::move(serviceId)), command_(std::move(command)) {}

namespace {

// How long an ending pppd may take to hang up before it and its helpers are killed.
constexpr auto kEndLimit = std::chrono::seconds(5);

// Reaps pid once it has ended, waiting until `deadline`: true when it ended.
bool reapBefore(pid_t pid, int pidFd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd end{pidFd, POLLIN, 0};
        ::poll(&end, pidFd >= 0 ? 1 : 0, int(std::min<long long>(left.count(), 20)));
    }
}

}  // namespace

PppLink::~PppLink() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        if (!reapBefore(pid_, pidFd_, std::chrono::steady_clock::now() + kEndLimit)) {
            ::kill(-pid_, SIGKILL);  // pppd leads its own process group, with its chat and scripts
            ::waitpid(pid_, nullptr, 0);
        }
    }
    if (outputFd_ >= 0) ::close(outputFd_);
    if (pidFd_ >= 0) ::close(pidFd_);
    command_.removeFiles();
}

bool PppLink::start(std::string* error) {
    if (!command_.writeFiles()) {
        *error = "cannot write the link's files";
        return false;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    std::vector<char*> argv;
    for (auto& word : command_.argv) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) {
        *error = std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (pid == 0) {
        // pppd runs in a session of its own so that it outlives whoever asked for the link.
        ::setsid();
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(pipeFds[1], STDERR_FILENO);
        int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, STDIN_FILENO);
        ::execv(argv[0], argv.data());
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
        ::_exit(1);
    }
    ::close(pipeFds[1]);
    pid_ = pid;
    outputFd_ = pipeFds[0];
    ::fcntl(outputFd_, F_SETFL, O_NONBLOCK);
    pidFd_ = int(::syscall(SYS_pidfd_open, pid, 0));
    state_.phase = PPP_CONNECTLINK;
    return true;
}

bool PppLink::stop() {
    if (pid_ <= 0) return false;
    state_.phase = PPP_TERMINATE;
    return ::kill(pid_, SIGTERM) == 0;
}

bool PppLink::readOutput() {
    bool changed = false;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) outputEnded_ = true;
        if (n <= 0) break;
        pending_.append(buffer, std::size_t(n));
    }
    std::size_t end;
    while ((end = pending_.find('\n')) != std::string::npos) {
        const std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        changed = track([&] { return applyPppdLine(line, state_); }) || changed;
    }
    if (pending_.size() > 8192) pending_.clear();  // no line is that long
    return changed;
}

template <class Change>
bool PppLink::track(Change change) {
    const uint32_t before = state_.phase;
    const bool changed = change();
    if (state_.phase == PPP_RUNNING && before != PPP_RUNNING) upSince_ = fnd::absoluteTimeGetCurrent();
    return changed;
}

bool PppLink::applyHook(const fnd::PlistValue& event) {
    if (pid_ <= 0) return false;
    return track([&] { return applyHookEvent(event, state_); });
}

std::optional<int> PppLink::reap() {
    if (pid_ <= 0) return exitCode_;
    int status = 0;
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done != pid_) return std::nullopt;
    pid_ = -1;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 5;
    readOutput();
    state_ = PppLinkState{};
    state_.phase = PPP_IDLE;
    upSince_ = 0;
    command_.removeFiles();
    return exitCode_;
}

}  // namespace sc
