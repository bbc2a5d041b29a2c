/*
 * Owns one pppd process with its files, output pipe and pidfd. start() forks it; afterwards output
 * lines and hook events pass through track(), which notes when the link came up and saves a record
 * of the state. A later controller rebuilds the link from that record with takeOver(). A positive
 * pid_ marks a running process: reap() clears it once pppd has ended, and signals, hook events and
 * record writes depend on it.
 */
#include "PppLink.h"

#include "AtomicReplacement.h"
#include "PppMessages.h"
#include "ProcessStartTime.h"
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

namespace {

std::string textOf(const fnd::PlistValue& record, const char* key) {
    const fnd::PlistValue* value = record.find(key);
    return value ? value->stringValue() : std::string();
}

// A missing key reads as 0, which takeOver() treats as no process when it is the PID.
int64_t numberOf(const fnd::PlistValue& record, const char* key) {
    const fnd::PlistValue* value = record.find(key);
    return value ? value->intValue() : 0;
}

}  // namespace

PppLink::PppLink(uint32_t id, std::string serviceId, PppdCommand command, uid_t owner)
    : id_(id), serviceId_(std::move(serviceId)), command_(std::move(command)), owner_(owner) {}

namespace {

// How long an ending pppd may take to hang up before it and its helpers are killed.
constexpr auto kEndLimit = std::chrono::seconds(5);

// Reaps pid once it has ended, waiting until `deadline`: true when it ended.
bool reapBefore(pid_t pid, int pidFd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // With a pidfd the poll returns as soon as the process ends; without one it is a plain
        // sleep. With 5000 ms left it waits at most 20, with 7 left at most 7.
        pollfd end{pidFd, POLLIN, 0};
        ::poll(&end, pidFd >= 0 ? 1 : 0, int(std::min<long long>(left.count(), 20)));
    }
}

}  // namespace

PppLink::~PppLink() {
    if (pid_ > 0) {
        signal(SIGTERM);
        // Only a pppd of our own can be reaped; one taken over from an earlier controller ends by itself.
        if (child_ && !reapBefore(pid_, pidFd_, std::chrono::steady_clock::now() + kEndLimit)) {
            ::kill(-pid_, SIGKILL);  // pppd leads its own process group, with its chat and scripts
            ::waitpid(pid_, nullptr, 0);
        }
    }
    if (outputFd_ >= 0) ::close(outputFd_);
    if (pidFd_ >= 0) ::close(pidFd_);
    command_.removeFiles();
}

// Gives null when the record is unreadable or names no service, a link that is not running when
// its process is gone or cannot be followed, and a running one otherwise.
std::unique_ptr<PppLink> PppLink::takeOver(uint32_t id, const PppdSettings& settings) {
    PppdCommand files = PppdCommand::filesOf(id, settings);
    const std::optional<fnd::PlistValue> record = fnd::PlistValue::readFile(files.recordPath);
    if (!record || !record->isDictionary() || textOf(*record, "ServiceID").empty()) return nullptr;
    files.deviceName = textOf(*record, "DeviceName");
    files.device = textOf(*record, "Device");
    files.maxConnect = unsigned(numberOf(*record, "MaxConnect"));
    auto link = std::make_unique<PppLink>(id, textOf(*record, "ServiceID"), std::move(files),
                                          uid_t(numberOf(*record, "Owner")));
    // The output pipe belonged to the earlier controller, so there is nothing to read and its
    // output counts as ended.
    link->outputEnded_ = true;
    link->child_ = false;
    link->state_.phase = PPP_IDLE;
    const auto pid = pid_t(numberOf(*record, "PID"));
    const auto startTime = uint64_t(numberOf(*record, "StartTime"));
    // The number alone proves nothing, as the system reuses it; the start time must match too. A
    // process that no longer exists has no start time and so never matches.
    if (pid > 0 && processStartTime(pid) == startTime) {
        const int pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
        // Checked again because the process may have ended, and its number been reused, just
        // before the pidfd was opened. From here on the pidfd stays with this one process.
        if (pidFd >= 0 && processStartTime(pid) == startTime) {
            link->pid_ = pid;
            link->pidFd_ = pidFd;
            link->startTime_ = startTime;
            link->restoreState(*record);
            return link;
        }
        // Running, but it cannot be followed: it is ended rather than left without a controller.
        if (pidFd >= 0) ::close(pidFd);
        ::kill(pid, SIGTERM);
    }
    link->command_.removeFiles();  // the password of a link that is gone stays nowhere
    // Returned although it has ended, so that the controller can publish its service as down.
    return link;
}

bool PppLink::start(std::string* error) {
    if (!command_.writeFiles()) {
        *error = "cannot write the link's files";
        return false;
    }
    // Close-on-exec keeps the pipe's own descriptors out of pppd; the copies dup2() makes lack
    // that flag and survive the exec.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    // These pointers lead into command_'s own strings, which must stay unchanged until execv();
    // the list has to end with a null pointer.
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
        // Standard error is already the pipe, so this message reaches the controller through
        // readOutput().
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
        ::_exit(1);
    }
    ::close(pipeFds[1]);
    // With the parent's writing end closed, the pipe can report its end once pppd and its helpers
    // have closed theirs.
    pid_ = pid;
    outputFd_ = pipeFds[0];
    ::fcntl(outputFd_, F_SETFL, O_NONBLOCK);
    // This is -1 where pidfds are not available; signal() then falls back to the process number.
    pidFd_ = int(::syscall(SYS_pidfd_open, pid, 0));
    startTime_ = processStartTime(pid).value_or(0);
    state_.phase = PPP_CONNECTLINK;
    // Written only now because the record needs the process number and start time for takeOver().
    saveRecord();
    return true;
}

void PppLink::keepClientData(fnd::PlistValue data) {
    clientData_ = std::move(data);
    // Before start() the data is only kept, as start() saves it; after the end no record is
    // written, since the files have been removed.
    if (pid_ > 0) saveRecord();
}

bool PppLink::signal(int number) const {
    // Through the pidfd the signal cannot reach another process that got the number later.
    if (pidFd_ >= 0) return ::syscall(SYS_pidfd_send_signal, pidFd_, number, nullptr, 0) == 0;
    // Callers must check that pid_ is positive: after reap() it is -1, and kill() with -1
    // addresses every process it may signal.
    return ::kill(pid_, number) == 0;
}

// The link counts as terminating at once, but keeps running until reap() sees the process end.
bool PppLink::stop() {
    if (pid_ <= 0) return false;
    state_.phase = PPP_TERMINATE;
    saveRecord();
    return signal(SIGTERM);
}

bool PppLink::readOutput() {
    bool changed = false;
    char buffer[4096];
    while (outputFd_ >= 0) {
        ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) outputEnded_ = true;
        // Zero is the end of the output; a negative result usually means that the non-blocking
        // pipe is empty for now.
        if (n <= 0) break;
        pending_.append(buffer, std::size_t(n));
    }
    std::size_t end;
    // Only whole lines are applied: after "ab\ncd" the line "ab" is handled and "cd" waits for the
    // rest.
    while ((end = pending_.find('\n')) != std::string::npos) {
        const std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        // track() stands left of the ||, so every line is applied even when an earlier one already
        // changed something.
        changed = track([&] { return applyPppdLine(line, state_); }) || changed;
    }
    if (pending_.size() > 8192) pending_.clear();  // no line is that long
    return changed;
}

template <class Change>
bool PppLink::track(Change change) {
    const uint32_t before = state_.phase;
    const bool changed = change();
    // Set only on entering PPP_RUNNING, so later changes while the link is up do not restart its
    // clock, and before the save, so the record holds it.
    if (state_.phase == PPP_RUNNING && before != PPP_RUNNING) upSince_ = fnd::absoluteTimeGetCurrent();
    if (changed && pid_ > 0) saveRecord();
    return changed;
}

bool PppLink::applyHook(const fnd::PlistValue& event) {
    // A late event must not bring back the state that reap() has cleared.
    if (pid_ <= 0) return false;
    return track([&] { return applyHookEvent(event, state_); });
}

// Does not wait: false means the process is still running, true that it has ended, now or earlier.
bool PppLink::reap() {
    if (pid_ <= 0) return true;
    if (child_) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        // A pppd ended by a signal has no exit status, so 5 is stored in its place.
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 5;
    } else {
        // Its parent is no longer this process: only the pidfd tells that it has ended.
        pollfd ended{pidFd_, POLLIN, 0};
        if (::poll(&ended, 1, 0) != 1) return false;
    }
    // Cleared before the last output is read, so that track() writes no new record for a process
    // that has ended.
    pid_ = -1;
    readOutput();
    state_ = PppLinkState{};
    state_.phase = PPP_IDLE;
    upSince_ = 0;
    command_.removeFiles();
    return true;
}

// The whole record is replaced each time; a failure is only logged, and the link goes on without
// an up-to-date record.
void PppLink::saveRecord() const {
    fnd::PlistValue record = fnd::PlistValue::dictionary();
    record.set("ServiceID", serviceId_);
    record.set("Owner", int64_t(owner_));
    record.set("PID", int64_t(pid_));
    record.set("StartTime", int64_t(startTime_));
    record.set("DeviceName", command_.deviceName);
    record.set("Device", command_.device);
    record.set("MaxConnect", int64_t(command_.maxConnect));
    record.set("Phase", int64_t(state_.phase));
    record.set("Interface", state_.interfaceName);
    record.set("Local", state_.localAddress);
    record.set("Remote", state_.remoteAddress);
    record.set("DNS", fnd::PlistValue::stringArray(state_.dns));
    record.set("UpSince", upSince_);
    if (clientData_) record.set("ClientData", *clientData_);
    // Run-time state: it serves a controller that restarts, not a machine that does.
    if (!posixfile::replaceFile(command_.recordPath, record.toBinary(), 0600, posixfile::Durability::RunTime))
        std::fprintf(stderr, "pppconfd: cannot keep the record of link %u: %s\n", id_, std::strerror(errno));
}

void PppLink::restoreState(const fnd::PlistValue& record) {
    state_.phase = uint32_t(numberOf(record, "Phase"));
    state_.interfaceName = textOf(record, "Interface");
    state_.localAddress = textOf(record, "Local");
    state_.remoteAddress = textOf(record, "Remote");
    if (const fnd::PlistValue* dns = record.find("DNS"))
        for (const fnd::PlistValue& server : dns->arrayValue()) state_.dns.push_back(server.stringValue());
    const fnd::PlistValue* upSince = record.find("UpSince");
    // Taken from the record, not set anew, so the connection time runs on across a controller
    // restart.
    upSince_ = upSince ? upSince->realValue() : 0;
    if (const fnd::PlistValue* data = record.find("ClientData"); data && data->isDictionary()) clientData_ = *data;
}

}  // namespace sc
