#pragma once
// Whether a host can be reached over the machine's current routes, and a watch that reports
// when that changes (route, address and link events of the kernel), on the calling thread's
// run loop. It stands where the platform has its network reachability targets.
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

    uint32_t getFlags() const;
    bool setCallback(Callback callback);
    bool scheduleWithRunLoop(fnd::RunLoop& loop);
    void unscheduleFromRunLoop();

    // The host asked about when a caller names none: a public web server, or the setting
    // SKL_REACHABILITY_HOST.
    static std::string defaultHost();

  private:
    explicit VTNetReachability(std::string host) : host_(std::move(host)) {}
    std::optional<in_addr> resolve() const;
    void onKernelEvent();

    std::string host_;
    std::optional<in_addr> address_;  // set for an address target
    Callback callback_;
    fnd::RunLoop* loop_ = nullptr;
    fnd::RunLoop::SourceId source_ = 0;
    int netlink_ = -1;
    uint32_t lastFlags_ = 0;
};
