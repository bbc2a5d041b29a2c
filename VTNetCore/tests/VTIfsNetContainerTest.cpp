/*
 * Runs VTIfsNetContainer and its interface objects against real kernel interfaces, created with
 * the ip tool and a TUN device inside a private network namespace. Each test sets up its links
 * first and then calls updateNetworkIfs(), which reads the records that lookups by name or
 * position work on. Interface objects stay in use after links are deleted, which shows how
 * updateStat() finds its record again or reports that it is gone.
 */
#include "PppTestHarness.h"
#include "VTException.h"
#include "VTIfStat.h"
#include "VTIfsNetContainer.h"
#include "VTPPPIfNet.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

class Interfaces : public testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp() also keeps the test body from running, so no command touches the
        // host's own interfaces when the namespace can't be entered.
        if (!ppptest::enterPrivateNetworkNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
    }
    static void ip(const std::string& arguments) {
        // A failed assertion here leaves just this helper; the calling test continues with the
        // failure recorded.
        ASSERT_EQ(std::system(("ip " + arguments).c_str()), 0) << arguments;
    }

    // An Ethernet-like interface with carrier: a dummy where the kernel has them, else one end
    // of a veth pair whose other end ("<name>p") is up as well.
    static void ethernetInterface(const std::string& name) {
        // Called directly rather than through ip(), because a refusal is expected on some kernels
        // and must not fail the test.
        if (std::system(("ip link add " + name + " type dummy 2>/dev/null").c_str()) == 0) return;
        ip("link add " + name + " type veth peer name " + name + "p");
        ip("link set " + name + "p up");
    }

    // A point-to-point TUN interface held open by the test.
    static int tunInterface(const char* name) {
        // The interface exists as long as this descriptor is open, so the caller must keep it and
        // close it at the end.
        int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
        ifreq r{};
        r.ifr_flags = IFF_TUN | IFF_NO_PI;
        std::strncpy(r.ifr_name, name, IFNAMSIZ - 1);
        EXPECT_EQ(ioctl(fd, TUNSETIFF, &r), 0);
        return fd;
    }
};

std::string text(const char* value) { return value ? value : "<null>"; }

}  // namespace

TEST_F(Interfaces, ContainerListsDummyAndTunAndSkipsLoopback) {
    ethernetInterface("dummy0");
    ip("addr add 10.9.0.1/24 brd + dev dummy0");
    ip("link set dummy0 up");
    int tun = tunInterface("tun7");
    ip("addr add 10.8.0.1 peer 10.8.0.2 dev tun7");
    ip("link set tun7 up");

    VTIfsNetContainer container;
    const int count = container.updateNetworkIfs();
    // updateNetworkIfs() returns the number of records with the loopback included, while
    // getIfCount() leaves it out. The checks use the difference, since a veth fallback adds one
    // more interface.
    EXPECT_EQ(container.getIfCount(), count - 1);  // all but the loopback
    EXPECT_EQ(container["LOOPBACK"], nullptr);
    EXPECT_EQ(container["lo"], nullptr);
    for (int i = 1; i < container.getIfCount(); ++i)  // in name order
        EXPECT_LT(std::string(container[i - 1]->getIfName()), std::string(container[i]->getIfName()));
    EXPECT_EQ(container[container.getIfCount()], nullptr);

    VTIfNet* dummy = container["dummy0"];
    ASSERT_NE(dummy, nullptr);
    EXPECT_FALSE(dummy->isPPPIf());
    EXPECT_EQ(dummy->getIfStatus(), 1);
    EXPECT_EQ(text(dummy->getIfAddr()), "10.9.0.1");
    EXPECT_EQ(text(dummy->getIfNetmask()), "255.255.255.0");
    EXPECT_EQ(text(dummy->getIfDstAddr()), "10.9.0.255");
    EXPECT_TRUE(dummy->isUp());
    EXPECT_TRUE(dummy->isActive());
    EXPECT_TRUE(dummy->setMTU(1400));
    EXPECT_EQ(dummy->getMTU(), 1400);

    VTIfNet* ppp = container["tun7"];
    ASSERT_NE(ppp, nullptr);
    EXPECT_TRUE(ppp->isPPPIf());
    EXPECT_NE(dynamic_cast<VTPPPIfNet*>(ppp), nullptr);
    EXPECT_EQ(text(ppp->getIfDstAddr()), "10.8.0.2");
    try {
        ppp->updateStat();  // no PPP controller runs here
        FAIL();
    } catch (const fnd::VTException& e) {
        EXPECT_STREQ(e.what(), "Error write data to the socket\n");
    }

    // The loopback record keeps its place but is named LOOPBACK and never examined further.
    std::unique_ptr<VTIfNet> loopback(container.getIf(0));
    EXPECT_EQ(text(loopback->getIfName()), "LOOPBACK");
    EXPECT_EQ(loopback->getIfStatus(), 0);
    EXPECT_FALSE(VTIfsNetContainer::ifFilter(loopback.get()));

    // Records are numbered from 0, so count is the first index past the end: findIf() answers null
    // for it, while getIfData() throws for an index and returns null for this name.
    EXPECT_EQ(VTIfsNetContainer::findIf(*container.my_sysctl(), count), nullptr);
    try {
        container.getIfData(count);
        FAIL();
    } catch (const fnd::VTException& e) {
        EXPECT_EQ(std::string(e.what()), "Interface with index '" + std::to_string(count) + "' doesn't exists.\n");
    }
    EXPECT_EQ(container.getIfData("dummy0"), nullptr);

    VTIfsNetContainer::Iterator* it = container.iterator();
    int seen = 0;
    while (it->hasNext()) seen += it->next() ? 1 : 0;
    EXPECT_EQ(seen, container.getIfCount());
    close(tun);
}

TEST_F(Interfaces, AnInterfaceWithoutAddressIsNeverActive) {
    ethernetInterface("dummy3");
    ip("link set dummy3 up");
    VTIfsNetContainer container;
    container.updateNetworkIfs();
    VTIfNet* dummy = container["dummy3"];
    ASSERT_NE(dummy, nullptr);
    // Carrier alone makes the media active; isActive() asks for more, and this test assigns no
    // address.
    EXPECT_TRUE(dummy->isMediaActive());
    EXPECT_FALSE(dummy->isActive());
}

TEST_F(Interfaces, SamplesFindTheirInterfaceAgainByKernelIndex) {
    ethernetInterface("dummyA");
    ethernetInterface("dummyB");
    ip("addr add 10.7.0.1/24 dev dummyB");
    ip("link set dummyB up");
    // The fixed neighbour entry lets the datagrams leave without waiting for an address answer
    // that nobody would give. Its exit status is not checked.
    std::system("ip neigh replace 10.7.0.9 lladdr 02:00:00:00:00:09 dev dummyB 2>/dev/null");
    VTIfsNetContainer container;
    container.updateNetworkIfs();
    VTIfNet* b = container["dummyB"];
    ASSERT_NE(b, nullptr);
    std::unique_ptr<VTIfStat> first(b->updateStat());
    ASSERT_NE(first, nullptr);

    // dummyA goes: every later record moves one place up, dummyB stays dummyB.
    ip("link del dummyA");
    int udp = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    inet_pton(AF_INET, "10.7.0.9", &to.sin_addr);
    char payload[500] = {};
    for (int i = 0; i < 4; ++i) sendto(udp, payload, sizeof payload, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(udp);
    // updateNetworkIfs() is not called again after the deletion, so updateStat() has to refresh
    // the records itself.
    std::unique_ptr<VTIfStat> second(b->updateStat());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(text(b->getIfAddr()), "10.7.0.1");
    EXPECT_EQ(b->getRecord()->name, "dummyB");
    VTIfStat accumulator = *first;
    accumulator += *second;
    // The first total already holds earlier traffic and is subtracted. Four payloads of 500 bytes
    // make at least 2000; headers come on top, hence the lower bound.
    EXPECT_GE(accumulator.totalOut - first->totalOut, 4u * 500u);

    // A vanished interface has no record any more and gives no sample.
    ip("link del dummyB");
    EXPECT_EQ(b->updateStat(), nullptr);
    EXPECT_FALSE(b->isActive());
}
