// vtcrashdump <pid>: tells the user that a program of the suite has crashed, with the fatal-error
// notification, and opens the support-info agent when asked. Started as root, it first becomes
// the user of the crashed process. Ends with 0 on every answer, 1 when nothing could be shown.
#include "CrashedProcessUser.h"
#include "GuardedApplication.h"
#include "VTCrashReporter.h"
#include "VTNetSessionMgrEnv.h"

#include <QCoreApplication>

#include <syslog.h>
#include <unistd.h>

using vtnetmgr::log;
using vtnetmgr::logEx;

static int programMain(int argc, char** argv) {
    if (argc <= 1) {
        log(LOG_ERR, kLogError, "utility usage error");
        return -1;
    }
    if (::geteuid() == 0) {
        const auto user = CrashedProcessUser::of(argv[1]);
        if (!user) {
            logEx(LOG_ERR, kLogError, "Error find the user of the crashed process %.19s", argv[1]);
            return 1;
        }
        if (!user->becomeThisUser()) {
            logEx(LOG_ERR, kLogError, "Error switch to the user %s", user->name.c_str());
            return 1;
        }
    }
    fnd::GuardedApplication<QCoreApplication> application(argc, argv);
    VTCrashReporter::getInstance()->notifyToUser();
    VTCrashReporter::getInstance()->run();
    // The notification could not be shown: there is no answer to wait for.
    VTCrashReporter::releaseInstance();
    closelog();
    return 1;
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
