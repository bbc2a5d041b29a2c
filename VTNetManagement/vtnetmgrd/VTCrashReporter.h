#pragma once
// The crash reporter: it watches the registered processes of the connection side from a
// thread of its own. A process that ends by a crash signal gets its crash file and the crash
// notifier, both run under the process's own user; any other end unregisters it. Ends come
// from the kernel's process events; each client's pidfd tells that it is gone.
#include "RunLoop.h"

#include <sys/types.h>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class VTCrashReporter;
class VTUserNotification;

enum VTCrashReporterMessageTypes { VTCrashReporterRegisterClient = 1 };

// What the reporter knows of a registered process; taken while the process runs.
struct VTCrashReporterClientContext {
    VTCrashReporterClientContext(VTCrashReporter* reporter, pid_t pid, int pidFd);
    VTCrashReporterClientContext(const VTCrashReporterClientContext&) = delete;
    VTCrashReporterClientContext& operator=(const VTCrashReporterClientContext&) = delete;
    ~VTCrashReporterClientContext();

    VTCrashReporter* reporter;
    pid_t pid;
    int pidFd;
    fnd::RunLoop::SourceId exitSource = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string userName;
    std::string program;      // plain file-name characters only
    std::string crashFolder;  // the user's CrashReporter folder
    std::string home;
};

class VTCrashReporter {
  public:
    static VTCrashReporter* getInstance();
    static void releaseInstance();
    VTCrashReporter(const VTCrashReporter&) = delete;
    VTCrashReporter& operator=(const VTCrashReporter&) = delete;
    virtual ~VTCrashReporter();

    // Returns once the thread's port, its own registration and its cleaner are in place.
    void start();
    void stop();
    // Posts a process to the thread. The pidfd, taken when the process was checked, names the
    // process for good; the reporter owns it from here. Without one it is opened now.
    void addClient(pid_t pid, int pidFd = -1);
    bool isClient(pid_t pid);

    // The crash notifier's part: the fatal-error notification; any answer ends the process with
    // 0, "Support Info" after opening the support-info agent. Needs a QCoreApplication; run()
    // then serves the answer. Without a session bus or notification service run() returns.
    void notifyToUser();
    void run();
    static void openSupportInfoAgent();

    // The notifier's program ("/usr/sbin/vtcrashdump"; SKL_CRASHDUMP_PATH) and the cleaner's interval.
    static std::string crashDumpPath();
    static double cleanerInterval;

  private:
    VTCrashReporter();
    void runWithCommPort();
    void createCommPort();
    void sendCrashReporterRequest(int type, pid_t pid, int pidFd);
    void crThreadResponseHandler();
    void _registerNewClientWithPid(pid_t pid, int pidFd);
    void _unregisterClientWithPid(pid_t pid);
    void clean();
    void watchProcessEvents();
    void readProcessEvents();
    void clientEnded(pid_t pid);
    void crashed(const VTCrashReporterClientContext& context, int signal);
    void vtCallCrashDumpUtil(const VTCrashReporterClientContext& context, int signal);

    static VTCrashReporter* instance_;
    std::map<pid_t, std::unique_ptr<VTCrashReporterClientContext>> clients_;
    std::mutex clientsMutex_;
    std::thread thread_;
    std::string portName_ = "veltrane.crashreporter";
    std::mutex startMutex_;
    std::condition_variable runningCondition_;
    bool running_ = false;
    std::atomic<bool> stopping_{false};
    fnd::RunLoop* loop_ = nullptr;  // the thread's
    // The thread's message port: posted registrations and the descriptor that wakes the loop.
    std::mutex portMutex_;
    std::deque<std::pair<pid_t, int>> port_;
    int portFd_ = -1;
    int eventsFd_ = -1;  // the kernel's process events; -1 where there are none
    std::unique_ptr<VTUserNotification> notification_;
};
