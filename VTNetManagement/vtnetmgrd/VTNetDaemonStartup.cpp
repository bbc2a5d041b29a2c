/*
 * Prepares the daemon process: options go into the shared settings record, a lock on the pid file
 * keeps a second instance out, and SIGTERM and SIGHUP become flags in that record.
 * acquireDaemonLock keeps its descriptor in pidFile, so a second call after a fork rewrites the
 * pid without locking again. setupSignals has to run on the thread whose run loop is to wake,
 * since it stores that loop for the handler.
 */
#include "VTNetDaemonStartup.h"

#include "Exceptions.h"
#include "RunLoop.h"
#include "StandardFolders.h"
#include "VTNetSessionMgrEnv.h"
#include "VTNetStorage.h"

#include <fcntl.h>
#include <getopt.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vtnetmgr {

namespace {

const char* const kPidFileName = "vtnetmgr.pid";

fnd::RunLoop* signalledLoop = nullptr;
// -1 until the file is opened for the lock. The descriptor has to stay open, because closing the
// last copy of it releases the flock.
int pidFile = -1;

void signalHandler(int signal) {
    const uint32_t flag = signal == SIGTERM ? uint32_t(kSignalStop) : signal == SIGHUP ? uint32_t(kSignalStore) : 0u;
    // The bits are or-ed in atomically, so a SIGHUP and a SIGTERM that arrive together are both
    // kept. The flag is set before the loop is stopped, so the code that runs after the stop finds
    // it.
    __atomic_fetch_or(&pVTNetEnv->signalFlags, flag, __ATOMIC_SEQ_CST);
    if (signalledLoop) signalledLoop->stop();
}

}  // namespace

int parseArgs(int argc, char** argv) {
    static const option longOptions[] = {
        {"session-check-interval", required_argument, nullptr, 't'},
        {"session-store-interval", required_argument, nullptr, 'T'},
        {"manager-log", no_argument, nullptr, 'M'},
        {"ifsession-log", no_argument, nullptr, 'S'},
        {"dbaccess-log", no_argument, nullptr, 'D'},
        {"not-store-sessions", no_argument, nullptr, 'n'},
        {"debug", no_argument, nullptr, 'd'},
        {"foreground", no_argument, nullptr, 'f'},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "MSDndt:T:f", longOptions, nullptr)) != -1) {
        switch (c) {
        case 't':
        case 'T': {
            // No number reads as 0; a negative interval would make the check loop spin.
            const double seconds = std::strtod(optarg, nullptr);
            // Written as a negation so that a NaN is refused too. For example, "abc" reads as 0
            // and -3 is negative, so both give -2, while 0.5 is accepted.
            if (!(seconds > 0)) return -2;
            (c == 't' ? pVTNetEnv->sessionCheckInterval : pVTNetEnv->sessionStoreInterval) = seconds;
            break;
        }
        case 'M': pVTNetEnv->optionBits |= kOptManagerLog; break;
        case 'S': pVTNetEnv->optionBits |= kOptIfSessionLog; break;
        case 'D': pVTNetEnv->optionBits |= kOptDbAccessLog; break;
        case 'n': pVTNetEnv->optionBits |= kOptNotStoreSessions; break;
        case 'd': pVTNetEnv->optionBits |= kOptDebug; break;
        case 'f': pVTNetEnv->optionBits |= kOptForeground; break;
        // getopt_long returns '?' for an unknown option or a missing argument, which ends up here.
        default: return -1;
        }
    }
    return 0;
}

void usage() {
    std::fprintf(stderr, "Usage: %s [-t <interval>] [-T <interval>] [-M] [-S] [-D] [-n] [-d]\n",
                 pVTNetEnv->programName);
    std::fprintf(stderr, "options:\n");
    std::fprintf(stderr,
                 "\t-t|--session-check-interval\tsetup interval for sessions checking. Interval in seconds.Default "
                 "value is 2 seconds\n");
    std::fprintf(
        stderr,
        "\t-T|--session-store-interval\tsetup interval for storing session in user DB.Default value is 10 seconds\n");
    std::fprintf(stderr, "\t-M|--manager-log\tlog all manager messages\n");
    std::fprintf(stderr, "\t-S|--ifsession-log\tlog all interface session messages\n");
    std::fprintf(stderr, "\t-D|--dbaccess-log\tlog all DB access messages\n");
    std::fprintf(stderr, "\t-n|--not-store-sessions\tdon't use DB for store sessions. Only for tests.\n");
    std::fprintf(stderr, "\t-d|--debug\tlog all debug messages. Verbose mode\n");
    std::fprintf(stderr, "\t-f|--foreground\tdisable daemon. Run in foreground\n");
    std::fprintf(stderr, "\n");
    clearAll(-1);
    std::exit(-1);
}

void acquireDaemonLock(int lockedCode) {
    const std::string path = fnd::format("%s/%s", fnd::systemPath("/var/run").c_str(), kPidFileName);
    if (pidFile < 0) {
        // The file is opened without truncation, because until the lock is ours it may hold the
        // other process's pid, which the message below reads.
        pidFile = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
        if (pidFile < 0) {
            const std::string text = fnd::format("can't open or create %s: %s", path.c_str(), std::strerror(errno));
            log(LOG_ERR, kLogDeath, text.c_str());
            fatalExit(-4, "%s", text.c_str());
        }
        if (::flock(pidFile, LOCK_EX | LOCK_NB) != 0) {
            // Saved first, since pread may change errno before the message is made.
            const int lockError = errno;
            char held[32] = {};
            int otherPid = 0;
            // One byte is left unread so that the zero-filled buffer stays terminated for sscanf;
            // an empty or unreadable file leaves otherPid at 0.
            if (::pread(pidFile, held, sizeof held - 1, 0) > 0) std::sscanf(held, "%d", &otherPid);
            const std::string text =
                fnd::format("can't lock %s, otherpid may be %d: %s", path.c_str(), otherPid, std::strerror(lockError));
            log(LOG_ERR, kLogDeath, text.c_str());
            fatalExit(lockedCode, "%s", text.c_str());
        }
        ::fcntl(pidFile, F_SETFD, FD_CLOEXEC);
    }
    const std::string pid = fnd::format("%d\n", int(::getpid()));
    // Writing comes before cutting: a new pid 99 over an old 12345 replaces the first 3 bytes,
    // newline included, and ftruncate to 3 removes the rest of the old text.
    if (::pwrite(pidFile, pid.data(), pid.size(), 0) < 0 || ::ftruncate(pidFile, off_t(pid.size())) != 0)
        logEx(LOG_ERR, kLogError, "Error write pid file %s: %s", path.c_str(), std::strerror(errno));
    ::fsync(pidFile);
}

void setupSignals() {
    signalledLoop = &fnd::RunLoop::current();
    // A client that hangs up before its reply must not end the daemon.
    for (int ignored : {SIGCHLD, SIGTSTP, SIGTTOU, SIGTTIN, SIGPIPE}) std::signal(ignored, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = signalHandler;
    sigemptyset(&action.sa_mask);
    // Slow system calls interrupted by these signals are restarted where the system allows it, so
    // the wake-up relies on the handler's stop.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGHUP, &action, nullptr) != 0)
        logEx(LOG_ERR, kLogDaemon, "Set handler for signal SIGHUP failed: %s", std::strerror(errno));
    if (::sigaction(SIGTERM, &action, nullptr) != 0)
        logEx(LOG_ERR, kLogDaemon, "Set handler for signal SIGTERM failed: %s", std::strerror(errno));
}

void makeWorkFolder() {
    // The sessions databases are the users' history: no one else reads the folder.
    const std::string folder = VTNetWorkFolder();
    // The chmod sets the mode even when the folder already existed with wider rights.
    if (!fnd::makeFolders(folder, 0700) || ::chmod(folder.c_str(), 0700) != 0)
        logEx(LOG_ERR, kLogDaemon, "Error create the working folder %s: %s", folder.c_str(), std::strerror(errno));
}

}  // namespace vtnetmgr
