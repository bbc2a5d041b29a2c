// skl-pppconfd in a temporary system root, attacked through its socket by a local user: no client
// holds it up or runs it out of descriptors, a second controller cannot take its socket, and an
// ending controller does not wait for a pppd without end.
#include "LocalAttacks.h"
#include "LocalSocket.h"
#include "PppMessages.h"
#include "PppTestHarness.h"
#include "PropertyList.h"
#include "PtyModemNode.h"
#include "ScTestRoot.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Environment = std::vector<std::pair<std::string, std::string>>;

class ControllerProgram : public ::testing::Test {
  protected:
    // The attacker must reach the socket, as every user reaches /run.
    void SetUp() override { ASSERT_EQ(::chmod(root_.path().c_str(), 0755), 0); }

    // Not part of SetUp, because the tests need different limits in the controller's environment;
    // each test calls it before it connects.
    void start(Environment environment = {}) {
        controller_ = std::make_unique<ppptest::ControllerProcess>(std::move(environment));
        ASSERT_TRUE(controller_->ready());
    }

    // Seconds a query on a new connection takes to be answered; -1 when it is not answered.
    static double answerTime() {
        // Asks for a service that does not exist, so ENOENT is the proper answer and shows that
        // the request was really handled. Callers check for -1, which would otherwise pass as a
        // very short time.
        const auto start = Clock::now();
        const int fd = sc::connectToPppController();
        sc::PppMessageHeader header;
        header.type = sc::kPppLinkByServiceId;
        header.link = sc::kPppAnyLink;
        const auto reply = sc::pppExchange(fd, header, "NO-SUCH-SERVICE");
        if (fd >= 0) ::close(fd);
        if (!reply || reply->header.result != ENOENT) return -1;
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // Members are destroyed in reverse order, so the controller goes before the folder it works
    // in.
    ScTestRoot root_;
    std::unique_ptr<ppptest::ControllerProcess> controller_;
};

}  // namespace

// The attacker sends a valid request in small pieces, so each piece looks like activity; only a
// deadline counted from the first byte can end it. Its result is in tenths of a second, and the
// 253 of a failed connect fails the upper bound of 40.
TEST_F(ControllerProgram, ATricklingClientIsCutAtItsDeadlineAndHoldsNobodyUp) {
    start();
    ppptest::UnprivilegedChild attacker([](const ppptest::UnprivilegedChild::Signals& child) {
        const int fd = fnd::connectLocal(sc::pppControllerPath(), 1);
        if (fd < 0) return 253;
        sc::PppMessageHeader header;
        header.type = sc::kPppLinkByServiceId;
        child.ready();
        return ppptest::trickleUntilHungUp(fd, sc::encodePppMessage(header, "SERVICE"), 0.4, 6);
    });
    ASSERT_TRUE(attacker.waitReady(5000));
    // Queries run for 2.5 s, which covers the 2 s in which the attacker's request is still allowed
    // to be incomplete.
    const ppptest::Answers others = ppptest::answersMeanwhile(2.5, answerTime);
    EXPECT_EQ(others.missing, 0) << "others are answered";
    EXPECT_LT(others.slowest, 1) << "at once, not held up";
    const int tenths = attacker.wait();
    EXPECT_GE(tenths, 20) << "the request had 2 s from its first byte";
    EXPECT_LE(tenths, 40) << "and not more";
}

TEST_F(ControllerProgram, RunningOutOfDescriptorsCostsNoTimeAndPassesWithTheLoad) {
    // The client limit lies far above the 100 connections of the attacker, so the 40 descriptors
    // set below run out first and that path is tested.
    start({{"SKL_MAX_CLIENTS", "1000"}});
    const rlimit few{40, 40};
    ASSERT_EQ(::prlimit(controller_->pid(), RLIMIT_NOFILE, &few, nullptr), 0);
    ppptest::UnprivilegedChild attacker([](const ppptest::UnprivilegedChild::Signals& child) {
        ppptest::holdConnections(sc::pppControllerPath(), 100, child);
        return 0;
    });
    ASSERT_TRUE(attacker.waitReady(20000));
    // More clients while the descriptors are gone: each is hung up on at once, and the
    // controller does not spin on them.
    const double before = ppptest::cpuSeconds(controller_->pid());
    for (int i = 0; i < 20; ++i) {
        const int refused = fnd::connectLocal(sc::pppControllerPath(), 1);
        // A result of 254 stands for a connection that was still open at the end, so anything
        // lower means it was hung up on.
        EXPECT_LT(ppptest::trickleUntilHungUp(refused, "", 0, 1), 254);
        ::close(refused);
    }
    // A listening socket stays readable while accept fails for want of descriptors; a loop that
    // just tried again would burn processor time here.
    EXPECT_LT(ppptest::cpuSeconds(controller_->pid()) - before, 0.5) << "without spinning";
    EXPECT_EQ(attacker.wait(), 0);
    EXPECT_TRUE(ppptest::answeredWithin(5, answerTime)) << "served again once the attacker has gone";
}

// Four connections fill the controller, and the query of answerTime is the fifth. It can be
// answered only if one of the four is closed, and the test checks which one that was.
TEST_F(ControllerProgram, AFullControllerMakesRoomFromTheClientIdleLongest) {
    start({{"SKL_MAX_CLIENTS", "4"}});
    ppptest::UnprivilegedChild attacker([](const ppptest::UnprivilegedChild::Signals& child) {
        // Each one asks once, so that the order in which they went idle is known.
        sc::PppMessageHeader header;
        header.type = sc::kPppLinkByServiceId;
        int held[4];
        // The next client connects only after this one has its reply, so held[0] is surely the one
        // idle longest.
        for (int& fd : held)
            if ((fd = fnd::connectLocal(sc::pppControllerPath(), 1)) < 0 || !sc::pppExchange(fd, header, "X"))
                return 253;
        child.ready();
        child.awaitRelease();
        // Bit 0: the first one was closed; bits 1-3: the others still answer.
        int result = ppptest::trickleUntilHungUp(held[0], "", 0, 2) != 254 ? 1 : 0;
        for (int i = 1; i < 4; ++i)
            if (sc::pppExchange(held[i], header, "X")) result |= 1 << i;
        return result;
    });
    ASSERT_TRUE(attacker.waitReady(5000));
    const double took = answerTime();
    EXPECT_GE(took, 0);
    EXPECT_LT(took, 1);
    // 15 is 1 + 2 + 4 + 8: the first was closed and the three others answered. Had the second been
    // closed instead, the sum would be 4 + 8 = 12.
    EXPECT_EQ(attacker.wait(), 15) << "only the connection idle longest made room";
}

// Covers a client that never sent anything and one that was served, as both count as idle
// afterwards.
TEST_F(ControllerProgram, IdleClientsAreClosedAfterTheIdleTimeOut) {
    start({{"SKL_CLIENT_IDLE_SECONDS", "0.5"}});
    const int silent = sc::connectToPppController();
    const int served = sc::connectToPppController();
    sc::PppMessageHeader header;
    header.type = sc::kPppLinkByServiceId;
    ASSERT_TRUE(sc::pppExchange(served, header, "NO-SUCH-SERVICE"));
    const int tenthsSilent = ppptest::trickleUntilHungUp(silent, "", 0, 5);
    // The bound is 4 tenths and not 5 because the connection was idle already before the measuring
    // began.
    EXPECT_GE(tenthsSilent, 4);
    EXPECT_LT(tenthsSilent, 254);
    EXPECT_LT(ppptest::trickleUntilHungUp(served, "", 0, 5), 254) << "idle after its reply";
    ::close(silent);
    ::close(served);
}

TEST_F(ControllerProgram, ASecondControllerLeavesTheRunningOnesSocket) {
    start();
    // The child inherits the environment, and with it the same system root, so both controllers
    // want the same socket path.
    const pid_t second = ::fork();
    if (second == 0) {
        ::execl(ppptest::controllerProgramPath().c_str(), "skl-pppconfd", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = -1;
    // Waits up to 5 s (500 times 10 ms) without blocking, so that a second controller that keeps
    // running fails the test instead of hanging it.
    for (int i = 0; i < 500 && ::waitpid(second, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Once waitpid has collected the child its pid is gone and kill fails; success means that it
    // still runs.
    if (::kill(second, 0) == 0) {
        ::kill(second, SIGKILL);
        ::waitpid(second, &status, 0);
        ADD_FAILURE() << "the second controller kept running";
    } else {
        // 1 is what programMain returns when listen fails; a failed exec would give 127 and so is
        // not mistaken for it.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    }
    EXPECT_TRUE(std::filesystem::exists(sc::pppControllerPath()));
    // The file alone proves little, as a replaced socket would exist too; an answer shows that a
    // controller listens behind it.
    EXPECT_GE(answerTime(), 0) << "the first controller still has its socket";
}

TEST_F(ControllerProgram, AnEndingControllerKillsAPppdThatIgnoresTheEnd) {
    const std::string pidFile = root_.path() + "/pppd.pid";
    const std::string script = root_.path() + "/stubborn-pppd";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\necho $$ > " << pidFile << "\ntrap '' TERM\nwhile :; do sleep 0.1; done\n";
    }
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    start({{"SKL_PPPD", script}, {"SKL_ALLOW_PTY_MODEM", "1"}});
    const PtyModemNode modem("sklmodem");
    ASSERT_TRUE(modem.isReady());

    // Only the device is given: without a dial number or script fromService adds no connect
    // command, and the speed falls back to its default.
    fnd::PlistValue interface = fnd::PlistValue::dictionary();
    interface.set("DeviceName", modem.name());
    fnd::PlistValue options = fnd::PlistValue::dictionary();
    options.set("Interface", interface);
    fnd::PlistValue request = fnd::PlistValue::dictionary();
    request.set("ServiceID", "SERVICE-STUCK");
    request.set("Options", options);
    const int fd = sc::connectToPppController();
    sc::PppMessageHeader header;
    header.type = sc::kPppConnect;
    header.link = sc::kPppAnyLink;
    const auto reply = sc::pppExchange(fd, header, request.toBinary());
    ::close(fd);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->header.result, 0u);
    pid_t pppd = 0;
    // The reply to the connect request may come before the script has written its pid, so the file
    // is read again for up to 5 s; a missing or empty file leaves pppd at 0.
    for (int i = 0; i < 500 && pppd <= 0; ++i) {
        std::ifstream(pidFile) >> pppd;
        if (pppd <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(pppd, 0);

    EXPECT_TRUE(controller_->terminate(10000)) << "the controller waits for pppd only so long";
    // Signal 0 only asks whether the pid exists. A process that has ended but was not collected
    // still counts as existing, so this passes only after pppd has been reaped as well.
    EXPECT_NE(::kill(pppd, 0), 0) << "pppd was killed";
}
