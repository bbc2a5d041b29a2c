/*
 * Moves data over local stream sockets within a deadline, connects to services and listens for
 * clients. readFully and writeFully loop until everything is moved, waiting before each system
 * call when there is a deadline; without one the descriptor's own blocking mode decides. A
 * LocalListener must have listened successfully before accept is called. listen notes the identity
 * of its socket file, which close uses to remove that file and no other.
 */
#include "LocalSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace fnd {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until fd is ready for `events` or the deadline passes: 1 ready, 0 timed out, -1 error.
int waitUntil(int fd, short events, Deadline deadline) {
    for (;;) {
        const auto left = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
        pollfd p{fd, events, 0};
        // Rounded up, because 0.4 ms cut to 0 would make the loop spin until the deadline. Once
        // the deadline has passed, poll still looks once without waiting.
        const int ready = ::poll(&p, 1, left > 0 ? int(std::ceil(left)) : 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0 && Clock::now() < deadline) continue;  // poll may wake a little early
        // Ready also covers a hang-up or an error on the descriptor; the read or send that follows
        // finds out which.
        return ready > 0 ? 1 : ready;
    }
}

// Without a deadline at once; else waits for fd as waitUntil does. False, with the result's end
// set, when the deadline passed or waiting failed.
bool readyInTime(int fd, short events, const std::optional<Deadline>& deadline, IoResult& result) {
    if (!deadline) return true;
    const int ready = waitUntil(fd, events, *deadline);
    if (ready > 0) return true;
    result.end = ready == 0 ? IoResult::TimedOut : IoResult::Failed;
    return false;
}

bool addressFor(const std::string& path, sockaddr_un* address) {
    *address = sockaddr_un{};
    // The terminating null has to fit too: with the 108 bytes of Linux a path may have 107.
    if (path.size() >= sizeof address->sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether a service answers at path: a connection is taken or the backlog is full.
bool answers(const sockaddr_un& address) {
    // Non-blocking, so that a full backlog shows up as EAGAIN instead of holding up the probe.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0) return false;
    const bool live = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
                      errno == EAGAIN || errno == EINPROGRESS;
    ::close(probe);
    return live;
}

timeval timevalOf(double seconds) {
    timeval t{};
    // 2.5 seconds become 2 s and 500000 µs.
    t.tv_sec = time_t(seconds);
    t.tv_usec = suseconds_t((seconds - double(t.tv_sec)) * 1e6);
    return t;
}

}  // namespace

Deadline deadlineAfter(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

IoResult readFully(int fd, void* data, std::size_t length, std::optional<Deadline> deadline) {
    IoResult result;
    auto p = static_cast<char*>(data);
    while (result.count < length) {
        // The deadline covers the whole transfer, not each piece. When it passes, count still
        // tells how many bytes had arrived.
        if (!readyInTime(fd, POLLIN, deadline, result)) return result;
        const ssize_t n = ::read(fd, p + result.count, length - result.count);
        if (n > 0) {
            result.count += std::size_t(n);
        } else if (n == 0 || errno == ECONNRESET) {
            // The peer may close halfway, so Closed can come with a count above zero.
            result.end = IoResult::Closed;
            return result;
        } else if (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && deadline)) {
            // With a deadline, a read that finds nothing goes back to waiting; without one it ends
            // as WouldBlock below.
            continue;
        } else {
            result.end = errno == EAGAIN || errno == EWOULDBLOCK ? IoResult::WouldBlock : IoResult::Failed;
            return result;
        }
    }
    return result;
}

IoResult writeFully(int fd, const void* data, std::size_t length, std::optional<Deadline> deadline) {
    IoResult result;
    auto p = static_cast<const char*>(data);
    while (result.count < length) {
        if (!readyInTime(fd, POLLOUT, deadline, result)) return result;
        // MSG_NOSIGNAL turns a closed peer into EPIPE instead of a signal that would end the
        // process. MSG_DONTWAIT keeps a blocking socket from waiting past the deadline when there
        // is room for only part of the data.
        const int flags = MSG_NOSIGNAL | (deadline ? MSG_DONTWAIT : 0);
        ssize_t n = ::send(fd, p + result.count, length - result.count, flags);
        // send works on sockets only; pipes and other descriptors are written with write.
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd, p + result.count, length - result.count);
        if (n > 0) {
            result.count += std::size_t(n);
        } else if (n < 0 && (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && deadline))) {
            continue;
        } else {
            result.end = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? IoResult::WouldBlock
                         : n < 0 && (errno == EPIPE || errno == ECONNRESET) ? IoResult::Closed
                                                                            : IoResult::Failed;
            return result;
        }
    }
    return result;
}

std::optional<PeerCredentials> peerCredentials(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    // The kernel supplies these values for the connected peer; they are not read from the data it
    // sends.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return std::nullopt;
    return PeerCredentials{peer.uid, peer.gid, peer.pid};
}

// Returns a blocking descriptor that the caller must close, or -1 with the reason in errno. Zero
// seconds means no limit, since a zero time-out switches SO_SNDTIMEO off.
int connectLocal(const std::string& path, double seconds) {
    sockaddr_un address;
    if (!addressFor(path, &address)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A local connect waits for room in the service's backlog as long as sends may wait.
    timeval limit = timevalOf(seconds);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // close may change errno, which the caller needs from connect.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    // Lifts the limit again, so that it holds for the connect and not for later sends.
    limit = timeval{};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    return fd;
}

bool LocalListener::listen(const std::string& path, mode_t mode, int backlog, Step* failedStep) {
    // Makes listening again possible: an earlier socket and its file go first.
    close();
    sockaddr_un address;
    const bool named = addressFor(path, &address);
    fd_ = named ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    if (fd_ < 0) {
        *failedStep = named ? CreateSocket : Bind;
        return false;
    }
    // Only a socket that nobody answers on any more is taken over; anything else at the path stays.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode) && !answers(address))
        ::unlink(path.c_str());
    // The mask is the reverse of the mode: 0600 gives 0177, and bind creates the file as 0777
    // without those bits, 0600. Setting it beforehand means the file never exists with wider
    // access. The umask belongs to the whole process, so it is put back right after bind.
    const mode_t previous = ::umask(~mode & 0777);
    const bool bound = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const int bindError = errno;
    ::umask(previous);
    struct stat own {};
    if (!bound || ::stat(path.c_str(), &own) != 0) {
        ::close(fd_);
        fd_ = -1;
        errno = bound ? errno : bindError;
        *failedStep = Bind;
        return false;
    }
    path_ = path;
    // Device and inode identify this very file, even if another one later takes the same path.
    device_ = own.st_dev;
    inode_ = own.st_ino;
    if (::listen(fd_, backlog) != 0) {
        const int saved = errno;
        // path_ and the file's identity are already set, so close removes the socket file as well.
        close();
        errno = saved;
        *failedStep = Listen;
        return false;
    }
    // A spare descriptor that accept can give up when the process has run out of them.
    reserve_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return true;
}

// Gives a non-blocking client descriptor, or a negative fd with the error; error 0 then means that
// nobody was waiting. `report` is set at most once a second, so that a lasting failure does not
// flood the log.
LocalListener::Accepted LocalListener::accept() {
    Accepted accepted;
    for (;;) {
        accepted.fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (accepted.fd >= 0) return accepted;
        if (errno != EINTR) break;
    }
    // Copied now, because the calls below may change errno.
    accepted.error = errno;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
        accepted.error = 0;  // the client gave up before it was taken
        return accepted;
    }
    if (errno == EMFILE || errno == ENFILE) {
        // The waiting client would keep the socket readable: it is taken and hung up on.
        if (reserve_ >= 0) ::close(reserve_);
        // Closing the reserve has freed one descriptor for this accept. Once the client is hung up
        // on, the reserve is opened again for the next time.
        const int taken = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (taken >= 0) ::close(taken);
        reserve_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    const auto now = Clock::now();
    // Counted from the last reported failure: of failures at 0, 0.4 and 1.0 seconds, the first and
    // the third are reported.
    if (!reportedAt_ || now - *reportedAt_ >= std::chrono::seconds(1)) {
        accepted.report = true;
        reportedAt_ = now;
    }
    return accepted;
}

// May be called repeatedly, as each field it acts on is reset.
void LocalListener::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (reserve_ >= 0) ::close(reserve_);
    reserve_ = -1;
    struct stat current {};
    // Another service may have put its own socket at the path meanwhile; its inode or device
    // differs, and the file stays.
    if (!path_.empty() && ::lstat(path_.c_str(), &current) == 0 && current.st_dev == device_ &&
        current.st_ino == inode_)
        ::unlink(path_.c_str());
    path_.clear();
}

}  // namespace fnd
