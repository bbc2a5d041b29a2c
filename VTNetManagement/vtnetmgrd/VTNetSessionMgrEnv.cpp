#include "VTNetSessionMgrEnv.h"

#include <syslog.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

VTNetSessionMgrEnv* pVTNetEnv = nullptr;

namespace vtnetmgr {

namespace {

const char* const kTitles[8] = {"DEATH", "EXIT", "VTNETMGR", "IFSESSION", "DBACCESS", "DEBUG", "ERROR", "DAEMON"};
bool logOpen = false;

// Texts from clients end up in log lines: their control characters are written out, so that
// none can end a line and make up the next one. Tabs stay (the daemon's own texts hold them);
// line ends closing a text are dropped.
std::string escapedLogText(const char* text) {
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::string escaped;
    escaped.reserve(line.size());
    for (unsigned char c : line) {
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            escaped += code;
        } else {
            escaped += char(c);
        }
    }
    return escaped;
}

}  // namespace

void setLogPerms() {
    unsigned char* s = pVTNetEnv->logSwitches;
    const uint32_t bits = pVTNetEnv->optionBits;
    s[kLogDeath] = s[kLogExit] = s[kLogError] = s[kLogDaemon] = 1;
    s[kLogManager] = (bits & kOptManagerLog) != 0;
    s[kLogIfSession] = (bits & kOptIfSessionLog) != 0;
    s[kLogDbAccess] = (bits & kOptDbAccessLog) != 0;
    s[kLogDebug] = (bits & kOptDebug) != 0;
    // The log entry's own switches, which its callers test before they call it.
    std::copy(s, s + 8, categoriesOn);
}

bool isLogOn(int category) { return pVTNetEnv && category >= 0 && category < 8 && pVTNetEnv->logSwitches[category]; }

// The system log is opened at the first line, kept or not.
void log(int level, int category, const char* text) {
    if (!pVTNetEnv) return;
    if (!logOpen) {
        openlog(pVTNetEnv->programName, LOG_PID | LOG_CONS | LOG_NDELAY, LOG_LOCAL5);
        logOpen = true;
    }
    if (!isLogOn(category)) return;
    const std::string line = escapedLogText(text);
    syslog(level, "(Ver: %s) [%s] -> %s", kVersion, kTitles[category], line.c_str());
    if (pVTNetEnv->optionBits & kOptForeground) {
        std::printf("(Ver: %s) [%s] -> %s\n", kVersion, kTitles[category], line.c_str());
        std::fflush(stdout);
    }
}

void clearAll(int code) {
    logEx(LOG_INFO, kLogExit, "Daemon finished with code = %d", code);
    closelog();
    logOpen = false;
}

void fatalExit(int code, const char* format, ...) {
    char buffer[1000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::fprintf(stderr, "%s: %s\n", pVTNetEnv ? pVTNetEnv->programName : "vtnetmgrd", buffer);
    clearAll(code);
    std::exit(code);
}

}  // namespace vtnetmgr
