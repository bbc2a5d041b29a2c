#pragma once
// The daemon's settings record and its logging into the system log (facility LOCAL5).
#include "VTNetLogEx.h"

#include <cstdint>
#include <string>

enum VTNetOptionBits : uint32_t {
    kOptManagerLog = 1,        // -M
    kOptIfSessionLog = 2,      // -S
    kOptDbAccessLog = 4,       // -D
    kOptNotStoreSessions = 8,  // -n
    kOptDebug = 16,            // -d
    kOptForeground = 32,       // -f
};

enum VTNetLogCategory : int {
    kLogDeath = 0,
    kLogExit = 1,
    kLogManager = 2,
    kLogIfSession = 3,
    kLogDbAccess = 4,
    kLogDebug = 5,
    kLogError = 6,
    kLogDaemon = 7,
};

enum VTNetSignalFlags : uint32_t {
    kSignalStop = 1,
    kSignalStore = 2,
};

struct VTNetSessionMgrEnv {
    const char* programName = "";
    uint32_t optionBits = 0;
    unsigned char logSwitches[8] = {};
    volatile uint32_t signalFlags = 0;  // ORed by the signal handler, read and cleared on the main thread
    double sessionCheckInterval = 2;
    double sessionStoreInterval = 10;
    // Root's folder of modem connect scripts; a start request's script is taken only from there.
    std::string connectScriptsFolder;
};

extern VTNetSessionMgrEnv* pVTNetEnv;

namespace vtnetmgr {

constexpr const char* kVersion = "1.6.0";

// Switches DEATH, EXIT, ERROR and DAEMON on, the others by option bit.
void setLogPerms();
bool isLogOn(int category);
// Logs the exit line and closes the system log.
void clearAll(int code);
// Error exit: "<program>: <text>" on standard error, clearAll(code), exit(code).
[[noreturn]] void fatalExit(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace vtnetmgr

// An error line in the daemon's "vtnetmgr error" form, with this source file and line.
#define VTNET_LOG_ERROR(text) \
    ::vtnetmgr::logEx(3, kLogError, "vtnetmgr error: %s. In %s, line %d.\n", (text), __FILE__, __LINE__)
