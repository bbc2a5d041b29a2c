/*
 * Runs the peer program as a child with one end of a socket pair as both its standard input and
 * output, and keeps the other end for the caller to poll, read and send on. Start sets process id
 * and descriptor together and End clears both, so Running() stays true after the child exits by
 * itself, until End collects it.
 */
#include "PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace modemsim {

bool PeerProcess::Start(const std::vector<std::string>& argv, std::string& error) {
    // A peer from an earlier call is ended first, so no child or descriptor is left over.
    End();
    if (argv.empty()) {
        error = "no peer program given";
        return false;
    }
    // A socket pair rather than pipes: writing to a peer that has gone must not raise SIGPIPE.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 survive the exec while both original ends close on it. With our copy
    // of ends[1] closed as well, the child's exit shows as end of file on ends[0].
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // The peer starts with a clean signal state: a caller that blocks SIGTERM for sigwait
    // (as skl-modemsim does) or ignores it would otherwise hand that on, and End() could
    // not stop the peer.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // Searches PATH for the program, and returns the error number instead of setting errno.
    const int rc = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (rc != 0) {
        error = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
        ::close(ends[0]);
        return false;
    }
    mPid = pid;
    mFd = ends[0];
    ::fcntl(mFd, F_SETFL, O_NONBLOCK);
    return true;
}

// Waits up to a second whenever the socket is full. On false, part of the bytes may already have
// been delivered.
bool PeerProcess::Send(const std::string& bytes) {
    size_t done = 0;
    while (mFd >= 0 && done < bytes.size()) {
        const ssize_t n = ::send(mFd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd pfd{mFd, POLLOUT, 0};
            if (::poll(&pfd, 1, 1000) <= 0) return false;
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return mFd >= 0;
}

// Blocks until the child has exited. A child that exited earlier keeps its process id until
// waitpid, so the signal cannot reach another process.
void PeerProcess::End() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
    if (mPid > 0) {
        ::kill(mPid, SIGTERM);
        while (::waitpid(mPid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    mPid = -1;
}

}  // namespace modemsim
