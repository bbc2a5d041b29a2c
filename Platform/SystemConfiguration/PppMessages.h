#pragma once
// Messages of the PPP controller socket: a 20-byte header in host byte order, then the data.
// Types 2, 13 and 14 are the status and link-id queries; the others start, stop and list links
// and keep a client's data with a link.
#include <cstdint>
#include <optional>
#include <string>

namespace sc {

enum PppMessageType : uint16_t {
    kPppStatus = 2,            // link id -> ppp_status (36 bytes)
    kPppLinkByServiceId = 13,  // service id bytes -> link id (4 bytes)
    kPppLinkByIfName = 14,     // interface name bytes -> link id (4 bytes)
    kPppConnect = 40,          // link id (or 0xFFFFFFFF) + binary property list {ServiceID, Options, Linger, UserID}
    kPppDisconnect = 41,       // link id
    kPppExtendedStatus = 42,   // link id -> binary property list {"PPP": {Status, LastCause, ...}}
    kPppHookEvent = 43,  // from pppd's ip-up and ip-down scripts: {Event, ServiceID, Interface, Local, Remote, DNS}
    kPppListLinks =
        44,  // -> binary property list: the running links [{Link, ServiceID, Owner, DeviceName, ClientData}]
    kPppKeepClientData = 45,  // link id + binary property list: kept with the link's record until it ends
};

inline constexpr uint32_t kPppAnyLink = 0xFFFFFFFFu;
inline constexpr std::size_t kPppHeaderSize = 20;
inline constexpr std::size_t kPppMaxData = 64 * 1024;  // larger messages are refused
inline constexpr std::size_t kPppMaxNameLength = 80;

struct PppMessageHeader {
    uint16_t flags = 0;
    uint16_t type = 0;
    uint32_t result = 0;
    uint32_t cookie = 0;
    uint32_t link = 0;
    uint32_t length = 0;
};
static_assert(sizeof(PppMessageHeader) == kPppHeaderSize);

// The link's status record: nine 32-bit words.
struct ppp_status {
    uint32_t status = 0;
    uint32_t timeElapsed = 0;
    uint32_t timeRemaining = 0;
    uint32_t inBytes = 0;
    uint32_t inPackets = 0;
    uint32_t inErrors = 0;
    uint32_t outBytes = 0;
    uint32_t outPackets = 0;
    uint32_t outErrors = 0;
};
static_assert(sizeof(ppp_status) == 36);

// PPP phases, the controller's status word.
enum PppPhase : uint32_t {
    // clang-format off
    PPP_IDLE = 0, PPP_INITIALIZE = 1, PPP_CONNECTLINK = 2, PPP_STATERESERVED = 3, PPP_ESTABLISH = 4,
    PPP_AUTHENTICATE = 5, PPP_CALLBACK = 6, PPP_NETWORK = 7, PPP_RUNNING = 8, PPP_TERMINATE = 9,
    PPP_DISCONNECTLINK = 10, PPP_HOLDOFF = 11, PPP_ONHOLD = 12, PPP_WAITONBUSY = 13,
    // clang-format on
};

std::string encodePppMessage(const PppMessageHeader& header, const std::string& data);
PppMessageHeader decodePppHeader(const char* bytes);  // kPppHeaderSize bytes

// No exchange with the controller, connecting included, waits longer than this.
inline constexpr double kPppExchangeSeconds = 5;

// One request and its reply on a connected controller socket, within kPppExchangeSeconds;
// nullopt when the exchange fails, and then `failure` says at which end.
struct PppReply {
    PppMessageHeader header;
    std::string data;
};
enum class PppExchangeFailure { None, Write, Read, TimedOut };
std::optional<PppReply> pppExchange(int fd, const PppMessageHeader& request, const std::string& data,
                                    PppExchangeFailure* failure = nullptr);

std::string pppControllerPath();  // <root>/run/pppconfd ("/var/run/pppconfd")
int connectToPppController();     // connected socket or -1
// Puts a fresh controller connection under the descriptor number fd, which others may share;
// when the controller cannot be reached, fd is shut down so that its next use fails at once.
bool reconnectPppController(int fd);

}  // namespace sc
