#pragma once
// The start time of a process (clock ticks after boot): with the pid it names the process for
// good, so that a pid taken by another process later is told apart.
#include <sys/types.h>
#include <cstdint>
#include <optional>
#include <string>

namespace sc {

// The start time in a process's stat file; none when the process is gone (also while the file is
// read), or has ended and waits for its parent.
std::optional<uint64_t> startTimeInStatFile(const std::string& statPath);

inline std::optional<uint64_t> processStartTime(pid_t pid) {
    return startTimeInStatFile("/proc/" + std::to_string(pid) + "/stat");
}

}  // namespace sc
