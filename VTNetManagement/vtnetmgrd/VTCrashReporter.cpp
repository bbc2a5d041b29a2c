/*
 * Registered processes are watched from one thread's run loop, and those that crash get a report.
 * Other threads only queue a pid with its pidfd and wake the loop through an eventfd; the loop's
 * thread then records user, home and crash folder while the process still runs. A kernel exit
 * event takes the client out of the map and, for a crash signal, forks a child that writes the
 * file and becomes the notifier. The pidfd and a periodic sweep remove clients whose event did not
 * come. start() has to come before addClient(), which otherwise drops the request. The client map
 * is shared between threads under clientsMutex_.
 */
#include "VTCrashReporter.h"

#include "Exceptions.h"
#include "StandardFolders.h"
#include "VTNetSessionMgrEnv.h"
#include "VTProcesses.h"
#include "VTRegistrationCore.h"
#include "VTUserNotification.h"

#include <QByteArray>
#include <QDateTime>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/netlink.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

using vtnetmgr::logEx;

VTCrashReporter* VTCrashReporter::instance_ = nullptr;
// In seconds, and read when the thread starts: a change takes effect at the next start().
double VTCrashReporter::cleanerInterval = 60;

namespace {

// How long the end event of a client whose pidfd told of its end is waited for.
constexpr double kEndEventSeconds = 2.0;

// The crash files one program may leave; beyond them the oldest go.
constexpr int kReportsPerProgram = 20;

// Removes the oldest of the folder's files named "<prefix>...<suffix>" until `keep` are left.
// It runs in the child after fork: system calls and stack buffers only.
void pruneReports(int folder, const char* prefix, const char* suffix, int keep) {
    const size_t prefixLength = std::strlen(prefix), suffixLength = std::strlen(suffix);
    // Each pass scans the whole folder again and removes one file. With 22 matches and a keep of
    // 20 the passes count 22, 21 and 20, and the third returns.
    for (;;) {
        char oldest[NAME_MAX + 1] = "";
        int count = 0;
        char buffer[8192];
        ::lseek(folder, 0, SEEK_SET);
        for (ssize_t n; (n = ::getdents64(folder, buffer, sizeof buffer)) > 0;) {
            // The records vary in length, so each one's d_reclen leads to the next.
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                const size_t length = std::strlen(entry->d_name);
                // The name must be longer than both ends together. This keeps the suffix offset
                // below from wrapping around, and prefix and suffix from sharing characters.
                if (length <= prefixLength + suffixLength || std::strncmp(entry->d_name, prefix, prefixLength) != 0 ||
                    std::strcmp(entry->d_name + length - suffixLength, suffix) != 0)
                    continue;
                ++count;
                // The time in the names sorts the oldest first.
                if (!oldest[0] || std::strcmp(entry->d_name, oldest) < 0)
                    std::memcpy(oldest, entry->d_name, length + 1);
            }
        }
        // ENOENT means that another child pruned the file first, so the count is taken again. Any
        // other failure ends the loop, which would pick the same file forever.
        if (count <= keep || (::unlinkat(folder, oldest, 0) != 0 && errno != ENOENT)) return;
    }
}

// Letters, digits, ".", "_" and "-" of a process name; "process" when none is left.
std::string plainName(const std::string& name) {
    std::string plain;
    // The cast matters: isalnum is undefined for negative char values. A slash becomes "_" as
    // well, so "a/b c" gives "a_b_c" and the name cannot lead into another folder.
    for (char c : name) plain += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : '_';
    return plain.empty() ? "process" : plain;
}

// A value of the process's environment as it started.
std::string environmentValue(pid_t pid, const char* name) {
    // The block is a run of "NAME=value" entries, each ended by a zero byte. An unset name and an
    // empty value both give an empty string.
    const std::string environment = VTProcesses::procFile(pid, "environ");
    const std::string prefix = std::string(name) + '=';
    for (size_t at = 0; at < environment.size();) {
        // Without a closing zero byte find gives npos, which the minimum turns into the end of the
        // block.
        const size_t end = std::min(environment.find('\0', at), environment.size());
        // The prefix includes the "=", so a search for HOME does not stop at HOMEPAGE=.
        if (environment.compare(at, prefix.size(), prefix) == 0 && end - at >= prefix.size())
            return environment.substr(at + prefix.size(), end - at - prefix.size());
        at = end + 1;
    }
    return {};
}

// Null means that the signal is no crash, as for SIGTERM or SIGKILL. readProcessEvents decides by
// this whether a report is made.
const char* crashText(int signal) {
    switch (signal) {
    case SIGSEGV:
    case SIGBUS: return "*VTCrashReporter: [EXC_BAD_ACCESS] Could not access memory. Bad memory address.";
    case SIGILL:
        return "*VTCrashReporter: [EXC_BAD_INSTRUCTION] Instruction failed. Illegal or undefined instruction or "
               "operand.";
    case SIGFPE: return "*VTCrashReporter: [EXC_ARITHMETIC] Arithmetic exception.";
    case SIGABRT:
    case SIGTRAP:
    case SIGSYS: return "*VTCrashReporter: [EXC_SOFTWARE] Software generated exception.";
    default: return nullptr;
    }
}

}  // namespace

VTCrashReporterClientContext::VTCrashReporterClientContext(VTCrashReporter* owner, pid_t id, int fd)
    : reporter(owner), pid(id), pidFd(fd) {}

VTCrashReporterClientContext::~VTCrashReporterClientContext() {
    // The source goes before its descriptor is closed, so the loop does not watch a number that
    // may be reused. current() is the calling thread's loop: a context with a source must be
    // destroyed on the reporter's thread.
    if (exitSource) fnd::RunLoop::current().remove(exitSource);
    if (pidFd >= 0) ::close(pidFd);
}

VTCrashReporter* VTCrashReporter::getInstance() {
    if (!instance_) instance_ = new VTCrashReporter();
    return instance_;
}

void VTCrashReporter::releaseInstance() {
    delete instance_;
    instance_ = nullptr;
}

VTCrashReporter::VTCrashReporter() = default;

VTCrashReporter::~VTCrashReporter() {
    stop();
    // Registrations that the thread did not take still own their pidfds. The thread has been
    // joined by now.
    for (const auto& [pid, pidFd] : port_)
        if (pidFd >= 0) ::close(pidFd);
}

std::string VTCrashReporter::crashDumpPath() {
    return fnd::environmentSetting("SKL_CRASHDUMP_PATH", "/usr/sbin/vtcrashdump");
}

void VTCrashReporter::start() {
    std::unique_lock<std::mutex> lock(startMutex_);
    running_ = false;
    thread_ = std::thread([this] { runWithCommPort(); });
    // The wait releases the mutex that the thread needs to set running_, and the condition guards
    // against a spurious wake.
    runningCondition_.wait(lock, [this] { return running_; });
}

void VTCrashReporter::stop() {
    if (!thread_.joinable()) return;
    // The flag is set before the loop is stopped, otherwise the thread could begin another slice.
    // It is cleared only after the join, for a later start().
    stopping_ = true;
    if (loop_) loop_->stop();
    thread_.join();
    running_ = false;
    stopping_ = false;
    logEx(LOG_INFO, kLogDebug, "*VTCrashReporter: Stopped");
}

void VTCrashReporter::runWithCommPort() {
    fnd::RunLoop& loop = fnd::RunLoop::current();
    loop_ = &loop;
    createCommPort();
    watchProcessEvents();
    // The daemon is its own client: isClient() holds for it, while clean() and readProcessEvents()
    // pass over its pid. The port and the event socket are set up first.
    _registerNewClientWithPid(::getpid(), VTProcesses::openPidFd(::getpid()));
    const fnd::RunLoop::SourceId cleaner = loop.addTimer(0, cleanerInterval, [this] {
        logEx(LOG_INFO, kLogDebug, "*VTCrashReporter: Clean dead clients...");
        clean();
    });
    {
        // The flag changes under the mutex that start() waits with, so the wake cannot fall
        // between its check and its sleep.
        std::lock_guard<std::mutex> lock(startMutex_);
        running_ = true;
    }
    runningCondition_.notify_all();
    // A stop that comes before the loop runs is seen at the end of the next slice.
    while (!stopping_) loop.runInMode(0.5, false);
    loop.remove(cleaner);
    // The contexts' sources belong to this thread's loop: they go here.
    std::lock_guard<std::mutex> lock(clientsMutex_);
    clients_.clear();
    if (eventsFd_ >= 0) ::close(eventsFd_);
    if (portFd_ >= 0) ::close(portFd_);
    // With the port at -1 again, a later request has its pidfd closed instead of being queued for
    // a thread that has ended.
    eventsFd_ = portFd_ = -1;
    loop_ = nullptr;
}

void VTCrashReporter::createCommPort() {
    portFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (portFd_ < 0) fnd::throwText("VTCrashReporter: Error create local communication port", __FILE__, __LINE__);
    loop_->addFdSource(portFd_, [this] { crThreadResponseHandler(); });
}

void VTCrashReporter::addClient(pid_t pid, int pidFd) {
    // A missing pidfd is opened here on the caller's thread, not when the loop gets to it, which
    // shortens the time in which the pid could pass to another process.
    sendCrashReporterRequest(VTCrashReporterRegisterClient, pid, pidFd >= 0 ? pidFd : VTProcesses::openPidFd(pid));
}

void VTCrashReporter::sendCrashReporterRequest(int type, pid_t pid, int pidFd) {
    // The pidfd belongs to this call on every path, so a refused request closes it.
    if (type != VTCrashReporterRegisterClient || portFd_ < 0) {
        if (pidFd >= 0) ::close(pidFd);
        return;
    }
    {
        // The entry is queued before the wake. The other way round the thread could find the queue
        // empty and leave the entry until the next wake.
        std::lock_guard<std::mutex> lock(portMutex_);
        port_.emplace_back(pid, pidFd);
    }
    const uint64_t one = 1;
    // EAGAIN means that the eventfd's counter is full; the loop has a wake pending then, so
    // nothing is lost.
    if (::write(portFd_, &one, sizeof one) < 0 && errno != EAGAIN)
        logEx(LOG_ERR, kLogError, "*VTCrashReporter: Error send request: %s", std::strerror(errno));
}

void VTCrashReporter::crThreadResponseHandler() {
    uint64_t count;
    // The read sets the counter back to zero, so three posts may bring a single call and the whole
    // queue is taken. Reading before the swap matters: a post that arrives in between raises the
    // counter again and brings another call.
    if (::read(portFd_, &count, sizeof count) < 0 && errno != EAGAIN) return;
    std::deque<std::pair<pid_t, int>> posted;
    {
        std::lock_guard<std::mutex> lock(portMutex_);
        posted.swap(port_);
    }
    for (const auto& [pid, pidFd] : posted) _registerNewClientWithPid(pid, pidFd);
}

bool VTCrashReporter::isClient(pid_t pid) {
    std::lock_guard<std::mutex> lock(clientsMutex_);
    return clients_.count(pid) != 0;
}

void VTCrashReporter::_registerNewClientWithPid(pid_t pid, int pidFd) {
    if (pidFd < 0) {
        logEx(LOG_ERR, kLogError, "*VTCrashReporter: Fatal error!!! Error get mach task reference from process pid");
        logEx(LOG_ERR, kLogError, "*VTCrashReporter: Error set exception handle for process: %d", int(pid));
        return;
    }
    // From here the context owns the pidfd, and each early return below closes it.
    auto context = std::make_unique<VTCrashReporterClientContext>(this, pid, pidFd);
    // Who it is and where its crash file goes are read now: nothing is left to read once it ended.
    const std::optional<uid_t> uid = VTProcesses::getUidProcessWithPid(pid);
    char* name = VTProcesses::getNameProcessWithPid(pid);
    context->program = plainName(name ? name : "");
    vtFree(name);
    passwd entry{};
    passwd* found = nullptr;
    char text[4096];
    // getpwuid_r returns 0 with a null result for an unknown user, so both are checked. The
    // entry's strings lie in the local buffer and are copied below.
    if (!uid || getpwuid_r(*uid, &entry, text, sizeof text, &found) != 0 || !found) {
        logEx(LOG_ERR, kLogError, "*VTCrashReporter: Error set exception handle for process: %d", int(pid));
        return;
    }
    context->uid = found->pw_uid;
    context->gid = found->pw_gid;
    context->userName = found->pw_name;
    context->home = found->pw_dir;
    std::string state = environmentValue(pid, "XDG_STATE_HOME");
    // An unset or relative path is replaced by the default: the home /home/u gives
    // /home/u/.local/state/skerrylink/CrashReporter.
    if (state.empty() || state[0] != '/') state = context->home + "/.local/state";
    context->crashFolder = state + "/skerrylink/CrashReporter";
    VTCrashReporterClientContext* added = context.get();
    {
        std::lock_guard<std::mutex> lock(clientsMutex_);
        if (clients_.count(pid)) return;  // the first registration stays
        clients_.emplace(pid, std::move(context));
    }
    // The pointer is still good without the lock, because clients are erased only on this thread.
    // A pidfd is readable once its process has ended, so an end before this line is noticed too.
    added->exitSource = loop_->addFdSource(pidFd, [this, pid] { clientEnded(pid); });
    logEx(LOG_INFO, kLogDebug, "*VTCrashReporter: New client is registered: %d", int(pid));
}

void VTCrashReporter::_unregisterClientWithPid(pid_t pid) {
    std::unique_ptr<VTCrashReporterClientContext> gone;
    {
        std::lock_guard<std::mutex> lock(clientsMutex_);
        const auto it = clients_.find(pid);
        if (it == clients_.end()) return;
        // The context is moved out so that its source and descriptor are released after the mutex.
        // An unknown pid changes nothing.
        gone = std::move(it->second);
        clients_.erase(it);
    }
    logEx(LOG_INFO, kLogDebug, "*VTCrashReporter: Client unregistered: %d", int(pid));
}

void VTCrashReporter::clientEnded(pid_t pid) {
    // The kernel wakes the pidfd a moment before it sends the end event that tells a crash: on a
    // busy machine this thread can run in between, so the event is given a while to come.
    readProcessEvents();
    {
        std::lock_guard<std::mutex> lock(clientsMutex_);
        const auto it = clients_.find(pid);
        if (it == clients_.end()) return;
        // An ended process's pidfd stays readable and would call this handler again and again. The
        // zero keeps the destructor from removing the source twice.
        loop_->remove(it->second->exitSource);
        it->second->exitSource = 0;
    }
    loop_->addTimer(kEndEventSeconds, 0, [this, pid] {
        readProcessEvents();
        // If the late read found the exit event, the client is already gone and handled. Otherwise
        // it is dropped without a crash report.
        if (!isClient(pid)) return;
        logEx(LOG_INFO, kLogDebug, "*VTCrashReporter: Client terminated: %d", int(pid));
        _unregisterClientWithPid(pid);
    });
}

void VTCrashReporter::clean() {
    // The dead are collected first: _unregisterClientWithPid takes the same mutex and erases from
    // the map being walked.
    std::vector<pid_t> dead;
    {
        std::lock_guard<std::mutex> lock(clientsMutex_);
        for (const auto& [pid, context] : clients_) {
            if (pid == ::getpid()) continue;
            char* name = VTProcesses::getNameProcessWithPid(pid);
            if (!name) {
                logEx(LOG_INFO, kLogDebug, "*VTCrashReporter: Client '%d' is dead.", int(pid));
                dead.push_back(pid);
            }
            vtFree(name);
        }
    }
    for (pid_t pid : dead) {
        logEx(LOG_INFO, kLogDebug, "*VTCrashReporter: Unregister client %d.", int(pid));
        _unregisterClientWithPid(pid);
    }
}

void VTCrashReporter::watchProcessEvents() {
    // The process events exist only in the first network namespace and for the privileged.
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_CONNECTOR);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = CN_IDX_PROC;
    address.nl_pid = 0;
    // The request is a netlink header, a connector header and the operation in one block, zeroed
    // so that unset fields are 0 and aligned for the header cast.
    alignas(nlmsghdr) char listen[NLMSG_LENGTH(sizeof(cn_msg) + sizeof(proc_cn_mcast_op))] = {};
    auto* header = reinterpret_cast<nlmsghdr*>(listen);
    header->nlmsg_len = sizeof listen;
    header->nlmsg_type = NLMSG_DONE;
    auto* message = static_cast<cn_msg*>(NLMSG_DATA(header));
    message->id.idx = CN_IDX_PROC;
    message->id.val = CN_VAL_PROC;
    message->len = sizeof(proc_cn_mcast_op);
    const proc_cn_mcast_op op = PROC_CN_MCAST_LISTEN;
    std::memcpy(message->data, &op, sizeof op);
    // On failure eventsFd_ stays -1 and readProcessEvents() returns at once; the pidfds and the
    // cleaner still remove ended clients.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::send(fd, listen, sizeof listen, 0) < 0) {
        logEx(LOG_ERR, kLogError, "*VTCrashReporter: No process events (%s): crashes are not reported",
              std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return;
    }
    eventsFd_ = fd;
    loop_->addFdSource(eventsFd_, [this] { readProcessEvents(); });
}

void VTCrashReporter::readProcessEvents() {
    if (eventsFd_ < 0) return;
    alignas(nlmsghdr) char buffer[8192];
    // The socket is read until it would block, since the pidfd handler and its timer call this too
    // and need every event that has arrived.
    for (;;) {
        const ssize_t received = ::recv(eventsFd_, buffer, sizeof buffer, 0);
        if (received <= 0) {
            if (received < 0 && errno == ENOBUFS) continue;  // events were lost; the pidfds still tell of ends
            return;
        }
        int n = int(received);
        // One datagram can hold several messages; NLMSG_NEXT also takes each one's length off n.
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, n); header = NLMSG_NEXT(header, n)) {
            if (header->nlmsg_len < NLMSG_LENGTH(sizeof(cn_msg) + sizeof(proc_event))) continue;
            // The event sits 4-byte aligned behind its header: it is read by copy.
            proc_event event;
            std::memcpy(&event, static_cast<const char*>(NLMSG_DATA(header)) + sizeof(cn_msg), sizeof event);
            if (event.what != proc_event::PROC_EVENT_EXIT) continue;
            const auto& exit = event.event_data.exit;
            if (exit.process_pid != exit.process_tgid) continue;  // a thread, not the process
            const pid_t pid = pid_t(exit.process_tgid);
            std::unique_ptr<VTCrashReporterClientContext> context;
            {
                std::lock_guard<std::mutex> lock(clientsMutex_);
                const auto it = clients_.find(pid);
                if (it == clients_.end() || pid == ::getpid()) continue;
                // Taking the context out under the lock lets the report be made without it. A
                // timer still waiting for this pid then finds no client.
                context = std::move(it->second);
                clients_.erase(it);
            }
            const int status = int(exit.exit_code);
            // The exit code has the form of a wait status: 139 is signal 11 plus the core-dump bit
            // 128, so a SIGSEGV, while 256 is a plain exit with 1 and makes no report.
            if (WIFSIGNALED(status) && crashText(WTERMSIG(status))) crashed(*context, WTERMSIG(status));
            logEx(LOG_INFO, kLogDebug, "*VTCrashReporter: Client unregistered: %d", int(pid));
        }
    }
}

// The signal must be one that crashText() knows, since its text is logged unchecked.
void VTCrashReporter::crashed(const VTCrashReporterClientContext& context, int signal) {
    logEx(LOG_ERR, kLogError, "*VTCrashReporter: Exception(crash) report...");
    logEx(LOG_ERR, kLogError, "*VTCrashReporter: %s crashed", context.program.c_str());
    logEx(LOG_ERR, kLogError, "%s", crashText(signal));
    logEx(LOG_INFO, kLogDebug, "*VTCrashReporter: Start vtcrashdump utility...");
    vtCallCrashDumpUtil(context, signal);
}

void VTCrashReporter::vtCallCrashDumpUtil(const VTCrashReporterClientContext& context, int signal) {
    // Everything the child needs is made here: after fork it only makes calls that are safe there.
    // Milliseconds and the pid in the name: every crash keeps its file, also several in one second.
    const std::string when =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss-zzz")).toStdString();
    const std::string prefix = context.program + "_";
    // The time stands before the pid, with padded fields from year to millisecond, so that plain
    // string comparison in pruneReports follows age.
    const std::string file = prefix + when + "-" + std::to_string(context.pid) + ".crash";
    const std::string report = fnd::format("pid: %d\nsignal: %d (%s)\ntime: %s\n", int(context.pid), signal,
                                           sigabbrev_np(signal) ? sigabbrev_np(signal) : "?",
                                           QDateTime::currentDateTime().toString(Qt::ISODate).toStdString().c_str());
    std::vector<std::string> folders;
    // Lists each level, parents first, because mkdir makes one at a time: "/a/b/c" gives "/a",
    // "/a/b" and "/a/b/c". The search starts at 1 to skip the root.
    for (size_t slash = context.crashFolder.find('/', 1);; slash = context.crashFolder.find('/', slash + 1)) {
        folders.push_back(context.crashFolder.substr(0, slash));
        if (slash == std::string::npos) break;
    }
    std::vector<gid_t> groups(64);
    int groupCount = int(groups.size());
    // When the groups do not fit in the 64 places the count becomes 0, and the child runs with the
    // primary group alone.
    if (::getgrouplist(context.userName.c_str(), context.gid, groups.data(), &groupCount) < 0) groupCount = 0;
    const std::string program = crashDumpPath();
    const std::string pid = std::to_string(context.pid);
    // This replaces the daemon's environment; the bus address lets the notifier reach the user's
    // own session.
    const std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin",
        "HOME=" + context.home,
        "USER=" + context.userName,
        "LOGNAME=" + context.userName,
        fnd::format("XDG_RUNTIME_DIR=/run/user/%u", unsigned(context.uid)),
        fnd::format("DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/%u/bus", unsigned(context.uid)),
    };
    // The pointers lead into the strings of environment, which must stay unchanged until execve.
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>("vtcrashdump"), const_cast<char*>(pid.c_str()), nullptr};
    const std::string execFailure = "Error exec vtcrashdump utility. Fatal system error: %d. %s";

    const pid_t child = ::fork();
    if (child < 0) {
        logEx(LOG_ERR, kLogError, "Fatal system error: %d. %s", errno, std::strerror(errno));
        return;
    }
    if (child > 0) return;  // not waited for: the daemon ignores its children's ends
    // The user id goes last: without root the process could no longer change its groups. Real,
    // effective and saved ids are all set, so the old rights cannot be taken back, and a failure
    // ends the child before it touches a file.
    if (::setgroups(size_t(groupCount), groups.data()) != 0 ||
        ::setresgid(context.gid, context.gid, context.gid) != 0 ||
        ::setresuid(context.uid, context.uid, context.uid) != 0)
        ::_exit(0);
    // The results are ignored: most levels usually exist already, and a folder that could not be
    // made shows when it is opened.
    for (const std::string& folder : folders) ::mkdir(folder.c_str(), 0700);
    // The folder is opened with the user's rights, and a symbolic link in its place is refused.
    // File creation and pruning then go through this descriptor.
    if (const int folder = ::open(context.crashFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        folder >= 0) {
        const int fd = ::openat(folder, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(fd, report.data(), report.size());
            ::close(fd);
        }
        // Pruning follows the write, so the new file counts among those kept.
        pruneReports(folder, prefix.c_str(), ".crash", kReportsPerProgram);
        ::close(folder);
    }
    ::execve(program.c_str(), argv, envp.data());
    // Reached only when execve failed. _exit then ends the child without running the exit handlers
    // copied from the daemon.
    syslog(LOG_ERR, execFailure.c_str(), errno, std::strerror(errno));
    ::_exit(0);
}
