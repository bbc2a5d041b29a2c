#pragma once
// Whether a host can be reached over the machine's current routes, and a watch that reports
// the state once it is known and then whenever it changes (route, address and link events of the
// kernel), on the calling thread's run loop. It stands where the platform has its network
// reachability targets.
#include "RunLoop.h"

#include <netinet/in.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class VTNetReachability {
  public:
    enum Flags : uint32_t { kReachable = 1u << 1 };
    using Callback = std::function<void(uint32_t flags)>;

    // A text that reads as an IPv4 address is an address target, any other a name target.
    static std::unique_ptr<VTNetReachability> create(const std::string& host);
    ~VTNetReachability();
    VTNetReachability(const VTNetReachability&) = delete;
    VTNetReachability& operator=(const VTNetReachability&) = delete;

    uint32_t getFlags() const;  // waits for the name lookup
    bool setCallback(Callback callback);
    bool scheduleWithRunLoop(fnd::RunLoop& loop);
    void unscheduleFromRunLoop();

    // The host asked about when a caller names none: a public web server, or the setting
    // SKL_REACHABILITY_HOST.
    static std::string defaultHost();

  private:
    struct Answers;

    explicit VTNetReachability(std::string host) : host_(std::move(host)) {}
    static uint32_t flagsOf(const std::string& host, std::optional<in_addr> address);
    void onKernelEvent();
    void evaluate();
    void onAnswer();
    void report(uint32_t flags);

    std::string host_;
    std::optional<in_addr> address_;  // set for an address target
    Callback callback_;
    fnd::RunLoop* loop_ = nullptr;
    fnd::RunLoop::SourceId source_ = 0;
    fnd::RunLoop::SourceId answerSource_ = 0;
    int netlink_ = -1;
    std::shared_ptr<Answers> answers_;
    bool inFlight_ = false;  // a lookup thread is at work
    bool again_ = false;     // the kernel told of a change while it was
    bool reported_ = false;
    uint32_t lastFlags_ = 0;
};
