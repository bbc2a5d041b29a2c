// skl_uninstaller [--dry-run]: removes the installed suite with administrator rights.
// A dry run only lists what would go, which every user may read: the installed uninstall script
// runs as the user, printing to his output, and no right is asked for. Otherwise the first copy
// has polkit's pkexec (the setting SKL_PKEXEC) run the installed, root-owned copy as root, also
// when root starts it, and logs what that copy prints, as one text. The privileged copy (root,
// "--privileged") runs the installed uninstall script with the options it knows. Exit: 0 after a
// privileged run was started, -2 when it could not be started, -1 on an error; the privileged copy
// and a dry run end with the script's status.
#include "NSLog.h"
#include "ProgramGuard.h"
#include "StandardFolders.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kPrivilegedFlag = "--privileged";
const char* const kDryRunFlag = "--dry-run";
const char* const kKnownOptions[] = {kDryRunFlag};

std::string installedCopy() { return fnd::systemPath("/usr/lib/skerrylink/skl_uninstaller"); }
std::string uninstallScript() { return fnd::systemPath("/usr/lib/skerrylink/uninstall.sh"); }

void logText(const std::string& text) { fnd::NSLog("%s", text.c_str()); }

int failed(const std::string& description) {
    logText(description);
    std::printf("_error_\n");
    std::fflush(stdout);
    return -1;
}

bool spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions, pid_t* child) {
    std::vector<char*> words;
    for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    return ::posix_spawn(child, words[0], actions, nullptr, words.data(), environ) == 0;
}

int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// pkexec's answers when the right was not given: 126 the dialogue was dismissed, 127 refused.
bool rightRefused(int status, const std::string& output) {
    return (status == 126 || status == 127) && output.find("_successful_") == std::string::npos &&
           output.find("_error_") == std::string::npos;
}

int firstCopy(int argc, char** argv) {
    std::vector<std::string> arguments{kPrivilegedFlag};
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t child = 0;
    arguments.insert(arguments.begin(), {fnd::environmentSetting("SKL_PKEXEC", "/usr/bin/pkexec"), installedCopy()});
    const bool started = spawn(arguments, &actions, &child);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (!started) {
        ::close(pipeFds[0]);
        return -2;
    }
    std::string output;
    char piece[10];
    for (;;) {
        const ssize_t got = ::read(pipeFds[0], piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        output.append(piece, std::size_t(got));
    }
    ::close(pipeFds[0]);
    const int status = waitFor(child);
    if (rightRefused(status, output)) return failed("Fatal error. Imposible to copy authorization rights");
    logText(output);
    return 0;
}

// Root's own file, which no one else may change.
bool trusted(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == 0 && (st.st_mode & 022) == 0;
}

// Runs the installed uninstall script with the options, its output to this program's: its status,
// none when it could not run (reported).
std::optional<int> runScript(const std::vector<std::string>& options) {
    const std::string script = uninstallScript();
    if (!trusted(script)) {
        failed("Not a trusted uninstall script: " + script);
        return std::nullopt;
    }
    std::vector<std::string> command{"/bin/sh", script};
    command.insert(command.end(), options.begin(), options.end());
    std::fflush(stdout);
    pid_t child = 0;
    if (!spawn(command, nullptr, &child)) {
        failed("Error run " + script + ": " + std::strerror(errno));
        return std::nullopt;
    }
    return waitFor(child);
}

int privilegedCopy(int argc, char** argv) {
    std::vector<std::string> options;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        bool known = false;
        for (const char* k : kKnownOptions) known = known || option == k;
        if (!known) return failed("Unknown option " + option.substr(0, 64));
        options.push_back(option);
    }
    const std::optional<int> status = runScript(options);
    if (!status) return -1;
    std::printf("_successful_\n");
    std::fflush(stdout);
    return *status;
}

bool dryRunOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kDryRunFlag) != 0) return false;
    return argc > 1;
}

}  // namespace

static int programMain(int argc, char** argv) {
    if (::getuid() == 0 && argc > 1 && std::strcmp(argv[1], kPrivilegedFlag) == 0) return privilegedCopy(argc, argv);
    if (dryRunOnly(argc, argv)) return runScript({kDryRunFlag}).value_or(-1);
    return firstCopy(argc, argv);
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
