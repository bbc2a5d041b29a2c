#pragma once
// Local stream sockets of the connection side's services and their clients: bounded reads and
// writes, the peer's credentials, connecting, and a listening socket that never takes over a
// live one and keeps serving when descriptors run out.
#include <sys/types.h>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace fnd {

using Deadline = std::chrono::steady_clock::time_point;
Deadline deadlineAfter(double seconds);

// How a transfer of n bytes ended: all bytes moved, or what stopped it after `count` bytes.
struct IoResult {
    enum End { Done, WouldBlock, TimedOut, Closed, Failed };
    std::size_t count = 0;
    End end = Done;
    bool done() const { return end == Done; }
};

// Reads until `length` bytes are in (interrupted reads are repeated). Without a deadline a
// blocking descriptor waits as long as it takes and a non-blocking one stops at WouldBlock; with
// one, no wait goes past it. Closed: the stream ended first. Failed: errno tells.
IoResult readFully(int fd, void* data, std::size_t length, std::optional<Deadline> deadline = std::nullopt);
// Writes all `length` bytes the same way, never raising SIGPIPE (Closed: the peer is gone).
IoResult writeFully(int fd, const void* data, std::size_t length, std::optional<Deadline> deadline = std::nullopt);

struct PeerCredentials {
    uid_t uid;
    gid_t gid;
    pid_t pid;
};
std::optional<PeerCredentials> peerCredentials(int fd);  // SO_PEERCRED of a connected socket

// A connected, close-on-exec socket, or -1 with errno. A service whose backlog is full is
// waited for at most `seconds`.
int connectLocal(const std::string& path, double seconds);

class LocalListener {
  public:
    enum Step { CreateSocket, Bind, Listen };

    LocalListener() = default;
    ~LocalListener() { close(); }
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    // Binds `path` with `mode` and listens. A socket file there that still answers belongs to a
    // running service: it stays, and this fails at Bind with EADDRINUSE; a stale one is replaced.
    // On failure errno tells why and *failedStep where.
    bool listen(const std::string& path, mode_t mode, int backlog, Step* failedStep);
    int fd() const { return fd_; }

    // The next waiting client, non-blocking and close-on-exec. -1 when none came (error 0) or
    // accepting failed. When descriptors have run out, the waiting client is taken on the reserve
    // descriptor and hung up on, so that the socket does not stay readable. `report` says whether
    // a failure should be logged now: the first one, then at most one a second.
    struct Accepted {
        int fd = -1;
        int error = 0;
        bool report = false;
    };
    Accepted accept();

    // Closes the socket and removes its file, unless another service has bound the path since.
    void close();

  private:
    int fd_ = -1;
    int reserve_ = -1;
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::optional<Deadline> reportedAt_;
};

}  // namespace fnd
