#pragma once
// The session of one network interface that carries a service: its live row, the samples of
// its traffic, the limit test of the connection that owns it, and the slices it hands to its
// database links on every store.
#include "VTIfSessionAbstract.h"
#include "VTNetIfSessionData.h"
#include "VTNetMsg.h"

#include <memory>
#include <optional>
#include <string>

class VTIfStat;
class VTNetConnection;
class VTNetService;
struct VTNetRecoveryData;

// Bits of a limit restart: 1 the byte count, 2 the time.
enum VTSessionSnapshotParts : uint32_t {
    VTSessionSnapshotBytes = 1,
    VTSessionSnapshotTime = 2,
};

class VTIfSession : public VTIfSessionAbstract {
  public:
    explicit VTIfSession(VTNetService& service, std::unique_ptr<VTIfSessionAbstract> next = nullptr);
    VTIfSession(const VTIfSession&) = delete;
    VTIfSession& operator=(const VTIfSession&) = delete;
    ~VTIfSession() override;

    const char* getGUID() const { return sessionIdRef_.c_str(); }
    const std::string& getGUIDRef() const { return sessionIdRef_; }
    const std::string& getServiceGUID() const { return serviceId_; }
    VTNetIfSessionData getSessionData() const { return current_; }
    // The slice of what is not stored yet; nullopt before the first sample.
    std::optional<VTNetIfSessionData> getLastSessionData() const;
    static VTNetIfSessionData makeSnapshot(const VTNetIfSessionData& templateRow, const VTIfStat& statistics);

    // With storage, the slices go to the database of the connection's user. A connection taken
    // over after a restart hands its session on: the same id, limits and stored traffic.
    void setConnectionRef(VTNetConnection* connection, bool withStorage = true);
    // Gives the connection's limits and this session's state to the PPP controller to keep with
    // the link.
    void keepRecoveryData() const;
    void update();
    bool isValid(uint32_t bytesLimit, double timeLimit, double idleTime) const {
        return exceededLimit(bytesLimit, timeLimit, idleTime) == VTNetEndNone;
    }
    // The first limit exceeded in the order bytes, time, idle; each test runs and is logged.
    VTNetEndReason exceededLimit(uint32_t bytesLimit, double timeLimit, double idleTime) const;
    void takeSnapshot(uint32_t parts);
    // Seconds until the time limit is up (below 0 when it is).
    double secondsToTimeLimit(double timeLimit) const;
    // Judged on counters fetched now, which the session's own figures do not take in.
    bool pastByteLimit(uint32_t bytesLimit);
    // A limit ended the link: the limit timer leaves it to the checks.
    void setLimitReached() { limitReached_ = true; }
    bool limitReached() const { return limitReached_; }
    // One slice to the links. A slice that cannot be written is kept: the next store covers it too.
    void store();
    void store(const VTNetIfSessionData& row) override;
    void close();
    void open() {}

    // The clocks the session reads: monotonic seconds for its limits, absolute time for its rows.
    // Tests set clocks of their own.
    struct Clocks {
        double (*monotonic)();
        double (*absolute)();
    };
    static Clocks clocks;

    double idleSeconds() const { return idleSeconds_; }
    bool isIdle() const { return idle_; }

  private:
    void init(VTNetService& service);
    VTIfStat* sampleOfService() const;
    void logStatistics(const char* prefix, const VTIfStat& statistics, bool session) const;
    void resume(const VTNetRecoveryData& kept);
    // The first sample, or one with traffic: the link is idle from it on.
    void sawTraffic(const VTIfStat& sample);

    std::string sessionIdRef_;
    std::string serviceId_;
    VTNetIfSessionData current_;
    VTNetIfSessionData limitSnapshot_;
    std::unique_ptr<VTIfStat> sessionStatistics_;
    std::unique_ptr<VTIfStat> storeStatistics_;
    double idleSeconds_ = 0;
    bool idle_ = false;
    VTNetConnection* connection_ = nullptr;
    uint32_t storeCount_ = 0;
    // Where the last stored slice ended: time and the interface's counters.
    double storedUntil_ = 0;
    uint64_t storedBytesIn_ = 0;
    uint64_t storedBytesOut_ = 0;
    // A resumed session's first slice starts where the crashed daemon's last one ended.
    bool resumeStore_ = false;
    // The time limit counts on the monotonic clock from here.
    double limitStartClock_ = 0;
    // The last traffic seen (absolute time, 0: none yet) and the raw counters then; a resumed
    // session whose first sample still shows them has been idle since then.
    double idleSince_ = 0;
    uint64_t idleRawIn_ = 0;
    uint64_t idleRawOut_ = 0;
    bool resumeIdle_ = false;
    bool limitReached_ = false;
};
