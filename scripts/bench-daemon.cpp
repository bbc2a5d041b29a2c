// The load tool of scripts/bench-daemon.sh: a bare echo service on a local socket, clients that
// time request round trips, idle clients that only hold their connections, and the daemon's
// statistics statement run directly through SQLite.
//   bench-daemon echo <socket> [thread]              replies 20 bytes to every 20-byte request (epoll); with
//                                                    "thread", beside one thread that only waits, as the
//                                                    daemon's loop runs beside its crash reporter's thread
//   bench-daemon time <socket> new|kept <requests>   median and 99th percentile round trip, microseconds,
//                                                    and how many requests went unanswered
//   bench-daemon idle <socket> <connections>         holds them until standard input ends
//   bench-daemon hold <socket> <connections> <bytes> holds them, each with a request of <bytes> payload
//                                                    announced and all but 16 bytes sent, until standard input ends
//   bench-daemon churn <socket> <held>               connects as fast as it can, closing the oldest while
//                                                    more than <held> are open, until standard input ends;
//                                                    then prints the connections made per second
//   bench-daemon stored <socket> <requests> <user> <uid> <device> <from> <to>
//                                                    a stored-statistics request for a user's slices of a
//                                                    device in an interval on one connection: median and 99th
//                                                    percentile, then the reply's code, bytes in and out
//   bench-daemon sql <database> <requests> <device> <from> <to>
//                                                    the daemon's statement and fold for the same request
//                                                    through the same SQLite library, the file opened for
//                                                    each: median and 99th percentile, then the bytes in
//                                                    and out
#include <poll.h>
#include <sqlite3.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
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

// A service whose requests are served by one thread on epoll, as the daemon's are: one reply per request.
int echo(const char* path, bool beside) {
    // A second thread makes the C library and the kernel take their multi-threaded paths for
    // every call of the loop.
    if (beside) std::thread([] { ::pause(); }).detach();
    ::unlink(path);
    const sockaddr_un address = addressOf(path);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 128) != 0) {
        std::perror(path);
        return 1;
    }
    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{EPOLLIN, {}};
    event.data.fd = listener;
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, listener, &event);
    for (;;) {
        epoll_event ready[256];
        const int count = ::epoll_wait(epoll, ready, 256, -1);
        for (int i = 0; i < count; ++i) {
            const int fd = ready[i].data.fd;
            if (fd == listener) {
                // As a service of this protocol must: a client that stalls cannot block the loop,
                // and its credentials are taken as it is accepted.
                if (const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                    client >= 0) {
                    ucred peer{};
                    socklen_t length = sizeof peer;
                    ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length);
                    epoll_event added{EPOLLIN, {}};
                    added.data.fd = client;
                    ::epoll_ctl(epoll, EPOLL_CTL_ADD, client, &added);
                }
                continue;
            }
            // The clients send each request in one piece, which a local stream socket delivers whole.
            char request[20];
            const ssize_t n = ::read(fd, request, sizeof request);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n != sizeof request) {
                ::close(fd);
                continue;
            }
            char reply[20] = {};
            reply[2] = 4;
            if (::send(fd, reply, sizeof reply, MSG_NOSIGNAL) != sizeof reply) {
            }
        }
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

// A stored-statistics request for a user's slices of a device in an interval: the times, then the
// bytes in and out of the row the daemon folded.
int timeStoredRequests(const char* path, int requests, const std::string& user, uint32_t uid, const std::string& device,
                       uint32_t from, uint32_t to) {
    std::string payload;
    appendRecord(payload, 2, device, 0);
    appendRecord(payload, 17, user, 0);
    appendRecord(payload, 18, {}, uid);
    appendRecord(payload, 19, {}, from);
    appendRecord(payload, 20, {}, to);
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

// The daemon's statistics statement with the binds of such a request, and its fold of the rows.
int timeStatement(const char* database, int requests, const char* device, uint32_t from, uint32_t to) {
    const char* const statement =
        "SELECT * FROM sessiontable WHERE DEVICENAME LIKE ? AND SESSIONID LIKE ? AND STARTTIME >= ? AND STARTTIME < ? "
        "AND ADDITIONALINFO LIKE ? ORDER BY STARTTIME, SESSNAPNUM;";
    std::vector<double> micros;
    uint64_t in = 0, out = 0;
    for (int i = 0; i < requests; ++i) {
        // The file opened for each request, as the daemon opens it.
        const auto start = std::chrono::steady_clock::now();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(database, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", database, sqlite3_errmsg(db));
            return 1;
        }
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, statement, -1, &select, nullptr);
        sqlite3_bind_text(select, 1, device, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(select, 2, "%", -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(select, 3, double(from));
        sqlite3_bind_double(select, 4, double(to));
        sqlite3_bind_text(select, 5, "%", -1, SQLITE_TRANSIENT);
        double duration = 0, averageIn = 0, averageOut = 0, peakIn = 0, peakOut = 0;
        std::string first;
        in = out = 0;
        for (int rows = 0; sqlite3_step(select) == SQLITE_ROW; ++rows) {
            duration += sqlite3_column_double(select, 2) - sqlite3_column_double(select, 1);
            averageIn += sqlite3_column_double(select, 10);
            averageOut += sqlite3_column_double(select, 11);
            in += uint64_t(sqlite3_column_int64(select, 4));
            out += uint64_t(sqlite3_column_int64(select, 5));
            peakIn = std::max(peakIn, sqlite3_column_double(select, 8));
            peakOut = std::max(peakOut, sqlite3_column_double(select, 9));
            if (rows == 0)
                for (int column : {12, 13, 14, 15, 16, 18})
                    first +=
                        reinterpret_cast<const char*>(sqlite3_column_text(select, column) ?: (const unsigned char*)"");
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // Kept, as the daemon keeps them in its row.
        [[maybe_unused]] static volatile double row;
        row = duration + averageIn + averageOut + peakIn + peakOut + double(first.size());
    }
    std::sort(micros.begin(), micros.end());
    std::printf("%.1f %.1f %llu %llu\n", micros[micros.size() / 2], micros[micros.size() * 99 / 100],
                static_cast<unsigned long long>(in), static_cast<unsigned long long>(out));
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

int holdRequests(const char* path, int connections, uint32_t bytes) {
    std::string request(20, '\0');
    request[0] = 1;
    request[2] = 7;
    std::memcpy(request.data() + 16, &bytes, 4);
    request += std::string(bytes > 16 ? bytes - 16 : 0, 'x');
    std::vector<int> held;
    for (int i = 0; i < connections; ++i) {
        const int fd = connectTo(path);
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) break;
        held.push_back(fd);
    }
    std::printf("holding %zu\n", held.size());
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
    if (mode == "echo" && argc <= 4) return echo(argv[2], argc == 4 && std::string(argv[3]) == "thread");
    if (mode == "time" && argc == 5) return timeRoundTrips(argv[2], std::string(argv[3]) == "new", std::atoi(argv[4]));
    if (mode == "idle" && argc == 4) return holdIdle(argv[2], std::atoi(argv[3]));
    if (mode == "churn" && argc == 4) return churn(argv[2], std::atoi(argv[3]));
    if (mode == "hold" && argc == 5) return holdRequests(argv[2], std::atoi(argv[3]), uint32_t(std::atoi(argv[4])));
    const auto number = [&](int i) { return uint32_t(std::strtoul(argv[i], nullptr, 10)); };
    if (mode == "stored" && argc == 9)
        return timeStoredRequests(argv[2], std::atoi(argv[3]), argv[4], number(5), argv[6], number(7), number(8));
    if (mode == "sql" && argc == 7) return timeStatement(argv[2], std::atoi(argv[3]), argv[4], number(5), number(6));
    std::fprintf(
        stderr,
        "usage: %s echo <socket> [thread] | time <socket> new|kept <requests> | idle <socket> <connections> | hold "
        "<socket> <connections> <bytes> | churn <socket> <held> | stored <socket> <requests> <user> <uid> "
        "<device> <from> <to> | sql <database> <requests> <device> <from> <to>\n",
        argv[0]);
    return 2;
}
