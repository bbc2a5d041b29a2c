#pragma once
// Runs this test binary again under a launcher (umockdev-run, setpriv, ...) with only the given
// cases, for what a test cannot set up inside its own process.
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace serialclocktest {

// The exit code of the run, -1 when it could not start or did not exit.
inline int RunSelfUnder(const std::vector<std::string>& launcher, const std::string& filter,
                        char** environment = environ) {
    std::vector<std::string> words = launcher;
    words.push_back(std::filesystem::read_symlink("/proc/self/exe"));
    words.push_back("--gtest_filter=" + filter);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environment) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace serialclocktest
