/*
 * Reads the network interfaces from the kernel over a routing netlink socket: first a dump of the
 * links with their counters, then one of the IPv4 addresses, joined to the links by interface
 * index. fetch collects into a list of its own and puts it in place only when both dumps have
 * completed, so a failure leaves the earlier records and generation as they were. The lookups
 * return pointers into the stored records, which the next successful fetch replaces.
 */
#include "InterfaceList.h"

#include <arpa/inet.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sc {

namespace {

class NetlinkSocket {
  public:
    // Opening may fail; callers ask ok() before the first dump.
    NetlinkSocket() : fd_(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~NetlinkSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

    // Sends one dump request and hands every answer message to `handle`.
    template <class Handler>
    bool dump(uint16_t type, unsigned char family, Handler handle) {
        struct {
            nlmsghdr header;
            rtgenmsg body;
        } request{};
        request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtgenmsg));
        request.header.nlmsg_type = type;
        request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
        // Each dump gets a new number, by which the loop below tells its answers from anything
        // left over from an earlier request.
        request.header.nlmsg_seq = ++sequence_;
        request.body.rtgen_family = family;
        if (::send(fd_, &request, request.header.nlmsg_len, 0) < 0) return false;
        alignas(nlmsghdr) char buffer[32768];
        // An answer may span many messages and several reads. Only NLMSG_DONE counts as success,
        // so a false return can follow after the handler has already seen some messages.
        for (;;) {
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, unsigned(n)); h = NLMSG_NEXT(h, n)) {
                if (h->nlmsg_seq != sequence_) continue;
                if (h->nlmsg_type == NLMSG_DONE) return true;
                if (h->nlmsg_type == NLMSG_ERROR) {
                    auto* error = static_cast<nlmsgerr*>(NLMSG_DATA(h));
                    // The kernel sends the error as a negative errno value.
                    errno = -error->error;
                    return false;
                }
                handle(h);
            }
        }
    }

  private:
    int fd_;
    uint32_t sequence_ = 0;
};

// Prefix 24 leaves 8 host bits: (1 << 8) - 1 is 0xFF, inverted 0xFFFFFF00, or 255.255.255.0.
// Prefix 0 is handled apart because shifting a 32-bit value by 32 is undefined. The result is in
// network byte order.
in_addr netmaskOfPrefix(unsigned prefix) {
    in_addr mask{};
    mask.s_addr = prefix == 0 ? 0 : htonl(prefix >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - prefix)) - 1));
    return mask;
}

}  // namespace

bool InterfaceDump::fetch() {
    NetlinkSocket link;
    if (!link.ok()) return false;
    std::vector<InterfaceRecord> records;
    bool ok = link.dump(RTM_GETLINK, AF_UNSPEC, [&](nlmsghdr* h) {
        if (h->nlmsg_type != RTM_NEWLINK) return;
        auto* info = static_cast<ifinfomsg*>(NLMSG_DATA(h));
        InterfaceRecord record;
        record.index = unsigned(info->ifi_index);
        record.flags = info->ifi_flags;
        record.type = info->ifi_type;
        // RTA_NEXT lowers this count as it walks, and RTA_OK ends the loop when no whole attribute
        // is left.
        int length = int(IFLA_PAYLOAD(h));
        for (auto* a = IFLA_RTA(info); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
            if (a->rta_type == IFLA_IFNAME) {
                record.name = static_cast<const char*>(RTA_DATA(a));
            } else if (a->rta_type == IFLA_STATS64 && RTA_PAYLOAD(a) >= sizeof(rtnl_link_stats64)) {
                rtnl_link_stats64 stats;
                // Copied out because netlink aligns attributes to 4 bytes only, while the counters
                // are 64 bits wide.
                std::memcpy(&stats, RTA_DATA(a), sizeof stats);
                record.rxBytes = stats.rx_bytes;
                record.rxPackets = stats.rx_packets;
                record.rxErrors = stats.rx_errors;
                record.txBytes = stats.tx_bytes;
                record.txPackets = stats.tx_packets;
                record.txErrors = stats.tx_errors;
            }
        }
        records.push_back(std::move(record));
    });
    // Runs only after the link dump is complete, since the addresses need records to attach to.
    ok = ok && link.dump(RTM_GETADDR, AF_INET, [&](nlmsghdr* h) {
        if (h->nlmsg_type != RTM_NEWADDR) return;
        auto* info = static_cast<ifaddrmsg*>(NLMSG_DATA(h));
        InterfaceAddress address;
        address.netmask = netmaskOfPrefix(info->ifa_prefixlen);
        std::optional<in_addr> local, peer, broadcast;
        int length = int(IFA_PAYLOAD(h));
        for (auto* a = IFA_RTA(info); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
            // Too short to hold an IPv4 address, so the copy below would read past the attribute.
            if (RTA_PAYLOAD(a) < sizeof(in_addr)) continue;
            in_addr value;
            std::memcpy(&value, RTA_DATA(a), sizeof value);
            if (a->rta_type == IFA_LOCAL) local = value;
            if (a->rta_type == IFA_ADDRESS) peer = value;
            if (a->rta_type == IFA_BROADCAST) broadcast = value;
        }
        if (!local && !peer) return;
        address.local = local ? *local : *peer;
        // On a point-to-point link IFA_ADDRESS is the peer; elsewhere it repeats the local address.
        if (local && peer && local->s_addr != peer->s_addr)
            address.destination = peer;
        else if (broadcast)
            address.destination = broadcast;
        // An address whose interface was not in the link dump, for instance one added between the
        // two, is dropped.
        for (auto& record : records)
            if (record.index == info->ifa_index) record.addresses.push_back(address);
    });
    if (!ok) return false;
    records_ = std::move(records);
    // Counts successful fetches only, so a changed number means a new list.
    ++generation_;
    return true;
}

// Index 0 matches nothing, as the kernel numbers interfaces from 1.
const InterfaceRecord* InterfaceDump::byIndex(unsigned index) const {
    for (const auto& record : records_)
        if (index != 0 && record.index == index) return &record;
    return nullptr;
}

const InterfaceRecord* InterfaceDump::byName(const std::string& name) const {
    for (const auto& record : records_)
        if (record.name == name) return &record;
    return nullptr;
}

std::optional<InterfaceRecord> readInterfaceCounters(const std::string& name) {
    // Netlink answers for the caller's network namespace; /sys/class/net shows the one it was mounted in.
    InterfaceDump dump;
    if (name.empty() || !dump.fetch()) return std::nullopt;
    const InterfaceRecord* record = dump.byName(name);
    if (!record) return std::nullopt;
    // Returned as a copy, because the record belongs to the local dump and dies with it.
    return *record;
}

}  // namespace sc
