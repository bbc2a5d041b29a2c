// The daemon program with the PPP controller in a temporary root, attacked through their sockets
// by a local user: slow, idle, many and greedy clients, and a controller that stalls. Every time
// the other clients go on being answered.
#include "DaemonFixture.h"
#include "LocalAttacks.h"
#include "LocalSocket.h"
#include "PppMessages.h"
#include "PppTestHarness.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Attacker = ppptest::UnprivilegedChild;

int connectToDaemon() { return fnd::connectLocal(VTNetMgrSocketPath().toStdString(), 1); }

// Seconds until a request is answered with `code`, -1 when it is not (within `seconds`).
double answerTime(const QByteArray& request, uint32_t code, double seconds = 1) {
    const auto start = Clock::now();
    RawClient client;
    if (!client.send(request)) return -1;
    const QByteArray reply = client.receive(20, int(seconds * 1000));
    if (reply.size() != 20 || VTNetMsg::decode(reply.constData()).returnCode != code) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}
// A request the daemon answers on its own.
double ownAnswerTime() {
    return answerTime(requestMessage(VTNetMsgGetProperty, 0, {}, 99), VTNetRetPropertyNotSupported);
}
// A stop, which the daemon must ask the controller about (there is no such link).
QByteArray stopRequest() {
    return requestMessage(VTNetMsgStopConnection, VTNetPropReplyWanted,
                          {requestRecord(VTNetParamServiceID, "NO-SUCH-SERVICE")});
}
// Its answer: root is told there is no such link; any other user may stop only its own links.
uint32_t stopAnswer() { return ::geteuid() == 0 ? VTNetRetStopFailed : VTNetRetServerError; }
class HostileClients : public ::testing::Test {
  protected:
    void SetUp() override {
        // The attacker reaches both sockets, as every user reaches /run.
        ASSERT_EQ(::chmod(daemon_.root().toUtf8().constData(), 0755), 0);
        ASSERT_EQ(::chmod((daemon_.root() + "/run").toUtf8().constData(), 0755), 0);
    }
    void TearDown() override {
        if (daemon_.process().state() == QProcess::Running) {
            EXPECT_EQ(daemon_.terminate(), 0);
        }
        for (const char* name : {"SKL_MAX_CLIENTS", "SKL_CLIENT_IDLE_SECONDS"}) ::unsetenv(name);
    }
    void startDaemon() {
        daemon_.start({"-f"});
        ASSERT_TRUE(daemon_.waitForSocket()) << daemon_.output().toStdString();
    }
    void startBoth() {
        controller_ = std::make_unique<ppptest::ControllerProcess>();
        ASSERT_TRUE(controller_->ready());
        startDaemon();
    }
    pid_t daemonPid() { return pid_t(daemon_.process().processId()); }

    int loggedLines(const QByteArray& text) { return int(daemon_.output().count(text)); }

    DaemonFixture daemon_;
    std::unique_ptr<ppptest::ControllerProcess> controller_;
};

// Trickles a request to a socket one byte every 0.4 s: see trickleUntilHungUp.
int trickleTo(const std::string& path, const std::string& request, const Attacker::Signals& child) {
    const int fd = fnd::connectLocal(path, 1);
    if (fd < 0) return 253;
    child.ready();
    return ppptest::trickleUntilHungUp(fd, request, 0.4, 6);
}

}  // namespace

TEST_F(HostileClients, ATricklingClientHoldsNeitherServiceUp) {
    startBoth();
    sc::PppMessageHeader header;
    header.type = sc::kPppLinkByServiceId;
    const std::string toController = sc::encodePppMessage(header, "NO-SUCH-SERVICE");
    const QByteArray toDaemon = stopRequest();
    Attacker controllerAttacker(
        [&](const Attacker::Signals& child) { return trickleTo(sc::pppControllerPath(), toController, child); });
    Attacker daemonAttacker([&](const Attacker::Signals& child) {
        return trickleTo(VTNetMgrSocketPath().toStdString(), toDaemon.toStdString(), child);
    });
    ASSERT_TRUE(controllerAttacker.waitReady(5000));
    ASSERT_TRUE(daemonAttacker.waitReady(5000));

    const ppptest::Answers stops =
        ppptest::answersMeanwhile(2.5, [] { return answerTime(stopRequest(), stopAnswer()); });
    EXPECT_EQ(stops.missing, 0) << "stops are answered" << daemon_.output().toStdString();
    EXPECT_LT(stops.slowest, 1) << "at once, not held up";
    for (Attacker* attacker : {&controllerAttacker, &daemonAttacker}) {
        const int tenths = attacker->wait();
        EXPECT_GE(tenths, 20) << "a request has 2 s from its first byte";
        EXPECT_LE(tenths, 40) << "and not more";
    }
}

TEST(StalledController, CostsTheDaemonsClientAFailureCodeNotAHang) {
    struct Case {
        const char* name;
        int backlog;
        int waiting;  // connections the test leaves in the backlog
    } cases[] = {
        {"the controller takes connections and never answers", 16, 0},
        {"the controller's backlog is full", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DaemonFixture daemon;
        const std::string path = sc::pppControllerPath();
        const int stalled = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(::bind(stalled, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(stalled, c.backlog), 0);
        std::vector<int> waiting;
        for (int i = 0; i < c.waiting; ++i) {
            waiting.push_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
            ::connect(waiting.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        daemon.start({"-f"});
        ASSERT_TRUE(daemon.waitForSocket(20000)) << daemon.output().toStdString();
        EXPECT_GE(answerTime(stopRequest(), stopAnswer(), 15), 0) << daemon.output().toStdString();
        EXPECT_EQ(daemon.terminate(), 0);
        for (int fd : waiting) ::close(fd);
        ::close(stalled);
    }
}

TEST_F(HostileClients, IdleClientsAreClosedAfterTheIdleTimeOut) {
    ::setenv("SKL_CLIENT_IDLE_SECONDS", "0.5", 1);
    startDaemon();
    RawClient silent;
    RawClient served;
    ASSERT_TRUE(served.send(requestMessage(VTNetMsgGetProperty, 0, {}, 99)));
    ASSERT_EQ(served.receive(20).size(), 20);
    EXPECT_TRUE(silent.closedByPeer(5000));
    EXPECT_TRUE(served.closedByPeer(5000)) << "idle after its reply";
    EXPECT_GE(ownAnswerTime(), 0);
}

TEST_F(HostileClients, AnnouncedPayloadsTakeNoMemoryBeforeTheirBytesCome) {
    // A memory checker that keeps freed memory back would show its own growth, not the daemon's.
    const std::string checker = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (checker + ":quarantine_size_mb=0").c_str(), 1);
    // The clients, all of one user (the test's own when it is not root), fit into that user's share.
    ::setenv("SKL_MAX_CLIENTS", "1024", 1);
    startDaemon();
    ::setenv("ASAN_OPTIONS", checker.c_str(), 1);
    constexpr int kClients = 200;
    // Kilobytes the daemon's memory grows by while kClients each announce `announced` payload
    // bytes and send 10 of them.
    const auto growthWhileHeld = [&](uint32_t announced) -> long {
        const long before = ppptest::residentKiB(daemonPid());
        Attacker attacker([announced](const Attacker::Signals& child) {
            VTNetMsg header;
            header.messageType = VTNetMsgStartConnection;
            header.payloadLength = announced;
            const QByteArray start = header.encode() + QByteArray(10, 'x');
            std::vector<int> held;
            for (int i = 0; i < kClients; ++i) {
                const int fd = connectToDaemon();
                if (fd < 0 || ::send(fd, start.constData(), size_t(start.size()), MSG_NOSIGNAL) != start.size())
                    return 1;
                held.push_back(fd);
            }
            child.ready();
            child.awaitRelease();
            return 0;
        });
        if (!attacker.waitReady(10000)) return -1;
        // The daemon has read every header when it answers a request that came after them all.
        if (ownAnswerTime() < 0) return -1;
        const long grown = ppptest::residentKiB(daemonPid()) - before;
        return attacker.wait() == 0 ? grown : -1;
    };
    // What the clients cost anyway (records, buffers of the memory checker) is measured first.
    const long small = growthWhileHeld(20);
    const long large = growthWhileHeld(VTNetMaxPayloadLength);
    ASSERT_GE(small, 0);
    ASSERT_GE(large, 0);
    EXPECT_LT(large - small, kClients * long(VTNetMaxPayloadLength / 1024) / 8)
        << small << " KiB, then " << large << " KiB";
}

TEST_F(HostileClients, ThousandsOfConnectionsAreCappedAndOthersServed) {
    startDaemon();
    const rlimit usual{1024, 1024};
    ASSERT_EQ(::prlimit(daemonPid(), RLIMIT_NOFILE, &usual, nullptr), 0);
    Attacker attacker([](const Attacker::Signals& child) {
        return ppptest::holdConnections(VTNetMgrSocketPath().toStdString(), 1100, child) == 1100 ? 0 : 1;
    });
    ASSERT_TRUE(attacker.waitReady(30000));
    const double cpu = ppptest::cpuSeconds(daemonPid());
    const ppptest::Answers others = ppptest::answersMeanwhile(1, ownAnswerTime);
    EXPECT_EQ(others.missing, 0) << "others are answered";
    EXPECT_LT(others.slowest, 1) << "at once, not held up";
    EXPECT_LT(ppptest::cpuSeconds(daemonPid()) - cpu, 0.5) << "without spinning";
    EXPECT_EQ(attacker.wait(), 0);
    EXPECT_EQ(loggedLines("[ERROR] -> Error accept connection"), 0) << "the cap keeps descriptors free";
}

TEST_F(HostileClients, RunningOutOfDescriptorsIsLoggedOnceASecondAndPassesWithTheLoad) {
    ::setenv("SKL_MAX_CLIENTS", "1000", 1);
    startDaemon();
    const rlimit few{48, 48};
    ASSERT_EQ(::prlimit(daemonPid(), RLIMIT_NOFILE, &few, nullptr), 0);
    Attacker attacker([](const Attacker::Signals& child) {
        ppptest::holdConnections(VTNetMgrSocketPath().toStdString(), 200, child);
        return 0;
    });
    ASSERT_TRUE(attacker.waitReady(30000));
    const auto burst = Clock::now();
    const double cpu = ppptest::cpuSeconds(daemonPid());
    // More clients while the descriptors are gone: each is hung up on at once.
    for (int i = 0; i < 20; ++i) {
        RawClient refused;
        EXPECT_TRUE(refused.closedByPeer(5000));
    }
    EXPECT_LT(ppptest::cpuSeconds(daemonPid()) - cpu, 0.5) << "without spinning";
    EXPECT_EQ(attacker.wait(), 0);
    EXPECT_TRUE(ppptest::answeredWithin(5, ownAnswerTime)) << "served again once the attacker has gone";
    const double seconds = std::chrono::duration<double>(Clock::now() - burst).count();
    EXPECT_GE(loggedLines("[ERROR] -> Error accept connection: Too many open files"), 1);
    EXPECT_LE(loggedLines("[ERROR] -> Error accept connection"), 2 + int(seconds)) << "once a second at most";
}

TEST_F(HostileClients, AFloodOfRefusedRequestsIsLoggedOnceAnIntervalWithItsCount) {
    startDaemon();
    // No such process: refused for any caller.
    const QByteArray refused = requestMessage(VTNetMsgRegisterClient, VTNetPropReplyWanted, {}, 999999999);
    constexpr int kRequests = 2000;
    RawClient client;
    for (int i = 0; i < kRequests; ++i) {
        ASSERT_TRUE(client.send(refused));
        const QByteArray reply = client.receive(20);
        ASSERT_EQ(reply.size(), 20);
        ASSERT_EQ(VTNetMsg::decode(reply.constData()).returnCode, uint32_t(VTNetRetServerError));
    }
    const QByteArray line = "Client request refused: process 999999999 is not the caller's";
    EXPECT_EQ(loggedLines(line), 1) << "the first at once";
    ASSERT_TRUE(daemon_.printed(line + " (refused " + QByteArray::number(kRequests - 1) + " more times in 5 s, user " +
                                    QByteArray::number(::geteuid()) + ")",
                                15000))
        << daemon_.output().right(2000).toStdString();
    EXPECT_EQ(loggedLines(line), 2) << "the rest in one line";
}
