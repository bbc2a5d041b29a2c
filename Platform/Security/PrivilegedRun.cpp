/*
 * Puts an elevation helper in front of a command unless the effective user is root, then starts it
 * as a child process and blocks until it ends. The result is a plain yes or no: failing to start,
 * dying by a signal and a non-zero exit code all count as false.
 */
#include "PrivilegedRun.h"

#include "StandardFolders.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace security {

std::vector<std::string> privilegedCommand(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv;
    if (::geteuid() != 0) argv.push_back(fnd::environmentSetting("SKL_PKEXEC", "/usr/bin/pkexec"));
    argv.push_back(program);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

bool runPrivileged(const std::string& program, const std::vector<std::string>& arguments) {
    return runProgram(privilegedCommand(program, arguments));
}

bool runProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> words;
    // The pointers borrow the strings in argv, which outlives the call; the list must end in a
    // null pointer.
    for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, words[0], nullptr, nullptr, words.data(), environ) != 0) return false;
    int status = 0;
    // A signal may interrupt the wait while the child still runs, so EINTR asks again.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace security
