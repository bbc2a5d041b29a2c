// The network-manager daemon: options, the pid file, root rights, detaching, signals, and the
// sessions manager run until a terminate signal.
#include "ProgramGuard.h"
#include "StandardFolders.h"
#include "VTCrashReporter.h"
#include "VTException.h"
#include "VTNetDaemonStartup.h"
#include "VTNetSessionMgrEnv.h"
#include "VTNetStorage.h"
#include "VTSessionsManager.h"

#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

using vtnetmgr::acquireDaemonLock;

namespace {

const char* const kSearchPath = "/usr/bin:/bin";

void setUID() {
    if (::seteuid(0) != 0) {
        vtnetmgr::log(LOG_ERR, kLogDeath, "Can not set root UID. Permission denied.");
        vtnetmgr::fatalExit(-5, "seteuid: %s", std::strerror(errno));
    }
}

}  // namespace

static int programMain(int argc, char** argv) {
    pVTNetEnv = new VTNetSessionMgrEnv();
    pVTNetEnv->programName = argv[0];
    pVTNetEnv->connectScriptsFolder = fnd::systemPath("/etc/skerrylink/modem-scripts");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    if (vtnetmgr::parseArgs(argc, argv) < 0) vtnetmgr::usage();
    vtnetmgr::setLogPerms();

    const std::string workFolder = VTNetWorkFolder();
    if (!(pVTNetEnv->optionBits & kOptForeground)) {
        const mode_t previous = ::umask(0);
        ::umask(previous | 022);
        acquireDaemonLock(-3);
        setUID();
        ::setenv("PATH", kSearchPath, 1);
        if (::chdir(workFolder.c_str()) != 0) vtnetmgr::fatalExit(-7, "cannot chdir(%s)", workFolder.c_str());
        if (::daemon(1, 0) != 0) {
            vtnetmgr::log(LOG_ERR, kLogDeath, "can't become daemon");
            vtnetmgr::clearAll(-6);
            return -6;
        }
        vtnetmgr::setupSignals();
        acquireDaemonLock(-3);
    } else {
        // The lock comes first: a second instance must leave the running one's socket alone. A
        // foreground instance fails like any start-up that cannot take the socket.
        acquireDaemonLock(-8);
        // Also in the foreground a terminate signal ends the daemon through its closing steps.
        vtnetmgr::setupSignals();
    }
    vtnetmgr::makeWorkFolder();

    int code = 0;
    VTCrashReporter::getInstance()->start();
    try {
        // Making the manager already reaches the system configuration, which may fail.
        VTSessionsManager manager;
        manager.setEnv(pVTNetEnv);
        manager.start();
        manager.run();
    } catch (const fnd::VTException& e) {
        std::printf("Fatal system error. %s\n", e.what());
        vtnetmgr::log(LOG_ERR, kLogManager, e.what());
        code = -8;
    }
    vtnetmgr::clearAll(code);
    VTCrashReporter::releaseInstance();
    return code;
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
