// What the crash notifier does with the crash reporter, for the notification tests: show the
// fatal-error notification and serve its answer. Ends with 1 when it could not be shown.
#include "VTCrashReporter.h"
#include "VTNetSessionMgrEnv.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    pVTNetEnv = new VTNetSessionMgrEnv();
    pVTNetEnv->programName = "vtcrashdump";
    vtnetmgr::setLogPerms();
    VTCrashReporter::getInstance()->notifyToUser();
    VTCrashReporter::getInstance()->run();
    return 1;
}
