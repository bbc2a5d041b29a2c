#pragma once
// How long the clients of a local service may take: a request must arrive whole within a
// deadline from its first byte, a client without a request in progress goes after an idle
// time-out, and when the service is full the client idle longest makes room.
#include "RunLoop.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>

namespace fnd {

struct ClientLimits {
    std::size_t maxClients = 256;  // SKL_MAX_CLIENTS
    double idleSeconds = 60;       // SKL_CLIENT_IDLE_SECONDS
    double requestSeconds = 2;
    static ClientLimits fromEnvironment();
};

class ClientWatch {
  public:
    // `expire` is called on the loop for each client whose time is up; it must remove the client.
    ClientWatch(RunLoop& loop, ClientLimits limits, std::function<void(int fd)> expire);
    ~ClientWatch();
    ClientWatch(const ClientWatch&) = delete;
    ClientWatch& operator=(const ClientWatch&) = delete;

    const ClientLimits& limits() const { return limits_; }
    bool full() const { return clients_.size() >= limits_.maxClients; }
    // The client to close so that a new one fits: the one idle longest (none when all are busy
    // or exempt), among those `among` accepts when it is given.
    std::optional<int> longestIdle(const std::function<bool(int fd)>& among = {}) const;

    void add(int fd);  // idle from now
    void remove(int fd);
    // After a read: a request is in progress (its deadline runs from the first such call), or
    // none is and the client is idle from now.
    void activity(int fd, bool requestInProgress);
    // A client that waits for news from the service (a status report) has no idle time-out.
    void setExempt(int fd, bool exempt);

  private:
    using Clock = std::chrono::steady_clock;
    struct Times {
        Clock::time_point since;  // of the request in progress, else of the last activity
        bool inRequest = false;
        bool exempt = false;
    };
    std::optional<Clock::time_point> dueOf(const Times& times) const;
    void arm(Clock::time_point due);
    void expireDue();

    RunLoop& loop_;
    ClientLimits limits_;
    std::function<void(int)> expire_;
    Clock::duration idleTime_;
    Clock::duration requestTime_;
    std::map<int, Times> clients_;
    RunLoop::SourceId timer_ = 0;
    Clock::time_point armedFor_;
};

}  // namespace fnd
