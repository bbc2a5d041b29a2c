#include "RunLoop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <iterator>
#include <map>
#include <unordered_map>
#include <vector>

namespace fnd {

namespace {
using Clock = std::chrono::steady_clock;

Clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, seconds)));
}
}  // namespace

struct RunLoop::Impl {
    struct Timer {
        Clock::time_point due;
        Clock::duration interval;
        Callback callback;
    };
    struct FdSource {
        int fd;
        Callback callback;
    };
    std::map<SourceId, Timer> timers;
    std::unordered_map<SourceId, FdSource> fds;
    // The sources of each watched descriptor, in the order they were added.
    std::unordered_map<int, std::vector<SourceId>> byFd;
    SourceId nextId = 1;
    int wakeFd = -1;
    // The kernel's interest list: one wait costs the same with ten descriptors or ten thousand.
    int epollFd = -1;
    // The wait's end, when the next timer is due or the run's time is up, is this timer's expiry,
    // set only when that moment changes: a wait with a time-out of its own arms and cancels a
    // kernel timer on every turn.
    int wakeAtFd = -1;
    std::optional<Clock::time_point> wakeAt;
    std::atomic<bool> stopRequested{false};  // set by stop() from other threads and signal handlers

    Callback sourcesChanged;

    void changed() const {
        if (sourcesChanged) sourcesChanged();
    }

    void watch(int fd) const {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event);
    }

    // False when the timer cannot be set: the wait then ends by a time-out of its own.
    bool setWakeAt(Clock::time_point due) {
        if (wakeAt == due) return true;
        const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
        itimerspec expiry{};
        expiry.it_value.tv_sec = time_t(since / 1000000000);
        expiry.it_value.tv_nsec = long(since % 1000000000);
        if (wakeAtFd < 0 || ::timerfd_settime(wakeAtFd, TFD_TIMER_ABSTIME, &expiry, nullptr) != 0) return false;
        wakeAt = due;
        return true;
    }

    // Waits up to timeoutMs (-1: until the wake-up timer) for descriptors and runs the callbacks
    // of every ready one; true when one ran. *failed tells that the wait itself failed.
    bool dispatchDescriptors(int timeoutMs, bool onlyOne, bool* failed) {
        epoll_event events[256];
        const int ready = ::epoll_wait(epollFd, events, int(std::size(events)), timeoutMs);
        *failed = ready < 0 && errno != EINTR;
        if (ready <= 0) return false;
        bool handled = false;
        for (int i = 0; i < ready; ++i) {
            const int fd = events[i].data.fd;
            if (fd == wakeFd || fd == wakeAtFd) {
                uint64_t count;
                while (::read(fd, &count, sizeof count) > 0) {
                }
                continue;
            }
            // Looked up again after each callback: one may remove sources (of this descriptor
            // too), and those removed do not run.
            for (std::size_t k = 0;; ++k) {
                const auto watched = byFd.find(fd);
                if (watched == byFd.end() || k >= watched->second.size()) break;
                Callback callback = fds.at(watched->second[k]).callback;
                callback();
                handled = true;
                if (onlyOne || stopRequested) return handled;
            }
        }
        return handled;
    }

    // After a call that returned for a timer, the next one looks at the descriptors first: timers
    // whose callbacks outlast their intervals would otherwise never let a descriptor be served.
    bool descriptorsFirst = false;

    // The earliest timer's moment, known until a timer is added, removed or run: a turn without
    // a timer due then looks at none of them.
    bool earliestKnown = false;
    std::optional<Clock::time_point> earliest;

    // Runs every timer due at `now` once, earliest first; true when one ran. When it returns
    // having run all of them, *next is the moment of the earliest timer left, if any.
    bool fireDueTimers(Clock::time_point now, bool onlyOne, std::optional<Clock::time_point>* next) {
        if (earliestKnown && !(earliest && *earliest <= now)) {
            *next = earliest;
            return false;
        }
        bool fired = false;
        for (;;) {
            auto due = std::min_element(timers.begin(), timers.end(),
                                        [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
            if (due == timers.end() || due->second.due > now) {
                *next = due == timers.end() ? std::nullopt : std::optional(due->second.due);
                earliest = *next;
                earliestKnown = true;
                return fired;
            }
            earliestKnown = false;
            Callback callback = due->second.callback;  // the callback may remove its own timer
            if (due->second.interval.count() > 0)
                due->second.due = Clock::now() + due->second.interval;
            else
                timers.erase(due);
            callback();
            fired = true;
            if (onlyOne || stopRequested) return fired;
        }
    }
};

RunLoop::RunLoop() : d_(std::make_unique<Impl>()) {
    d_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    d_->wakeAtFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    d_->epollFd = epoll_create1(EPOLL_CLOEXEC);
    d_->watch(d_->wakeFd);
    d_->watch(d_->wakeAtFd);
}

RunLoop::~RunLoop() {
    if (d_->epollFd >= 0) ::close(d_->epollFd);
    if (d_->wakeAtFd >= 0) ::close(d_->wakeAtFd);
    if (d_->wakeFd >= 0) ::close(d_->wakeFd);
}

RunLoop& RunLoop::current() {
    thread_local RunLoop loop;
    return loop;
}

RunLoop::SourceId RunLoop::addTimer(double firstDelay, double interval, Callback callback) {
    SourceId id = d_->nextId++;
    d_->timers[id] = Impl::Timer{Clock::now() + toDuration(firstDelay), toDuration(interval), std::move(callback)};
    d_->earliestKnown = false;
    d_->changed();
    return id;
}

RunLoop::SourceId RunLoop::addFdSource(int fd, Callback callback) {
    SourceId id = d_->nextId++;
    d_->fds[id] = Impl::FdSource{fd, std::move(callback)};
    // Also a descriptor that has sources: the one they watch may have been closed meanwhile and
    // its number given to this one.
    d_->watch(fd);
    d_->byFd[fd].push_back(id);
    d_->changed();
    return id;
}

void RunLoop::remove(SourceId id) {
    if (d_->timers.erase(id)) {
        d_->earliestKnown = false;
        return d_->changed();
    }
    auto it = d_->fds.find(id);
    if (it == d_->fds.end()) return;
    const int fd = it->second.fd;
    d_->fds.erase(it);
    std::vector<SourceId>& sources = d_->byFd[fd];
    std::erase(sources, id);
    if (sources.empty()) {
        d_->byFd.erase(fd);
        // The descriptor may be closed already; the kernel then dropped it by itself.
        ::epoll_ctl(d_->epollFd, EPOLL_CTL_DEL, fd, nullptr);
    }
    d_->changed();
}

bool RunLoop::contains(SourceId id) const { return d_->timers.count(id) || d_->fds.count(id); }

RunLoop::RunResult RunLoop::runInMode(double seconds, bool returnAfterSourceHandled) {
    const auto end = Clock::now() + toDuration(seconds);
    d_->stopRequested = false;
    bool pollFirst = returnAfterSourceHandled && d_->descriptorsFirst;
    d_->descriptorsFirst = false;
    for (;;) {
        // One look at the clock a turn, and another only after timers ran.
        auto now = Clock::now();
        std::optional<Clock::time_point> nextTimer;
        if (!pollFirst) {
            const bool fired = d_->fireDueTimers(now, returnAfterSourceHandled, &nextTimer);
            if (fired && returnAfterSourceHandled) {
                d_->descriptorsFirst = true;
                return RunResult::HandledSource;
            }
            if (fired) now = Clock::now();
        }
        if (d_->stopRequested) return RunResult::Stopped;
        // Also when a timer has just removed the last source: nothing could end the wait then.
        if (d_->timers.empty() && d_->fds.empty()) return RunResult::Finished;

        if (now >= end && !pollFirst) return RunResult::TimedOut;
        // A turn that looks at the descriptors first does not wait.
        const auto wakeAt = nextTimer ? std::min(end, *nextTimer) : end;
        int timeoutMs = 0;
        if (!pollFirst && wakeAt > now)
            timeoutMs = d_->setWakeAt(wakeAt)
                            ? -1
                            : int(std::ceil(std::chrono::duration<double, std::milli>(wakeAt - now).count()));
        pollFirst = false;

        bool failed = false;
        const bool handled = d_->dispatchDescriptors(timeoutMs, returnAfterSourceHandled, &failed);
        if (failed) return RunResult::Stopped;
        if (handled && returnAfterSourceHandled) return RunResult::HandledSource;
        if (d_->stopRequested) return RunResult::Stopped;
    }
}

std::vector<int> RunLoop::descriptors() const { return {d_->epollFd}; }

std::optional<double> RunLoop::secondsToNextTimer() const {
    if (d_->timers.empty()) return std::nullopt;
    auto due = Clock::time_point::max();
    for (const auto& [id, timer] : d_->timers) due = std::min(due, timer.due);
    return std::max(0.0, std::chrono::duration<double>(due - Clock::now()).count());
}

void RunLoop::dispatchReady() {
    d_->stopRequested = false;
    std::optional<Clock::time_point> nextTimer;
    d_->fireDueTimers(Clock::now(), false, &nextTimer);
    bool failed = false;
    d_->dispatchDescriptors(0, false, &failed);
}

void RunLoop::setSourcesChanged(Callback callback) { d_->sourcesChanged = std::move(callback); }

void RunLoop::run() {
    for (;;) {
        RunResult result = runInMode(1e9, false);
        if (result != RunResult::TimedOut) return;
    }
}

void RunLoop::stop() {
    d_->stopRequested = true;
    uint64_t one = 1;
    if (d_->wakeFd >= 0) (void)!::write(d_->wakeFd, &one, sizeof one);
}

double absoluteTimeGetCurrent() {
    using namespace std::chrono;
    constexpr double kUnixTo2001 = 978307200.0;
    return duration<double>(system_clock::now().time_since_epoch()).count() - kUnixTo2001;
}

}  // namespace fnd
