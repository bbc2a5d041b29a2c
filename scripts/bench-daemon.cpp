// The load tool of scripts/bench-daemon.sh: a bare echo service on a local socket, clients that
// time request round trips, and idle clients that only hold their connections.
//   bench-daemon echo <socket>                       replies 20 bytes to every 20-byte request
//   bench-daemon time <socket> new|kept <requests>   median and 99th percentile round trip, microseconds,
//                                                    and how many requests went unanswered
//   bench-daemon idle <socket> <connections>         holds them until standard input ends
//   bench-daemon churn <socket> <held>               connects as fast as it can, closing the oldest while
//                                                    more than <held> are open, until standard input ends;
//                                                    then prints the connections made per second
//   bench-daemon stored <socket> <requests> <device> <before>
//                                                    a stored-statistics request on one connection: median
//                                                    and 99th percentile, then the reply's code, bytes in and out
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

sockaddr_un addressOf(const char* path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    return address;
}

// A connected socket, or -1 when the connect fails.
int tryConnect(const char* path) {
    const sockaddr_un address = addressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int connectTo(const char* path) {
    const int fd = tryConnect(path);
    if (fd < 0) {
        std::perror(path);
        std::exit(1);
    }
    return fd;
}

bool readAll(int fd, char* buffer, size_t length) {
    while (length > 0) {
        const ssize_t n = ::read(fd, buffer, length);
        if (n <= 0) return false;
        buffer += n;
        length -= size_t(n);
    }
    return true;
}

// A single-threaded service as the daemon is one: poll over every client, one reply per request.
int echo(const char* path) {
    ::unlink(path);
    const sockaddr_un address = addressOf(path);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 128) != 0) {
        std::perror(path);
        return 1;
    }
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (;;) {
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        for (size_t i = fds.size(); i-- > 1;) {
            if (!fds[i].revents) continue;
            char request[20];
            if (!readAll(fds[i].fd, request, sizeof request)) {
                ::close(fds[i].fd);
                fds.erase(fds.begin() + long(i));
                continue;
            }
            char reply[20] = {};
            reply[2] = 4;
            if (::send(fds[i].fd, reply, sizeof reply, MSG_NOSIGNAL) != sizeof reply) {
            }
        }
        if (fds[0].revents)
            if (const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); client >= 0)
                fds.push_back({client, POLLIN, 0});
    }
}

// Times `requests` round trips of one request: the median and the 99th percentile in
// microseconds of those answered, and how many went unanswered (a connection reset or refused);
// the last reply (header and payload).
int timeRequests(const char* path, bool fresh, int requests, const std::string& request, std::string* lastReply) {
    std::vector<double> micros;
    micros.reserve(size_t(requests));
    int unanswered = 0;
    int kept = fresh ? -1 : connectTo(path);
    for (int i = 0; i < requests; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const int fd = fresh ? tryConnect(path) : kept;
        // A request the service never reads counts as unanswered after 2 s.
        const timeval patience{2, 0};
        if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        char header[20];
        uint32_t payload = 0;
        bool answered = fd >= 0 &&
                        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size()) &&
                        readAll(fd, header, sizeof header);
        if (answered) std::memcpy(&payload, header + 16, 4);
        std::string reply(header, sizeof header);
        reply.resize(sizeof header + payload);
        answered = answered && (payload == 0 || readAll(fd, reply.data() + sizeof header, payload));
        if (fresh && fd >= 0) ::close(fd);
        if (!answered) {
            if (!fresh) {
                std::fprintf(stderr, "request %d not answered\n", i);
                return 1;
            }
            ++unanswered;
            continue;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (lastReply) *lastReply = reply;
    }
    if (kept >= 0) ::close(kept);
    std::sort(micros.begin(), micros.end());
    if (micros.empty())
        std::printf("- - %d", unanswered);
    else
        std::printf("%.1f %.1f %d", micros[micros.size() / 2], micros[micros.size() * 99 / 100], unanswered);
    return 0;
}

int timeRoundTrips(const char* path, bool fresh, int requests) {
    // An is-connected request that names nothing: answered by the daemon alone, without a log line.
    std::string request(20, '\0');
    request[0] = 1;
    request[2] = 7;
    const int result = timeRequests(path, fresh, requests, request, nullptr);
    std::printf("\n");
    return result;
}

void appendRecord(std::string& payload, uint32_t id, const std::string& data, uint32_t number) {
    const uint32_t head[4] = {id, uint32_t(data.size()), number, uint32_t(data.size() + 20)};
    payload.append(reinterpret_cast<const char*>(head), sizeof head);
    payload += data;
    payload.append(4, '\0');
}

// A stored-statistics request for a device's slices before a date: the times, then the bytes in
// and out of the row the daemon folded.
int timeStoredRequests(const char* path, int requests, const std::string& device, uint32_t before) {
    std::string payload;
    appendRecord(payload, 2, device, 0);
    appendRecord(payload, 20, {}, before);
    std::string request(20, '\0');
    request[0] = 1;
    request[2] = 6;
    const uint32_t length = uint32_t(payload.size());
    std::memcpy(request.data() + 16, &length, 4);
    request += payload;
    std::string reply;
    if (timeRequests(path, false, requests, request, &reply) != 0) return 1;
    uint32_t code = 0;
    std::memcpy(&code, reply.data() + 4, 4);
    uint64_t in = 0, out = 0;
    if (code == 0 && reply.size() >= 20 + 16 + 36) {
        std::memcpy(&in, reply.data() + 36 + 20, 8);
        std::memcpy(&out, reply.data() + 36 + 28, 8);
    }
    std::printf(" %u %llu %llu\n", code, static_cast<unsigned long long>(in), static_cast<unsigned long long>(out));
    return 0;
}

int holdIdle(const char* path, int connections) {
    std::vector<int> held;
    for (int i = 0; i < connections; ++i) held.push_back(connectTo(path));
    std::printf("holding %d\n", connections);
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    for (int fd : held) ::close(fd);
    return 0;
}

int churn(const char* path, int held) {
    // The newest `held` connections stay open in a ring; each new one replaces the oldest.
    std::vector<int> ring(size_t(std::max(held, 1)), -1);
    long made = 0;
    const auto start = std::chrono::steady_clock::now();
    for (pollfd input{STDIN_FILENO, POLLIN, 0}; ::poll(&input, 1, 0) == 0;)
        for (int i = 0; i < 100; ++i) {
            int& slot = ring[size_t(made) % ring.size()];
            if (slot >= 0) ::close(slot);
            slot = tryConnect(path);
            made += slot >= 0;
        }
    for (int fd : ring)
        if (fd >= 0) ::close(fd);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.0f\n", double(made) / seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "echo") return echo(argv[2]);
    if (mode == "time" && argc == 5) return timeRoundTrips(argv[2], std::string(argv[3]) == "new", std::atoi(argv[4]));
    if (mode == "idle" && argc == 4) return holdIdle(argv[2], std::atoi(argv[3]));
    if (mode == "churn" && argc == 4) return churn(argv[2], std::atoi(argv[3]));
    if (mode == "stored" && argc == 6)
        return timeStoredRequests(argv[2], std::atoi(argv[3]), argv[4], uint32_t(std::strtoul(argv[5], nullptr, 10)));
    std::fprintf(stderr,
                 "usage: %s echo <socket> | time <socket> new|kept <requests> | idle <socket> <connections> | churn "
                 "<socket> <held>\n",
                 argv[0]);
    return 2;
}
