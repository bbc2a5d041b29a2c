// The network-manager daemon as the service manager starts it: in the foreground, its signal
// handling always on, the pid-file lock taken so that no second daemon takes the socket.
#include "ProgramGuard.h"
#include "StandardFolders.h"
#include "VTCrashReporter.h"
#include "VTException.h"
#include "VTNetDaemonStartup.h"
#include "VTNetSessionMgrEnv.h"
#include "VTSessionsManager.h"

#include <syslog.h>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

// Runs `step`; the text of a fatal error it raises, else none.
template <typename Step>
std::optional<std::string> fatalTextOf(Step step) {
    try {
        step();
    } catch (const fnd::VTException& e) {
        return e.what();
    }
    return std::nullopt;
}

}  // namespace

static int programMain(int argc, char** argv) {
    // Making the manager already reaches the system configuration, which may fail.
    std::unique_ptr<VTSessionsManager> manager;
    std::optional<std::string> failure = fatalTextOf([&] { manager = std::make_unique<VTSessionsManager>(); });

    pVTNetEnv = new VTNetSessionMgrEnv();
    pVTNetEnv->programName = argv[0];
    pVTNetEnv->sessionCheckInterval = 2.0;
    pVTNetEnv->sessionStoreInterval = 10.0;
    pVTNetEnv->connectScriptsFolder = fnd::systemPath("/etc/skerrylink/modem-scripts");
    if (vtnetmgr::parseArgs(argc, argv) < 0) vtnetmgr::usage();
    vtnetmgr::setLogPerms();
    vtnetmgr::setupSignals();
    vtnetmgr::acquireDaemonLock(-8);
    vtnetmgr::makeWorkFolder();
    VTCrashReporter::getInstance()->start();

    if (!failure)
        failure = fatalTextOf([&] {
            manager->setEnv(pVTNetEnv);
            manager->start();
            manager->run();
        });
    int code = 0;
    if (failure) {
        std::printf("Fatal system error. %s\n", failure->c_str());
        vtnetmgr::log(LOG_ERR, kLogManager, failure->c_str());
        code = -8;
    }
    VTCrashReporter::getInstance()->stop();
    vtnetmgr::clearAll(code);
    manager.reset();
    VTCrashReporter::releaseInstance();
    return code;
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
