/*
 * Runs a listening Unix socket, the connecting side and reads and writes with deadlines against
 * real sockets within one process. The fixture gives each case an empty folder and one socket path
 * in it; foreignSocket binds there with plain system calls to play another service, while
 * LocalListener and connectLocal work on the same path. Both ends share one thread, so a case
 * connects first, lets the backlog hold the client, waits with readable and only then accepts.
 * Descriptors are plain numbers that the cases close themselves. The stream case needs no path and
 * uses socketpair.
 */
#include "LocalSocket.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

class LocalSocket : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart.
        folder_ = std::filesystem::temp_directory_path() / ("local-socket-" + std::to_string(::getpid()));
        // A run that ended early may have left a folder under the same process id, and its old
        // socket would make bind fail.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "service").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A socket bound at the path by someone else, listening or (stale) already closed.
    int foreignSocket(bool listening) const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path_.c_str());
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // A listening socket goes to the caller, who has to close it. Closing never removes the
        // socket file, so the other branch leaves a file with nobody behind it, which is what
        // stale means here.
        if (listening) {
            EXPECT_EQ(::listen(fd, 4), 0);
            return fd;
        }
        ::close(fd);
        return -1;
    }
    // With no time given it only asks about this moment. On a listening socket readable means a
    // client is waiting; a peer that hung up counts as readable too, and the read then returns 0.
    static bool readable(int fd, int milliseconds = 0) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, milliseconds) == 1;
    }

    std::filesystem::path folder_;
    std::string path_;
};

}  // namespace

TEST_F(LocalSocket, ListenerTakesOverOnlyAStaleSocket) {
    foreignSocket(false);
    fnd::LocalListener listener;
    fnd::LocalListener::Step step{};
    ASSERT_TRUE(listener.listen(path_, 0666, 8, &step)) << std::strerror(errno);
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The mode asked for must arrive in full, whatever the umask. The mask drops the file type
    // bits that stat also reports.
    EXPECT_EQ(st.st_mode & 0777, 0666u);

    // A second service finds the path answering and leaves it to the first.
    fnd::LocalListener second;
    EXPECT_FALSE(second.listen(path_, 0777, 8, &step));
    // errno is looked at first, before another call can change it.
    EXPECT_EQ(errno, EADDRINUSE);
    EXPECT_EQ(step, fnd::LocalListener::Bind);
    // Closing a listener that failed to bind must leave the file alone; the client that connects
    // below proves that it did.
    second.close();
    // Its probe reaches the first service as a client that hangs up at once.
    ASSERT_TRUE(readable(listener.fd(), 1000));
    // Clients are accepted in the order they came, so the probe has to be taken out before the
    // real client can be told apart.
    const int probe = listener.accept().fd;
    ASSERT_GE(probe, 0);
    ASSERT_TRUE(readable(probe, 1000));
    char c;
    EXPECT_EQ(::read(probe, &c, 1), 0);
    ::close(probe);
    const int client = fnd::connectLocal(path_, 1);
    ASSERT_GE(client, 0) << "the first service still owns the socket file";
    ASSERT_TRUE(readable(listener.fd(), 1000));
    const fnd::LocalListener::Accepted accepted = listener.accept();
    ASSERT_GE(accepted.fd, 0);
    // Accepted descriptors come non-blocking, so one slow client cannot hold up the service in a
    // read.
    EXPECT_NE(::fcntl(accepted.fd, F_GETFL) & O_NONBLOCK, 0);
    // Both ends belong to this process, so the peer's ids must be its own.
    EXPECT_EQ(fnd::peerCredentials(accepted.fd)->uid, ::getuid());
    EXPECT_EQ(fnd::peerCredentials(accepted.fd)->pid, ::getpid());
    ::close(accepted.fd);
    ::close(client);
    // An empty queue neither blocks nor counts as a failure: the descriptor is -1 and the error 0.
    EXPECT_EQ(listener.accept().fd, -1) << "nobody waiting";
    EXPECT_EQ(listener.accept().error, 0);

    listener.close();
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(LocalSocket, ListenerLeavesWhatIsNotItsOwn) {
    // A live service that another process bound: neither taken over nor removed.
    const int live = foreignSocket(true);
    {
        // The inner block ends the listener before the checks, so they also cover what its
        // destructor does to the path.
        fnd::LocalListener listener;
        fnd::LocalListener::Step step{};
        EXPECT_FALSE(listener.listen(path_, 0777, 8, &step));
    }
    EXPECT_TRUE(std::filesystem::exists(path_));
    ::close(live);
    std::filesystem::remove(path_);

    // A plain file in the way stays; so does a socket bound over ours after we started.
    std::filesystem::create_directories(path_);
    {
        // What stands in the way here is an empty folder. A plain remove would succeed on it, so
        // finding it afterwards shows that the listener did not try.
        fnd::LocalListener listener;
        fnd::LocalListener::Step step{};
        EXPECT_FALSE(listener.listen(path_, 0777, 8, &step));
        EXPECT_EQ(step, fnd::LocalListener::Bind);
    }
    EXPECT_TRUE(std::filesystem::is_directory(path_));
    std::filesystem::remove(path_);
    {
        fnd::LocalListener listener;
        fnd::LocalListener::Step step{};
        ASSERT_TRUE(listener.listen(path_, 0777, 8, &step));
        // The listener's socket stays open without a name, and another socket then takes the same
        // path. close() must see that the file there is no longer the one it made.
        std::filesystem::remove(path_);
        const int other = foreignSocket(true);
        listener.close();
        EXPECT_TRUE(std::filesystem::exists(path_));
        ::close(other);
    }
}

TEST_F(LocalSocket, ListenerOutOfDescriptorsHangsUpOnTheClientAndRecovers) {
    fnd::LocalListener listener;
    fnd::LocalListener::Step step{};
    ASSERT_TRUE(listener.listen(path_, 0666, 8, &step));
    // Both clients connect while descriptors are still to be had, and wait in the backlog.
    const int clients[2] = {fnd::connectLocal(path_, 1), fnd::connectLocal(path_, 1)};
    ASSERT_GE(clients[0], 0);
    ASSERT_GE(clients[1], 0);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    std::vector<int> filler;
    // open takes the lowest free number, so the filler closes every gap up to the limit. The cap
    // on its size ends the loop where the limit is very high.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0 && filler.size() < 100000;) filler.push_back(fd);
    rlimit tight = saved;
    // One more than the highest filler: if that is descriptor 1023, the limit becomes 1024 and no
    // number below it is free. Only the soft limit goes down, as it can be raised again without
    // privileges.
    tight.rlim_cur = rlim_t(filler.back() + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

    // The results are only stored here. They are checked once descriptors and limit are back, so a
    // fatal failure cannot leave later cases without descriptors.
    const fnd::LocalListener::Accepted first = listener.accept();
    const fnd::LocalListener::Accepted second = listener.accept();
    for (int fd : filler) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);

    EXPECT_EQ(first.fd, -1);
    EXPECT_EQ(first.error, EMFILE);
    EXPECT_TRUE(first.report);
    EXPECT_EQ(second.error, EMFILE);
    // The second failure follows within the same second: it still carries its error but asks for
    // no report.
    EXPECT_FALSE(second.report) << "one report a second at most";
    for (int client : clients) {
        ASSERT_TRUE(readable(client, 1000));
        char c;
        EXPECT_EQ(::read(client, &c, 1), 0) << "hung up on";
        ::close(client);
    }
    // A client left in the queue would keep the listener readable, and a service that waits with
    // poll would spin.
    EXPECT_FALSE(readable(listener.fd())) << "nothing left waiting";

    const int later = fnd::connectLocal(path_, 1);
    ASSERT_TRUE(readable(listener.fd(), 1000));
    const fnd::LocalListener::Accepted accepted = listener.accept();
    EXPECT_GE(accepted.fd, 0) << "served again once descriptors are free";
    ::close(accepted.fd);
    ::close(later);
}

TEST_F(LocalSocket, ConnectingToAFullBacklogGivesUpInTime) {
    const int busy = foreignSocket(true);
    // A second listen on the same socket only changes its backlog, here to the smallest.
    ASSERT_EQ(::listen(busy, 0), 0);
    std::vector<int> waiting;
    // Even a backlog of 0 may let a connection wait, so four are tried. They do not block, and
    // their results do not matter as long as the queue ends up full.
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path_.c_str());
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        waiting.push_back(fd);
    }
    // The time is in seconds. A full queue is retried until it has passed, and errno then still
    // holds the reason of the last try.
    EXPECT_EQ(fnd::connectLocal(path_, 0.2), -1);
    EXPECT_EQ(errno, EAGAIN);
    for (int fd : waiting) ::close(fd);
    ::close(busy);
    EXPECT_EQ(fnd::connectLocal((folder_ / "none").string(), 1), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(LocalSocketIo, ReadsAndWritesEndAsTheStreamSays) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    char buffer[8];

    // Bytes arriving in pieces are collected; a deadline ends a wait for the rest.
    ASSERT_EQ(::write(pair[1], "abc", 3), 3);
    // The descriptor blocks, and still the deadline must end the wait. Three of the six bytes have
    // come, and the count says so.
    fnd::IoResult r = fnd::readFully(pair[0], buffer, 6, fnd::deadlineAfter(0.05));
    EXPECT_EQ(r.end, fnd::IoResult::TimedOut);
    EXPECT_EQ(r.count, 3u);
    ASSERT_EQ(::write(pair[1], "defghi", 6), 6);
    // Each call fills the buffer from its start, so the three earlier bytes are overwritten and
    // not counted again.
    r = fnd::readFully(pair[0], buffer, 6, fnd::deadlineAfter(1));
    EXPECT_TRUE(r.done());
    EXPECT_EQ(std::string(buffer, 6), "defghi");

    // A non-blocking descriptor stops at what is there.
    ::fcntl(pair[0], F_SETFL, O_NONBLOCK);
    ASSERT_EQ(::write(pair[1], "xy", 2), 2);
    r = fnd::readFully(pair[0], buffer, 4);
    EXPECT_EQ(r.end, fnd::IoResult::WouldBlock);
    EXPECT_EQ(r.count, 2u);

    // The peer's end: reads see Closed, writes too, and no SIGPIPE ends the test.
    ::close(pair[1]);
    r = fnd::readFully(pair[0], buffer, 1);
    EXPECT_EQ(r.end, fnd::IoResult::Closed);
    r = fnd::writeFully(pair[0], "z", 1, fnd::deadlineAfter(1));
    EXPECT_EQ(r.end, fnd::IoResult::Closed);
    ::close(pair[0]);

    // A peer that reads nothing: the write gives up at the deadline with what went out.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // Four MiB are far more than the socket buffer takes, so the write must stall partway. This
    // pair is new and blocking, so only the deadline can end it.
    const std::string large(4 << 20, 'q');
    r = fnd::writeFully(pair[0], large.data(), large.size(), fnd::deadlineAfter(0.05));
    EXPECT_EQ(r.end, fnd::IoResult::TimedOut);
    EXPECT_GT(r.count, 0u);
    EXPECT_LT(r.count, large.size());
    ::close(pair[0]);
    ::close(pair[1]);
}
