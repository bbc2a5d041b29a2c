#pragma once
// Test harness for PPP links on machines without kernel PPP: a private network namespace, the
// PPP controller process running the fake pppd, and the fake's traffic FIFO.
#include <sys/types.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ppptest {

// Moves the calling process (and its later children) into a fresh network namespace; false
// when that is not possible (not root).
bool enterPrivateNetworkNamespace();

std::string fakePppdPath();
std::string controllerProgramPath();

// The environment in which a program's every disk sync waits long, as on a disk too busy to
// sync: the library that makes it so, preloaded, and leave for it to come before the sanitizer's.
std::vector<std::pair<std::string, std::string>> slowDiskEnvironment();

// skl-pppconfd with SKL_PPPD set to the fake pppd and the given extra environment: the build's,
// or the program at `program` (an installed one). The system root is the caller's SKL_ROOT. The
// destructor ends it, with SIGKILL when SIGTERM does not.
class ControllerProcess {
  public:
    explicit ControllerProcess(std::vector<std::pair<std::string, std::string>> environment = {},
                               const std::string& program = controllerProgramPath());
    ~ControllerProcess();
    ControllerProcess(const ControllerProcess&) = delete;
    ControllerProcess& operator=(const ControllerProcess&) = delete;
    bool ready() const { return mReady; }
    // The exit code of a controller that ended before it was ready.
    std::optional<int> exitCode() const { return mExitCode; }
    pid_t pid() const { return mPid; }
    // SIGTERM, then up to `milliseconds` for the controller to end; true when it ended.
    bool terminate(int milliseconds);
    // SIGKILL: the controller ends at once, without a step of its own.
    void kill();

  private:
    pid_t mPid = -1;
    bool mReady = false;
    std::optional<int> mExitCode;
};

// The FIFO a fake pppd reads "in N" lines from.
class InjectFifo {
  public:
    explicit InjectFifo(std::string path);
    ~InjectFifo();
    const std::string& path() const { return mPath; }
    bool sendIn(std::size_t bytes) const;

  private:
    std::string mPath;
};

}  // namespace ppptest
