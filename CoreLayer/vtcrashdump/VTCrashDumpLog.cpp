// The crash notifier's log: every line to the system log (identity "vtcrashdump", LOCAL5) and to
// standard output, "[<category>] -> <text>". The crash reporter's code in this program logs here.
#include "VTNetSessionMgrEnv.h"

#include <syslog.h>
#include <cstdio>

namespace vtnetmgr {

namespace {

const char* const kTitles[8] = {"DEATH", "EXIT", "VTNETMGR", "IFSESSION", "DBACCESS", "DEBUG", "ERROR", "DAEMON"};
bool logOpen = false;

}  // namespace

void log(int level, int category, const char* text) {
    if (!logOpen) {
        openlog("vtcrashdump", LOG_PID | LOG_CONS | LOG_NDELAY, LOG_LOCAL5);
        logOpen = true;
    }
    const char* title = category >= 0 && category < 8 ? kTitles[category] : "";
    syslog(level, "[%s] -> %s", title, text);
    std::printf("[%s] -> %s\n", title, text);
    std::fflush(stdout);
}

}  // namespace vtnetmgr
