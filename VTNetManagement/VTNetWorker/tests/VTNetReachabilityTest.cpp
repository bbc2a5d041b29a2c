// Reachability of hosts in a private network namespace whose routes the test changes.
#include "VTNetReachability.h"
#include "VTNetWorker.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>
#include <cstdlib>

namespace {

bool privateNamespace() {
    static const bool entered = ::geteuid() == 0 && ::unshare(CLONE_NEWNET) == 0;
    return entered;
}

struct Seen {
    VTNetBaseListener base;
    int calls = 0;
};

void count(VTNetBaseListener* listener) { ++reinterpret_cast<Seen*>(listener)->calls; }

bool ip(const std::string& arguments) { return std::system(("ip " + arguments + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

TEST(Reachability, FollowsTheRoutesOfTheMachine) {
    if (!privateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
    EXPECT_EQ(getReachabilityState("10.77.0.5"), 0u) << "no route in a fresh namespace";
    EXPECT_EQ(getReachabilityState("127.0.0.1"), 0u) << "loopback is down";

    Seen seen{{0, 0, &count}};
    VTNetReachability* handle = addReachabilityListener(&seen.base, "10.77.0.5");
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(ip("tuntap add dev skltest0 mode tun"));
    ASSERT_TRUE(ip("addr add 10.77.0.1/24 dev skltest0"));
    ASSERT_TRUE(ip("link set skltest0 up"));
    for (int i = 0; i < 100 && seen.calls == 0; ++i) fnd::RunLoop::current().runInMode(0.05, true);
    EXPECT_GE(seen.calls, 1);
    EXPECT_EQ(seen.base.status, uint32_t(VTNetReachability::kReachable));
    EXPECT_EQ(getReachabilityState("10.77.0.5"), uint32_t(VTNetReachability::kReachable));

    const int before = seen.calls;
    ASSERT_TRUE(ip("link del skltest0"));
    for (int i = 0; i < 100 && seen.calls == before; ++i) fnd::RunLoop::current().runInMode(0.05, true);
    EXPECT_EQ(seen.base.status, 0u);
    removeReachabilityListener(handle);
    removeReachabilityListener(nullptr);
}

TEST(Reachability, TargetsByAddressAndByName) {
    if (!privateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
    ASSERT_TRUE(ip("link set lo up"));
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
    EXPECT_EQ(seen.calls, 0);
    removeReachabilityListener(handle);
    EXPECT_EQ(addReachabilityListener(nullptr, "127.0.0.1"), nullptr);
}
