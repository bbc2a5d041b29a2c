#pragma once
// The run loop of one thread: timers and file-descriptor sources served by epoll(7), every ready
// source in one turn.
// Callbacks run on the loop's thread; stop() may be called from any thread or a signal handler.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fnd {

class RunLoop {
  public:
    using Callback = std::function<void()>;
    using SourceId = uint64_t;
    enum class RunResult { Finished = 1, Stopped = 2, TimedOut = 3, HandledSource = 4 };

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    static RunLoop& current();  // the calling thread's loop, made on first use

    // A timer first fires after firstDelay seconds, then every interval seconds (0: once).
    SourceId addTimer(double firstDelay, double interval, Callback callback);
    // The callback runs whenever fd is readable (or hung up) until the source is removed.
    SourceId addFdSource(int fd, Callback callback);
    void remove(SourceId id);  // safe from inside any callback, also the source's own
    bool contains(SourceId id) const;

    // Runs for at most `seconds`; with returnAfterSourceHandled it returns after the first callback.
    // Finished means the loop has no sources left.
    RunResult runInMode(double seconds, bool returnAfterSourceHandled);
    void run();   // until stop(), or until no source is left
    void stop();  // async-signal-safe

    // For another event loop that serves this one (RunLoopOnQt.h): the descriptors to watch (one,
    // readable whenever a source is ready), the
    // wait until the next timer, one turn that runs what is due or ready without waiting, and a
    // callback told whenever a source is added or removed.
    std::vector<int> descriptors() const;
    std::optional<double> secondsToNextTimer() const;
    void dispatchReady();
    void setSourcesChanged(Callback callback);

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Absolute time: seconds since 2001-01-01 00:00:00 UTC.
double absoluteTimeGetCurrent();

}  // namespace fnd
