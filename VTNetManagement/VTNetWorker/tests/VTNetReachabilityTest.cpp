// Reachability of hosts in a private network namespace whose routes the test changes.
#include "VTNetReachability.h"
#include "VTNetWorker.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Network and mount namespaces of the test's own, entered before any thread runs.
bool privateNamespace() {
    // The static makes this happen once per process, and the tests share the result, success or
    // failure. Whatever one test does to the interfaces is seen by the next: the first test
    // expects loopback down, so it must run before those that bring it up. Private mounts keep the
    // later bind mount from reaching the machine's own namespace.
    static const bool entered = ::geteuid() == 0 && ::unshare(CLONE_NEWNET | CLONE_NEWNS) == 0 &&
                                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return entered;
}

// The machine's name server, played by the test on the loopback address: it answers a query only
// when told to.
class HeldNameServer {
  public:
    // Nothing is thrown when a step fails; the caller must ask ready() before relying on the
    // server.
    HeldNameServer() {
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // it is mounted. One attempt with a long timeout keeps the resolver from repeating its
        // query while the test holds the answer back.
        std::ofstream(conf) << "nameserver 127.0.0.1\noptions timeout:10 attempts:1\n";
        mounted = ::mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
        socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(53);
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    }
    ~HeldNameServer() {
        ::close(socket);
        // Undone only if the constructor's mount succeeded, otherwise this could take away a mount
        // it did not make.
        if (mounted) ::umount("/etc/resolv.conf");
        std::remove(conf.c_str());
    }
    bool ready() const { return mounted && bound; }

    // Waits for one datagram and remembers its bytes and sender for answer(), which may be called
    // only after this has returned true.
    bool receiveQuery(int milliseconds) {
        pollfd readable{socket, POLLIN, 0};
        if (::poll(&readable, 1, milliseconds) != 1) return false;
        query.resize(512);
        socklen_t length = sizeof client;
        const ssize_t got =
            ::recvfrom(socket, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&client), &length);
        // A DNS header has 12 bytes. The check also covers the -1 of a failed receive.
        if (got < 12) return false;
        // Trimmed to what arrived, because answer() appends its record right at the end of these
        // bytes.
        query.resize(size_t(got));
        return true;
    }

    // Answers the last query with one address record for 127.0.0.1.
    void answer() {
        // Starting from the query keeps its id and question, by which the resolver matches the
        // reply.
        std::vector<unsigned char> reply(query);
        reply[2] = 0x81, reply[3] = 0x80;  // a response, recursion desired and available, no error
        reply[6] = 0, reply[7] = 1;        // one answer
        reply[8] = reply[9] = reply[10] = reply[11] = 0;
        const unsigned char record[] = {0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 127, 0, 0, 1};
        reply.insert(reply.end(), std::begin(record), std::end(record));
        ::sendto(socket, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&client), sizeof client);
    }

  private:
    std::string conf = ::testing::TempDir() + "skl-resolv.conf";
    bool mounted = false, bound = false;
    int socket = -1;
    std::vector<unsigned char> query;
    sockaddr_in client{};
};

// As the callback casts the listener pointer back to this struct, base has to remain the first
// member.
struct Seen {
    VTNetBaseListener base;
    int calls = 0;
};

void count(VTNetBaseListener* listener) { ++reinterpret_cast<Seen*>(listener)->calls; }

// The command runs as a child process and so inherits the test's network namespace. Its output is
// dropped; only exit code 0 counts as success.
bool ip(const std::string& arguments) { return std::system(("ip " + arguments + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

TEST(Reachability, FollowsTheRoutesOfTheMachine) {
    if (!privateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
    EXPECT_EQ(getReachabilityState("10.77.0.5"), 0u) << "no route in a fresh namespace";
    EXPECT_EQ(getReachabilityState("127.0.0.1"), 0u) << "loopback is down";

    // The 7 is a value the test does not expect, so the 0 checked below must have been written by
    // the watch.
    Seen seen{{7, 7, &count}};
    VTNetReachability* handle = addReachabilityListener(&seen.base, "10.77.0.5");
    ASSERT_NE(handle, nullptr);
    for (int i = 0; i < 100 && seen.calls == 0; ++i) fnd::RunLoop::current().runInMode(0.05, true);
    ASSERT_EQ(seen.calls, 1) << "the first state is told";
    EXPECT_EQ(seen.base.status, 0u);
    ASSERT_TRUE(ip("tuntap add dev skltest0 mode tun"));
    ASSERT_TRUE(ip("addr add 10.77.0.1/24 dev skltest0"));
    ASSERT_TRUE(ip("link set skltest0 up"));
    for (int i = 0; i < 100 && seen.calls == 1; ++i) fnd::RunLoop::current().runInMode(0.05, true);
    EXPECT_EQ(seen.calls, 2) << "the change is told once";
    EXPECT_EQ(seen.base.status, uint32_t(VTNetReachability::kReachable));
    EXPECT_EQ(getReachabilityState("10.77.0.5"), uint32_t(VTNetReachability::kReachable));

    const int before = seen.calls;
    // Removing the device takes its route along, and the status falls back to 0.
    ASSERT_TRUE(ip("link del skltest0"));
    for (int i = 0; i < 100 && seen.calls == before; ++i) fnd::RunLoop::current().runInMode(0.05, true);
    EXPECT_EQ(seen.base.status, 0u);
    removeReachabilityListener(handle);
    removeReachabilityListener(nullptr);
}

TEST(Reachability, TargetsByAddressAndByName) {
    if (!privateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
    ASSERT_TRUE(ip("link set lo up"));
    // The last address has no route although the first test had one to that network, since that
    // test removed its device again.
    const std::pair<const char*, uint32_t> cases[] = {
        {"127.0.0.1", VTNetReachability::kReachable},
        {"localhost", VTNetReachability::kReachable},
        {"127-0-0-1.invalid", 0},  // looks like an address to a loose pattern; it is a name that does not resolve
        {"10.77.0.9", 0},
    };
    for (const auto& [host, flags] : cases) {
        SCOPED_TRACE(host);
        EXPECT_EQ(getReachabilityState(host), flags);
    }
    Seen seen{{7, 7, &count}};
    VTNetReachability* handle = addReachabilityListener(&seen.base, nullptr);
    ASSERT_NE(handle, nullptr) << "the default host makes a target";
    // Adding a listener does not call it directly; the first state comes only when the run loop
    // turns.
    EXPECT_EQ(seen.calls, 0);
    removeReachabilityListener(handle);
    EXPECT_EQ(addReachabilityListener(nullptr, "127.0.0.1"), nullptr);
}

TEST(Reachability, AWatchTellsItsFirstStateWhenTheNameServerAnswersWithoutWaitingForIt) {
    if (!privateNamespace()) GTEST_SKIP() << "needs root for private network and mount namespaces";
    // Loopback has to be up before the server is made, since queries and answers travel over
    // 127.0.0.1.
    ASSERT_TRUE(ip("link set lo up"));
    HeldNameServer server;
    ASSERT_TRUE(server.ready());
    auto runLoop = [](const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) fnd::RunLoop::current().runInMode(0.05, true);
    };

    Seen seen{{0, 0, &count}};
    VTNetReachability* handle = addReachabilityListener(&seen.base, "skl.example.test");
    ASSERT_NE(handle, nullptr);
    // The run loop is not turning during this wait, so the query must be sent without its help.
    ASSERT_TRUE(server.receiveQuery(10000)) << "the watch is made while its lookup waits for the answer";
    // Turns the run loop for the full 0.2 seconds, giving a call that came too early the chance to
    // show itself.
    fnd::RunLoop::current().runInMode(0.2, false);
    EXPECT_EQ(seen.calls, 0) << "nothing to tell before the answer";
    server.answer();
    runLoop([&] { return seen.calls > 0; });
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.base.status, uint32_t(VTNetReachability::kReachable));

    // A watch removed while its lookup waits is never called: the late answer goes nowhere.
    Seen gone{{0, 0, &count}};
    VTNetReachability* removed = addReachabilityListener(&gone.base, "skl.example.test");
    ASSERT_NE(removed, nullptr);
    ASSERT_TRUE(server.receiveQuery(10000));
    // The order matters: the query has arrived and the answer is still held, so the removal falls
    // in the middle of the lookup.
    removeReachabilityListener(removed);
    server.answer();
    fnd::RunLoop::current().runInMode(0.3, false);
    EXPECT_EQ(gone.calls, 0);
    // The first watch is still in place, and the answer to the other lookup must not make it tell
    // its unchanged state again.
    EXPECT_EQ(seen.calls, 1);
    removeReachabilityListener(handle);
}
