#pragma once
// Local attacks on the services' sockets, for the tests that show them failing: an attacker
// process as an unprivileged user, a client that trickles its request, and what the attacked
// process spends (CPU time, resident memory).
#include "OtherUser.h"

#include <sys/types.h>
#include <functional>
#include <string>

namespace ppptest {

// `body` runs in a child process, as an unprivileged user ("nobody" unless told) when this
// process is root (as the same user otherwise), while the test goes on. The child tells when it is ready (say, its
// connections are open) and may wait until the test lets it go.
class UnprivilegedChild {
  public:
    struct Signals {
        int readyFd;
        int releaseFd;
        void ready() const;         // in the child
        void awaitRelease() const;  // in the child: returns when the test releases it (or ends)
    };
    explicit UnprivilegedChild(const std::function<int(const Signals&)>& body, uid_t uid = kNobody);
    ~UnprivilegedChild();  // kills a child still running
    UnprivilegedChild(const UnprivilegedChild&) = delete;
    UnprivilegedChild& operator=(const UnprivilegedChild&) = delete;

    bool waitReady(int milliseconds);  // false when the child ended or took longer
    void release();
    int wait();  // body's result (0-255), or -1 when the child did not end normally

  private:
    pid_t mPid = -1;
    int mReady[2] = {-1, -1};
    int mRelease[2] = {-1, -1};
};

// In the attacker: opens up to `count` connections to the socket at path, tells the test, and
// keeps them until released. Answers how many it opened.
int holdConnections(const std::string& path, int count, const UnprivilegedChild::Signals& child);

// In the attacker: connects to the socket at path as fast as it can, closing its oldest connection
// while more than `held` are open, until released. Answers 0, or 1 when no connection was made.
int churnConnections(const std::string& path, int held, const UnprivilegedChild::Signals& child);

// Sends `message` on fd one byte every `interval` seconds, then waits up to `wait` seconds more.
// Answers the tenths of a second from the first byte until the service hung up (at most 250), or
// 254 when it never did.
int trickleUntilHungUp(int fd, const std::string& message, double interval, double wait);

// What other clients see meanwhile: `answer` (the seconds a request took, negative when it went
// unanswered) asked every 100 ms over `seconds`: how many went unanswered, and the slowest answer.
struct Answers {
    int missing = 0;
    double slowest = 0;
};
Answers answersMeanwhile(double seconds, const std::function<double()>& answer);
// Whether `answer` reports an answer within `seconds`, asking again every 50 ms: a service that has
// just been left alone may need a moment to see its attacker's connections end.
bool answeredWithin(double seconds, const std::function<double()>& answer);

double cpuSeconds(pid_t pid);  // user and system time the process has used
long residentKiB(pid_t pid);   // its resident memory

}  // namespace ppptest
