#pragma once
// The utility library's process queries, read from the process table (/proc).
#include <sys/types.h>
#include <optional>
#include <string>

class VTProcesses {
  public:
    // The first process whose name is exactly `name`; -1 when there is none.
    static pid_t getPidProcessWithName(const std::string& name);
    // The first process whose name contains `part`; 0 when there is none.
    static pid_t getPidProcessLikeName(const std::string& part);
    // The name of a running process, or null (vtFree it).
    static char* getNameProcessWithPid(pid_t pid);

    // The user id a process runs under; nullopt when it is gone or its real, effective, saved
    // and file-system user ids differ (a set-user-id program).
    static std::optional<uid_t> getUidProcessWithPid(pid_t pid);
    // A descriptor that names the process for good (close it), or -1; whether that process still runs.
    static int openPidFd(pid_t pid);
    static bool isRunning(int pidFd);
    // The process's start in clock ticks since boot: with the pid it names one process for good.
    static std::optional<unsigned long long> getStartTimeProcessWithPid(pid_t pid);
    // The whole of the process's file `name` under /proc ("status", "environ"); empty when it is gone.
    static std::string procFile(pid_t pid, const char* name);
};
