/*
 * Measures the traffic of one service's interface, judges it against byte, time and idle limits,
 * and cuts it into slices for storage. Two accumulators are fed by update(): one runs for the
 * whole session and answers the limit tests, the other holds the current slice and is replaced
 * after a successful store(). Slices go down the chain of links owned through next_. State that
 * must outlive the daemon is handed out by keepRecoveryData() and read back by resume(), so
 * setConnectionRef() belongs before the first update(), which acts on the resumed figures.
 */
#include "VTIfSession.h"

#include "NetworkConnection.h"
#include "RunLoop.h"
#include "UUID.h"
#include "VTIfNet.h"
#include "VTIfSessionDB.h"
#include "VTIfStat.h"
#include "VTNetConnection.h"
#include "VTNetPrefs.h"
#include "VTNetRecoveryData.h"
#include "VTNetService.h"
#include "VTNetSessionMgrEnv.h"
#include "VTPPPIfNet.h"

#include <syslog.h>
#include <algorithm>
#include <exception>

using vtnetmgr::logEx;

namespace {

// The six speeds of a row from an accumulator's, as 32-bit floats.
void setSpeeds(VTNetIfSessionData& row, const VTIfStat& s) {
    row.setSpeedIn(float(s.speedIn));
    row.setSpeedOut(float(s.speedOut));
    row.setPeakIn(float(s.peakIn));
    row.setPeakOut(float(s.peakOut));
    row.setAverageSpeedIn(float(s.averageSpeedIn));
    row.setAverageSpeedOut(float(s.averageSpeedOut));
}

}  // namespace

// Limits need the monotonic clock: a wall clock that is set forward or back would shorten or
// lengthen them.
VTIfSession::Clocks VTIfSession::clocks{&VTIfStat::clockNow, &fnd::absoluteTimeGetCurrent};

VTIfSession::VTIfSession(VTNetService& service, std::unique_ptr<VTIfSessionAbstract> next)
    : VTIfSessionAbstract(std::move(next)) {
    init(service);
}

// Gives back the reference taken in setConnectionRef(); a session that never got a connection has
// none to release.
VTIfSession::~VTIfSession() {
    if (connection_) connection_->releaseConnection();
}

// Without an interface the times, name and address keep their defaults, but the session still gets
// its service id and a session id.
void VTIfSession::init(VTNetService& service) {
    serviceId_ = service.getUUID();
    VTIfNet* net = service.getNetInterface();
    if (net) {
        const double start = net->getStartupTime();
        current_.setStartTime(start);
        limitSnapshot_.setStartTime(start);
        // Places the interface's start on the monotonic clock by subtracting its age: with
        // monotonic 500, absolute 10000 and a start of 9940 the link is 60 seconds old, so the
        // limit counts from 440.
        limitStartClock_ = clocks.monotonic() - (clocks.absolute() - start);
        if (const char* name = net->getIfName()) current_.setInterfaceName(name);
        if (const char* address = net->getIfAddr()) current_.setIpAddress(address);
        if (net->isPPPIf()) {
            current_.setInterfaceKind(1);
            // The static_cast relies on the isPPPIf() test above. The device name also fills the
            // additional info until setConnectionRef() finds a text of the connection's own.
            if (const char* device = static_cast<VTPPPIfNet*>(net)->getPPPDeviceName()) {
                current_.setDeviceName(device);
                current_.setAdditionalInfo(device);
            }
        } else {
            current_.setInterfaceKind(2);
        }
    }
    sessionIdRef_ = fnd::createUUIDString();
    current_.setSessionId(QByteArray::fromStdString(sessionIdRef_));
}

void VTIfSession::setConnectionRef(VTNetConnection* connection, bool withStorage) {
    connection_ = connection->retainConnection();
    // The new database link goes in front of the existing chain and takes ownership of it, so it
    // is handed each slice first.
    if (withStorage) next_ = std::make_unique<VTIfSessionDB>(connection, std::move(next_));
    if (connection->additionalInfo) current_.setAdditionalInfo(QByteArray::fromStdString(*connection->additionalInfo));
    if (connection->recovered) {
        resume(*connection->recovered);
        // Recovered data is used once; left in place, it would give a later session on this
        // connection the same id and counts.
        connection->recovered.reset();
    }
    // Comes after resume(), so that the id and limit start handed over are the resumed ones and
    // not the fresh ones from init().
    keepRecoveryData();
}

// Overwrites what init() set. The two resume flags only mark work for the first update(), because
// the interface's counters are not sampled here.
void VTIfSession::resume(const VTNetRecoveryData& kept) {
    logEx(LOG_INFO, kLogIfSession, "Session %s of the link taken over goes on", kept.sessionId.c_str());
    sessionIdRef_ = kept.sessionId;
    current_.setSessionId(QByteArray::fromStdString(sessionIdRef_));
    limitSnapshot_.setStartTime(kept.limitStartTime);
    limitSnapshot_.setTotalBytesIn(kept.limitBytesIn);
    limitSnapshot_.setTotalBytesOut(kept.limitBytesOut);
    // The same conversion as in init(), from the kept limit start: time that passed while no
    // daemon was running counts against the limit too.
    limitStartClock_ = clocks.monotonic() - (clocks.absolute() - kept.limitStartTime);
    storeCount_ = kept.storeCount;
    storedUntil_ = kept.storedUntil;
    storedBytesIn_ = kept.storedBytesIn;
    storedBytesOut_ = kept.storedBytesOut;
    // If no slice was stored before the restart, update() takes the whole counters as the first
    // slice and there is nothing to subtract.
    resumeStore_ = storeCount_ > 0;
    idleSince_ = kept.idleSince;
    idleRawIn_ = kept.idleBytesIn;
    idleRawOut_ = kept.idleBytesOut;
    resumeIdle_ = idleSince_ > 0;
}

// Restarts the idle measurement at this sample. The raw counters are kept beside the time so that
// a restarted daemon can tell whether anything passed in between.
void VTIfSession::sawTraffic(const VTIfStat& sample) {
    idle_ = false;
    idleSeconds_ = 0;
    idleSince_ = clocks.absolute();
    idleRawIn_ = sample.rawIn;
    idleRawOut_ = sample.rawOut;
}

// Builds the complete record anew on each call. Within this class it runs once the connection is
// set, when idleness begins under an idle limit, and after a successful store.
void VTIfSession::keepRecoveryData() const {
    if (!connection_ || !connection_->connection) return;
    VTNetRecoveryData kept;
    kept.flagsWord = connection_->flagsWord;
    kept.bytesLimit = connection_->bytesLimit;
    kept.timeLimit = connection_->timeLimit;
    kept.idleTime = connection_->idleTime;
    kept.sessionId = sessionIdRef_;
    kept.limitStartTime = limitSnapshot_.startTime();
    kept.limitBytesIn = limitSnapshot_.totalBytesIn();
    kept.limitBytesOut = limitSnapshot_.totalBytesOut();
    kept.storeCount = storeCount_;
    kept.storedUntil = storedUntil_;
    kept.storedBytesIn = storedBytesIn_;
    kept.storedBytesOut = storedBytesOut_;
    kept.idleSince = idleSince_;
    kept.idleBytesIn = idleRawIn_;
    kept.idleBytesOut = idleRawOut_;
    // Without it the link runs on; only a restart of this daemon would lose its limits.
    if (!connection_->connection->keepClientData(kept.toPlist()))
        logEx(LOG_ERR, kLogError, "Session %s: the PPP controller did not keep the link's limits", getGUID());
}

// Looks the service up by id on each call instead of holding a pointer, so a service or interface
// that is gone gives null. The caller owns the sample returned.
VTIfStat* VTIfSession::sampleOfService() const {
    VTNetService* service = (*VTNetPrefs::getInstanceRef())[serviceId_];
    VTIfNet* net = service ? service->getNetInterface() : nullptr;
    return net ? net->updateStat() : nullptr;
}

// Each accumulator begins as a first sample and later has new ones added to it. The live row's
// totals and speeds are written only once an earlier sample exists. When the service or its
// interface is gone, all figures stay as they were.
void VTIfSession::update() {
    VTNetService* service = (*VTNetPrefs::getInstanceRef())[serviceId_];
    if (!service || !service->getNetInterface()) return;
    VTIfNet* net = service->getNetInterface();
    if (!sessionStatistics_) {
        sessionStatistics_.reset(net->updateStat());
        if (sessionStatistics_) {
            // A link taken over that passed nothing since the crashed daemon's last traffic has
            // been idle since then.
            if (resumeIdle_ && sessionStatistics_->rawIn == idleRawIn_ && sessionStatistics_->rawOut == idleRawOut_) {
                idle_ = true;
                // With the last traffic at 1000 and the time now 1090, the session starts out 90
                // seconds idle. The lower bound of 0 covers an absolute clock that was set back
                // meanwhile.
                idleSeconds_ = std::max(0.0, clocks.absolute() - idleSince_);
            } else {
                sawTraffic(*sessionStatistics_);
            }
            resumeIdle_ = false;
        }
    } else {
        if (std::unique_ptr<VTIfStat> sample{net->updateStat()}) {
            // This comparison and the clock difference below need the previous sample's values, so
            // they come before the new sample is added.
            if (sample->rawIn == sessionStatistics_->rawIn && sample->rawOut == sessionStatistics_->rawOut) {
                const bool began = !idle_;
                idle_ = true;
                // Adds the gap between two samples: two quiet samples in a row, each 10 seconds
                // after the one before, bring the idle time to 10 and then 20.
                idleSeconds_ += sample->clockTime - sessionStatistics_->clockTime;
                // Where the idle time ends the link, a restarted daemon learns when idleness began.
                if (began && connection_ && connection_->idleTime > 0) keepRecoveryData();
            } else {
                sawTraffic(*sample);
            }
            *sessionStatistics_ += *sample;
        }
        current_.setTotalBytesIn(sessionStatistics_->totalIn);
        current_.setTotalBytesOut(sessionStatistics_->totalOut);
        setSpeeds(current_, *sessionStatistics_);
    }
    if (!storeStatistics_) {
        storeStatistics_.reset(net->updateStat());
        // The first slice reaches back to the session's start: the bytes the interface
        // counted before the first sample belong to it.
        if (storeStatistics_ && storeCount_ == 0) {
            storeStatistics_->sumIn = double(storeStatistics_->totalIn);
            storeStatistics_->sumOut = double(storeStatistics_->totalOut);
        } else if (storeStatistics_ && resumeStore_) {
            // A resumed session stores only what its last slice before the restart did not hold.
            const auto since = [](uint64_t now, uint64_t stored) { return now > stored ? double(now - stored) : 0.0; };
            // With 5000 bytes stored and the counter now at 5600, the slice begins with 600. A
            // counter below the stored value gives 0 instead of wrapping round to a huge number.
            storeStatistics_->sumIn = since(storeStatistics_->totalIn, storedBytesIn_);
            storeStatistics_->sumOut = since(storeStatistics_->totalOut, storedBytesOut_);
            // Starts the slice where the last stored one ended, so its time span matches the bytes
            // counted into it.
            storeStatistics_->firstTime = storedUntil_;
        }
        resumeStore_ = false;
    } else if (std::unique_ptr<VTIfStat> sample{net->updateStat()}) {
        *storeStatistics_ += *sample;
    }
    logEx(LOG_INFO, kLogIfSession, "Session %s updated successfully.", getGUID());
    if (sessionStatistics_) logStatistics("", *sessionStatistics_, true);
    logEx(LOG_INFO, kLogIfSession, "*Snapshot for Session %s updated successfully.", getGUID());
    if (storeStatistics_) logStatistics("*", *storeStatistics_, false);
}

// The session flag selects the totals printed: the running totals for the session, the slice's own
// sums for a snapshot.
void VTIfSession::logStatistics(const char* prefix, const VTIfStat& s, bool session) const {
    const char* tag = session ? "SESSION" : "SNAPSHOT FOR SESSION";
    const unsigned long long in = session ? s.totalIn : static_cast<unsigned long long>(s.sumIn);
    const unsigned long long out = session ? s.totalOut : static_cast<unsigned long long>(s.sumOut);
    logEx(LOG_INFO, kLogDebug, "%s[%s %s] TotalIn=%llu,  TotalOut=%llu", prefix, tag, getGUID(), in, out);
    logEx(LOG_INFO, kLogDebug, "%s[%s %s] In=%lu,  Out=%lu", prefix, tag, getGUID(),
          static_cast<unsigned long>(s.rawIn), static_cast<unsigned long>(s.rawOut));
    logEx(LOG_INFO, kLogDebug, "%s[%s %s] DeltaIn=%lu,  DeltaOut=%lu", prefix, tag, getGUID(),
          static_cast<unsigned long>(s.deltaIn), static_cast<unsigned long>(s.deltaOut));
    logEx(LOG_INFO, kLogDebug, "%s[%s %s] SpeedIn=%.0f,  SpeedOut=%.0f", prefix, tag, getGUID(), s.speedIn, s.speedOut);
    logEx(LOG_INFO, kLogDebug, "%s[%s %s] PeakIn=%.0f,  PeakOut=%.0f", prefix, tag, getGUID(), s.peakIn, s.peakOut);
    logEx(LOG_INFO, kLogDebug, "%s[%s %s] AverageSpeedIn=%.0f,  AverageSpeedOut=%.0f", prefix, tag, getGUID(),
          s.averageSpeedIn, s.averageSpeedOut);
}

// A limit of 0 switches its test off. Bytes and idle time are as fresh as the last update(), while
// the time limit reads the clock now.
VTNetEndReason VTIfSession::exceededLimit(uint32_t bytesLimit, double timeLimit, double idleTime) const {
    logEx(LOG_INFO, kLogIfSession, "If Session VALID???");
    VTNetEndReason reason = VTNetEndNone;
    const auto exceeded = [&reason](VTNetEndReason which) {
        if (reason == VTNetEndNone) reason = which;
    };
    if (bytesLimit != 0 && sessionStatistics_) {
        // Counts from the last restart of the byte limit: 7000 in and 3000 out against a snapshot
        // of 4000 and 1000 make 5000 used, which reaches a limit of 5000.
        const uint64_t used = (sessionStatistics_->totalIn + sessionStatistics_->totalOut) -
                              (limitSnapshot_.totalBytesIn() + limitSnapshot_.totalBytesOut());
        if (used >= bytesLimit) {
            logEx(LOG_INFO, kLogIfSession, "Session is not valid any more. The quantity of bytes is exceeded!!!");
            exceeded(VTNetEndBytesLimit);
        }
    }
    // Strictly greater, unlike the byte and idle tests, which already trigger when the limit is
    // met exactly.
    if (timeLimit > 0 && clocks.monotonic() - limitStartClock_ > timeLimit) {
        logEx(LOG_INFO, kLogIfSession, "Session is not valid anymore. The limit on time is exceeded!!!");
        exceeded(VTNetEndTimeLimit);
    }
    if (idleTime > 0 && idle_ && idleSeconds_ >= idleTime) {
        logEx(LOG_INFO, kLogIfSession, "Session is not valid anymore. The idle time is exceeded!!!");
        exceeded(VTNetEndIdleTime);
    }
    if (reason == VTNetEndNone) logEx(LOG_INFO, kLogIfSession, "Session still valid");
    return reason;
}

// Shares its start with the test in exceededLimit(): a start of 440, a limit of 3600 and a clock
// at 1000 leave 3040 seconds.
double VTIfSession::secondsToTimeLimit(double timeLimit) const {
    return limitStartClock_ + timeLimit - clocks.monotonic();
}

// Here 0 does not mean "no limit" as it does in exceededLimit(): a total equal to the base would
// already count as reached, so ask only with a limit set.
bool VTIfSession::pastByteLimit(uint32_t bytesLimit) {
    // A session whose first sample came before its link ran takes it now, not at the next check.
    if (!sessionStatistics_) update();
    if (!sessionStatistics_) return false;
    const std::unique_ptr<VTIfStat> sample{sampleOfService()};
    // Raw counters can be subtracted only when both samples have the same source; otherwise the
    // question stays open until the next check.
    if (!sample || sample->source != sessionStatistics_->source) return false;
    // What passed since the last sample; a counter that went back is left to the next check.
    const auto since = [](uint64_t now, uint64_t before) { return now > before ? now - before : 0; };
    const uint64_t total = sessionStatistics_->totalIn + since(sample->rawIn, sessionStatistics_->rawIn) +
                           sessionStatistics_->totalOut + since(sample->rawOut, sessionStatistics_->rawOut);
    const uint64_t base = limitSnapshot_.totalBytesIn() + limitSnapshot_.totalBytesOut();
    // The total is compared with the base first, because the unsigned subtraction would wrap and
    // report the limit as reached.
    if (total < base || total - base < bytesLimit) return false;
    logEx(LOG_INFO, kLogIfSession, "Session is not valid any more. The quantity of bytes is exceeded!!!");
    return true;
}

// Restarts the chosen limits from this moment. update() runs first, so that traffic up to now
// falls into the period that ends.
void VTIfSession::takeSnapshot(uint32_t parts) {
    if (parts == 0) return;
    update();
    if (parts & VTSessionSnapshotBytes) {
        // Copying the live row would bring its start time along; putting the old one back keeps a
        // restart of the byte count from touching the time limit.
        const double start = limitSnapshot_.startTime();
        limitSnapshot_ = current_;
        limitSnapshot_.setStartTime(start);
    }
    if (parts & VTSessionSnapshotTime) {
        // Both starts move together: the absolute one goes into the recovery data, the monotonic
        // one is what the limit tests read.
        limitSnapshot_.setStartTime(clocks.absolute());
        limitStartClock_ = clocks.monotonic();
    }
}

// Keeps the template's identity, such as id, interface and address, and replaces times, totals and
// speeds with the slice's own, so the row does not carry the session's totals.
VTNetIfSessionData VTIfSession::makeSnapshot(const VTNetIfSessionData& templateRow, const VTIfStat& s) {
    VTNetIfSessionData row = templateRow;
    row.setStartTime(s.firstTime);
    row.setStopTime(s.lastTime);
    row.setTotalBytesIn(uint64_t(s.sumIn));
    row.setTotalBytesOut(uint64_t(s.sumOut));
    setSpeeds(row, s);
    return row;
}

std::optional<VTNetIfSessionData> VTIfSession::getLastSessionData() const {
    if (!storeStatistics_) return std::nullopt;
    return makeSnapshot(current_, *storeStatistics_);
}

void VTIfSession::store() {
    if (!storeStatistics_) return;
    std::unique_ptr<VTIfStat> sample{sampleOfService()};
    // Extends the slice up to now. If the service is gone, the slice ends at the last sample
    // update() took.
    if (sample) *storeStatistics_ += *sample;
    VTNetIfSessionData slice = makeSnapshot(current_, *storeStatistics_);
    // The first slice starts with the session, not with its first sample, to match the bytes
    // update() counted back to the start.
    if (storeCount_ == 0) slice.setStartTime(current_.startTime());
    logEx(LOG_INFO, kLogIfSession, "Snapshot for Session %s updated successfully.", getGUID());
    logStatistics("*", *storeStatistics_, false);
    try {
        store(slice);
    } catch (const std::exception& e) {
        logEx(LOG_ERR, kLogError, "Session %s not stored: %s", getGUID(), e.what());
        // Leaves before the accumulator is replaced and the count raised, so a failed write
        // changes none of the bookkeeping.
        return;
    }
    // The next slice starts at this one's last sample.
    storedUntil_ = slice.stopTime();
    storedBytesIn_ = sample ? sample->totalIn : storeStatistics_->totalIn;
    storedBytesOut_ = sample ? sample->totalOut : storeStatistics_->totalOut;
    // Comes after the reads above, since the move empties the sample. A null sample leaves no
    // accumulator, and store() then does nothing until update() makes a new one.
    storeStatistics_ = std::move(sample);
    ++storeCount_;
    keepRecoveryData();
}

// The first link is told to write; it marks those behind it itself. Without a chain the row is
// dropped silently and the slice still counts as stored.
void VTIfSession::store(const VTNetIfSessionData& row) {
    if (!next_) return;
    next_->removeCondition(kSkipWrite);
    next_->store(row);
}

// Sets the stop time of the live row only; the last slice takes its own from its last sample. A
// session that never got a sample stores nothing.
void VTIfSession::close() {
    current_.setStopTime(clocks.absolute());
    logEx(LOG_INFO, kLogDebug, "Session Start Time = %f; Session Stop Time = %f", current_.startTime(),
          current_.stopTime());
    logEx(LOG_INFO, kLogIfSession, "Close the session: %s", getGUID());
    store();
}
