#pragma once
// The utility library's process queries, read from the process table (/proc).
#include <optional>
#include <string>
#include <sys/types.h>

class VTProcesses {
public:
    // The first process whose name is exactly `name`; -1 when there is none.
    static pid_t getPidProcessWithName(const std::string& name);
    // The first process whose name contains `part`; 0 when there is none.
    static pid_t getPidProcessLikeName(const std::string& part);
    // The name of a running process, or null (vtFree it).
    static char* getNameProcessWithPid(pid_t pid);

    // The real user id a process runs under; nullopt when it is gone.
    static std::optional<uid_t> getUidProcessWithPid(pid_t pid);
    // The process's start in clock ticks since boot: with the pid it names one process for good.
    static std::optional<unsigned long long> getStartTimeProcessWithPid(pid_t pid);
};
