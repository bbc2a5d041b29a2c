// A session's limit test at the limits' boundaries, on counters and clocks the test sets: the
// real session, service and preferences, with an interface whose traffic the test gives.
#include "ScTestRoot.h"
#include "VTIfNet.h"
#include "VTIfSession.h"
#include "VTIfStat.h"
#include "VTNetPrefs.h"
#include "VTSystemConfiguration.h"

#include <gtest/gtest.h>

namespace {

// Monotonic seconds of the test; absolute time runs beside it, as far off as on a real machine.
double gNow = 1000;
constexpr double kAbsoluteOffset = 8e8;
double testMonotonic() { return gNow; }
double testAbsolute() { return gNow + kAbsoluteOffset; }

// An interface whose byte counters the test sets; its samples are taken at the test's time.
class CountedInterface : public VTIfNet {
  public:
    const char* getIfName() const override { return "ppp7"; }
    double getStartupTime() override { return startup; }
    bool isActive() override { return true; }
    bool isPPPIf() override { return false; }
    VTIfStat* updateStat() override { return new VTIfStat(bytesIn, bytesOut, gNow, 64, 1); }

    double startup = 0;
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0;
};

class SessionLimits : public testing::Test {
  protected:
    static constexpr const char* kServiceId = "5A3E2C1B-0000-4000-8000-00000000C0DE";

    void SetUp() override {
        releaseSingletons();
        VTIfSession::clocks = {&testMonotonic, &testAbsolute};
        gNow = 1000;
        interface_.startup = testAbsolute();
        auto* config = VTSystemConfiguration::getInstance();
        config->open();
        ASSERT_TRUE(config->scChangeServicesOrder(fnd::PlistValue::stringArray({kServiceId})));
        config->commit();
        config->close();
        VTNetPrefs* prefs = VTNetPrefs::getInstance();
        ASSERT_TRUE(prefs->updateServices());
        service_ = (*prefs)[kServiceId];
        ASSERT_NE(service_, nullptr);
        service_->setNetInterface(&interface_);
    }
    void TearDown() override {
        if (service_) service_->setNetInterface(nullptr);
        VTIfSession::clocks = realClocks_;
        releaseSingletons();
    }
    static void releaseSingletons() {
        VTNetPrefs::releaseInstance();
        VTSystemConfiguration::releaseInstance();
    }

    // Moves the clock on and lets the session take a sample, as a check does.
    void sampleAt(VTIfSession& session, double seconds) {
        gNow = 1000 + seconds;
        session.update();
    }

    const VTIfSession::Clocks realClocks_ = VTIfSession::clocks;
    ScTestRoot root_;
    CountedInterface interface_;
    VTNetService* service_ = nullptr;
};

struct LimitCase {
    const char* name;
    uint32_t bytesLimit;
    double timeLimit;
    double idleTime;
    uint64_t bytes;     // passed in the first second
    double standing;    // seconds of standing counters after it
    bool trafficAtEnd;  // a last sample with traffic, at the end of the standing time
    VTNetEndReason expected;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c) { return out << c.name; }

// Bytes count up to the limit itself, idleness up to the idle time itself; the time limit is
// still kept at its very end.
const LimitCase kCases[] = {
    {"BytesJustUnder", 1000, 0, 0, 999, 0, false, VTNetEndNone},
    {"BytesExactlyAt", 1000, 0, 0, 1000, 0, false, VTNetEndBytesLimit},
    {"BytesJustOver", 1000, 0, 0, 1001, 0, false, VTNetEndBytesLimit},
    {"TimeJustUnder", 0, 60, 0, 10, 58.5, false, VTNetEndNone},
    {"TimeExactlyAt", 0, 60, 0, 10, 59, false, VTNetEndNone},
    {"TimeJustOver", 0, 60, 0, 10, 59.5, false, VTNetEndTimeLimit},
    {"IdleJustUnder", 0, 0, 30, 10, 29.5, false, VTNetEndNone},
    {"IdleExactlyAt", 0, 0, 30, 10, 30, false, VTNetEndIdleTime},
    {"IdleJustOver", 0, 0, 30, 10, 30.5, false, VTNetEndIdleTime},
    {"IdleEndedByTraffic", 0, 0, 30, 10, 40, true, VTNetEndNone},
    {"AllPastTheBytesComeFirst", 1000, 60, 30, 1000, 60, false, VTNetEndBytesLimit},
    {"TimeAndIdlePastTheTimeComesFirst", 0, 60, 30, 10, 60, false, VTNetEndTimeLimit},
};

class SessionLimitBoundaries : public SessionLimits, public testing::WithParamInterface<LimitCase> {};

TEST_P(SessionLimitBoundaries, TheLimitTestAndTheLimitTimerJudgeAlike) {
    const LimitCase& c = GetParam();
    VTIfSession session(*service_);
    sampleAt(session, 0);
    interface_.bytesIn = c.bytes / 2;
    interface_.bytesOut = c.bytes - c.bytes / 2;
    sampleAt(session, 1);
    sampleAt(session, 1 + c.standing);
    if (c.trafficAtEnd) {
        ++interface_.bytesIn;
        sampleAt(session, 1 + c.standing);
    }
    EXPECT_EQ(session.exceededLimit(c.bytesLimit, c.timeLimit, c.idleTime), c.expected);
    EXPECT_EQ(session.isValid(c.bytesLimit, c.timeLimit, c.idleTime), c.expected == VTNetEndNone);
    // Between the checks the limit timer ends the link at the same moment as the checks would.
    if (c.timeLimit > 0) {
        EXPECT_EQ(session.secondsToTimeLimit(c.timeLimit) < 0, 1 + c.standing > c.timeLimit);
    }
    if (c.bytesLimit > 0) {
        EXPECT_EQ(session.pastByteLimit(c.bytesLimit), c.bytes >= c.bytesLimit);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionLimitBoundaries, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

TEST_F(SessionLimits, NewLimitsCountFromTheirChangeToTheirOwnBoundary) {
    VTIfSession session(*service_);
    sampleAt(session, 0);
    interface_.bytesIn = 5000;
    sampleAt(session, 50);
    gNow = 1050;
    session.takeSnapshot(VTSessionSnapshotBytes | VTSessionSnapshotTime);
    EXPECT_TRUE(session.isValid(1000, 60, 0)) << "5000 bytes and 50 s passed before the change";
    interface_.bytesIn = 5999;
    sampleAt(session, 110);
    EXPECT_TRUE(session.isValid(1000, 60, 0)) << "999 bytes, 60 s since the change";
    interface_.bytesIn = 6000;
    sampleAt(session, 110.5);
    EXPECT_EQ(session.exceededLimit(1000, 0, 0), VTNetEndBytesLimit);
    EXPECT_EQ(session.exceededLimit(0, 60, 0), VTNetEndTimeLimit);
}

}  // namespace
