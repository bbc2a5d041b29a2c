/*
 * Notes for each client descriptor when its request or idle spell began, and expires those that
 * take too long with one run loop timer for all. add, activity and setExempt work out the client's
 * due time and arm the timer for it. The timer runs expireDue, which hands overdue clients to
 * expire_ and arms for the earliest time left. A wake-up may find nothing due, because the client
 * was removed or active since; it then only arms again if needed.
 */
#include "ClientWatch.h"

#include "StandardFolders.h"

#include <cstdlib>
#include <vector>

namespace fnd {

namespace {

// The whole text must be a positive number: "30" gives 30, while "30s", "0", "-1" and an empty
// text give the fallback.
double positiveSetting(const char* name, double fallback) {
    const std::string text = environmentSetting(name, "");
    char* end = nullptr;
    const double value = text.empty() ? 0 : std::strtod(text.c_str(), &end);
    return value > 0 && end && *end == '\0' ? value : fallback;
}

std::chrono::steady_clock::duration durationOf(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

ClientLimits ClientLimits::fromEnvironment() {
    ClientLimits limits;
    limits.maxClients = std::size_t(positiveSetting("SKL_MAX_CLIENTS", double(limits.maxClients)));
    limits.idleSeconds = positiveSetting("SKL_CLIENT_IDLE_SECONDS", limits.idleSeconds);
    return limits;
}

ClientWatch::ClientWatch(RunLoop& loop, ClientLimits limits, std::function<void(int fd)> expire)
    : loop_(loop),
      limits_(limits),
      expire_(std::move(expire)),
      idleTime_(durationOf(limits.idleSeconds)),
      requestTime_(durationOf(limits.requestSeconds)) {}

ClientWatch::~ClientWatch() {
    if (timer_) loop_.remove(timer_);
}

// A request in progress has its deadline even for an exempt client; nullopt means that time alone
// never expires this one.
std::optional<ClientWatch::Clock::time_point> ClientWatch::dueOf(const Times& times) const {
    if (times.inRequest) return times.since + requestTime_;
    if (times.exempt) return std::nullopt;
    return times.since + idleTime_;
}

void ClientWatch::arm(Clock::time_point due) {
    if (timer_ && armedFor_ <= due) return;  // an earlier wake-up looks again anyway
    // One timer serves all clients. Armed for second 60, it is replaced when a request falls due
    // at second 12, but kept for one due at second 70.
    if (timer_) loop_.remove(timer_);
    const double delay = std::chrono::duration<double>(due - Clock::now()).count();
    timer_ = loop_.addTimer(delay, 0, [this] { expireDue(); });
    armedFor_ = due;
}

std::optional<int> ClientWatch::longestIdle(const std::function<bool(int fd)>& among) const {
    std::optional<int> oldest;
    Clock::time_point since{};
    for (const auto& [fd, times] : clients_) {
        // `among` is asked last, so only about idle clients older than the best so far. On equal
        // times the lower descriptor wins, as the map is ordered.
        if (times.inRequest || times.exempt || (oldest && times.since >= since) || (among && !among(fd))) continue;
        oldest = fd;
        since = times.since;
    }
    return oldest;
}

void ClientWatch::add(int fd) {
    Times& times = clients_[fd];
    // Overwrites any old entry, so a reused descriptor number inherits no exemption or request.
    // That also makes sure dueOf has a value for the next line.
    times = Times{Clock::now()};
    arm(*dueOf(times));
}

void ClientWatch::remove(int fd) { clients_.erase(fd); }

void ClientWatch::activity(int fd, bool requestInProgress) {
    auto it = clients_.find(fd);
    if (it == clients_.end()) return;
    Times& times = it->second;
    if (requestInProgress && times.inRequest) return;  // the deadline counts from the first byte
    times.inRequest = requestInProgress;
    times.since = Clock::now();
    if (auto due = dueOf(times)) arm(*due);
}

void ClientWatch::setExempt(int fd, bool exempt) {
    auto it = clients_.find(fd);
    if (it == clients_.end()) return;
    Times& times = it->second;
    if (times.exempt == exempt) return;
    // During a request `since` is the start of its deadline and must not move.
    if (!exempt && !times.inRequest) times.since = Clock::now();  // idle from now on
    times.exempt = exempt;
    if (auto due = dueOf(times)) arm(*due);
}

void ClientWatch::expireDue() {
    // The one-shot timer has fired. With its id cleared, arm sets a new one instead of relying on
    // armedFor_.
    timer_ = 0;
    const auto now = Clock::now();
    std::vector<int> expired;
    for (const auto& [fd, times] : clients_)
        if (auto due = dueOf(times); due && *due <= now) expired.push_back(fd);
    // Expired clients were collected first because expire_ may change clients_ through remove.
    // Erasing before the call makes such a remove harmless.
    for (int fd : expired) {
        clients_.erase(fd);
        expire_(fd);
    }
    std::optional<Clock::time_point> next;
    for (const auto& [fd, times] : clients_)
        if (auto due = dueOf(times); due && (!next || *due < *next)) next = due;
    if (next) arm(*next);
}

}  // namespace fnd
