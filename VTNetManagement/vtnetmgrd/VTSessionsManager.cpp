/*
 * Timers, signal flags, network events and client requests all act on one map of sessions, keyed
 * by session GUID and owned here. A session is tied to a daemon connection by service id alone,
 * and that lookup is made afresh at each limit check, so no connection pointer is kept in the map.
 * Network events rebuild the map in updateSessions; update and checkLimits sample the counters and
 * end links through endConnection; store writes to the database. What changes the sessions or
 * their limits finishes with armLimitTimer, since the single limit timer is set for the soonest
 * moment known. setEnv has to come before start, whose timers read their intervals from env_.
 */
#include "VTSessionsManager.h"

#include "NetworkConnection.h"
#include "VTIfFilter.h"
#include "VTIfNet.h"
#include "VTIfSessionDB.h"
#include "VTNetAbstractReturnCommandSrv.h"
#include "VTNetCheckConnectionCommandSrv.h"
#include "VTNetClient.h"
#include "VTNetConnection.h"
#include "VTNetGetPropertyCommandSrv.h"
#include "VTNetPrefs.h"
#include "VTNetRegisterClientCommandSrv.h"
#include "VTNetService.h"
#include "VTNetSessionMgrEnv.h"
#include "VTNetSetPropertiesCommandSrv.h"
#include "VTNetStatisticsCommandSrv.h"
#include "VTRefusalLog.h"
#include "VTSystemConfiguration.h"

#include <syslog.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>

using vtnetmgr::log;
using vtnetmgr::logEx;

VTSessionsManager::VTSessionsManager() = default;

// The timer callbacks capture `this`, so none may outlive the object. Sessions are not closed
// here: their close() is called from stop.
VTSessionsManager::~VTSessionsManager() { removeTimers(); }

// Used around single sessions as well as whole passes: inside a loop, a session that throws is
// logged and the loop goes on to the next one. What the work changed before it threw stays
// changed.
template <typename Work>
void VTSessionsManager::guarded(const char* what, Work work) {
    try {
        work();
    } catch (const std::exception& e) {
        logEx(LOG_ERR, kLogError, "%s failed: %s", what, e.what());
    } catch (...) {
        logEx(LOG_ERR, kLogError, "%s failed", what);
    }
}

void VTSessionsManager::start() {
    logEx(LOG_INFO, kLogManager, "Start VT Net Session Manager...");
    installSessionsCheckTimer();
    installSessionsStoreTimer();
    // The socket comes last: from its first request on, the recovered connections and their
    // sessions are known, and no answer waits for a slow PPP controller at start-up.
    recoverConnections();
    // Follows the recovery because createNewSession looks up the connection of each service and
    // hands it to the session at creation. A session made earlier would miss that step, and later
    // rebuilds keep it as it is.
    startNetListen();
    startListen();
}

void VTSessionsManager::run() {
    for (;;) {
        // The signal flags are looked at between slices, not inside them.
        fnd::RunLoop::current().runInMode(env_->sessionCheckInterval, false);
        if (!checkStatus()) return;
    }
}

bool VTSessionsManager::checkStatus() {
    // One reading of the flags decides the whole call. Stop is tested first: with both bits set
    // the sessions are closed, the store branch is not run and its bit stays set.
    const uint32_t flags = env_->signalFlags;
    if (flags & kSignalStop) {
        stop();
        // An atomic AND clears this one bit, so a bit that a signal sets in the meantime is not
        // lost, as it could be with a plain write of `flags`.
        __atomic_fetch_and(&env_->signalFlags, ~uint32_t(kSignalStop), __ATOMIC_SEQ_CST);
        return false;
    }
    if (flags & kSignalStore) {
        guarded("Store sessions", [this] { store(); });
        logEx(LOG_INFO, kLogManager, "Reconfigure session manager...");
        __atomic_fetch_and(&env_->signalFlags, ~uint32_t(kSignalStore), __ATOMIC_SEQ_CST);
    }
    return true;
}

// The sources of work go first, timers and then the listener, and the sessions last, so that no
// timer tick comes upon a half-closed set.
void VTSessionsManager::stop() {
    removeTimers();
    stopListen();
    closeSessions(sessions_);
}

// The zero delay makes the first check due at once; the interval applies from the second on.
void VTSessionsManager::installSessionsCheckTimer() {
    checkTimer_ = fnd::RunLoop::current().addTimer(0, env_->sessionCheckInterval, [this] {
        logEx(LOG_INFO, kLogDebug, "Update sessions data...");
        guarded("Update sessions", [this] { update(); });
    });
}

// Finds the first tick at or after `now`. With an interval of 600 and `now` at 00:25:00, 1500 /
// 600 gives 2 whole ticks, so `first` is 00:20:00, one step moves it to 00:30:00 and the answer is
// 300. At 00:20:00 exactly the answer is 0. The interval must be above zero, because the loop
// advances by it.
double VTSessionsManager::firstStoreDelay(double interval, time_t now) {
    tm local{};
    ::localtime_r(&now, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    // Lets mktime work out whether summer time held at midnight; on the day of a change the value
    // for `now` can differ from it.
    local.tm_isdst = -1;
    const double midnight = double(::mktime(&local));
    // The division jumps close to `now`, which leaves the loop below a step or so instead of one
    // for each interval since midnight.
    const double ticks = std::floor(std::clamp((double(now) - midnight) / interval, 0.0, 4294967295.0));
    double first = midnight + ticks * interval;
    while (first < double(now)) first += interval;
    return first - double(now);
}

void VTSessionsManager::installSessionsStoreTimer() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // firstStoreDelay counts in whole seconds, so the part of the current second already gone is
    // taken off here. At 00:20:00.25 with an interval of 600 the delay is 0 - 0.25, below zero,
    // and becomes 599.75, the next tick.
    const double fraction = double(now.tv_nsec) / 1e9;
    double delay = firstStoreDelay(env_->sessionStoreInterval, now.tv_sec) - fraction;
    if (delay < 0) delay += env_->sessionStoreInterval;
    storeTimer_ = fnd::RunLoop::current().addTimer(delay, env_->sessionStoreInterval, [this] {
        logEx(LOG_INFO, kLogDebug, "Synchronize sessions data with DB...");
        guarded("Store sessions", [this] { store(); });
    });
}

// An id of 0 means no timer. Clearing the ids makes a second call, such as the destructor's after
// stop, return at once without a log line.
void VTSessionsManager::removeTimers() {
    if (!checkTimer_ && !storeTimer_ && !limitTimer_) return;
    logEx(LOG_INFO, kLogDebug, "Remove and clear timers...");
    for (fnd::RunLoop::SourceId* timer : {&checkTimer_, &storeTimer_, &limitTimer_}) {
        if (*timer) fnd::RunLoop::current().remove(*timer);
        *timer = 0;
    }
}

void VTSessionsManager::update() {
    logEx(LOG_INFO, kLogManager, "Update sessions statistics...");
    for (auto& [guid, session] : sessions_) {
        // A failed sample does not spare the session the limit check below, which then works with
        // what the session already holds.
        guarded("Update session", [&] { session->update(); });
        VTNetConnection* connection = findConnectionByServiceId(session->getServiceGUID());
        if (!connection) continue;
        logEx(LOG_INFO, kLogManager, "We found connection which depends on this session");
        // The idle limit is judged in this periodic check alone; checkLimits looks at time and
        // bytes, so an idle link ends at a check and not between two.
        const VTNetEndReason reason =
            session->exceededLimit(connection->bytesLimit, connection->timeLimit, connection->idleTime);
        if (reason != VTNetEndNone) endConnection(*session, *connection, reason);
    }
    armLimitTimer();
}

// The session is marked and the reason noted before the link is stopped. The mark stays even if
// the stop fails or there is no link object, and from then on armLimitTimer and checkLimits pass
// over the session.
void VTSessionsManager::endConnection(VTIfSession& session, VTNetConnection& connection, VTNetEndReason reason) {
    session.setLimitReached();
    noteEndReason(connection, reason);
    logEx(LOG_INFO, kLogManager, "Close connection for the service: %s", session.getServiceGUID().c_str());
    const bool stopped = connection.connection && connection.connection->stop(true);
    logEx(LOG_INFO, kLogManager, stopped ? "Connection closed successfully" : "Error close connection");
}

// Replaces the pending timer with a one-shot for the soonest need of all sessions. With 12 s left
// to one session's time limit and a byte limit on another, the candidates are 12.001 and 0.25, and
// 0.25 wins. Without a session under a time or byte limit no timer runs.
void VTSessionsManager::armLimitTimer() {
    if (limitTimer_) fnd::RunLoop::current().remove(limitTimer_);
    limitTimer_ = 0;
    std::optional<double> due;
    // For the first candidate `due` is empty, so value_or compares the value with itself and
    // stores it.
    const auto sooner = [&](double seconds) { due = std::min(due.value_or(seconds), seconds); };
    for (auto& [guid, session] : sessions_) {
        const VTNetConnection* connection = findConnectionByServiceId(session->getServiceGUID());
        // A session past its limit would give a delay of zero again and again, firing the timer
        // without pause until its link is gone.
        if (!connection || session->limitReached()) continue;
        if (connection->timeLimit > 0) sooner(session->secondsToTimeLimit(connection->timeLimit) + kPastTheMoment);
        if (connection->bytesLimit > 0) sooner(kByteLimitSampleSeconds);
    }
    if (!due) return;
    limitTimer_ = fnd::RunLoop::current().addTimer(std::max(0.0, *due), 0, [this] {
        // This one-shot is spent, so its id is dropped before armLimitTimer could try to remove
        // it.
        limitTimer_ = 0;
        guarded("Check limits", [this] { checkLimits(); });
        // Stands outside the guarded call, so a failure in checkLimits does not end the chain of
        // timers.
        armLimitTimer();
    });
}

void VTSessionsManager::checkLimits() {
    for (auto& [guid, session] : sessions_) {
        VTNetConnection* connection = findConnectionByServiceId(session->getServiceGUID());
        if (!connection || session->limitReached()) continue;
        // Strictly below zero: at the exact end of the limit the time does not yet count as past,
        // which is why the timer is set slightly later.
        const bool pastTime = connection->timeLimit > 0 && session->secondsToTimeLimit(connection->timeLimit) < 0;
        // The time judged as the checks judge it; the bytes on counters fetched for the purpose.
        const bool pastBytes = connection->bytesLimit > 0 && session->pastByteLimit(connection->bytesLimit);
        // A time limit ends the link only if isValid agrees that it is exceeded; if not, the
        // session is left for the next timer round. A byte limit passed is enough by itself.
        if (!(pastTime && !session->isValid(0, connection->timeLimit, 0)) && !pastBytes) continue;
        // The session takes in what the link passed up to its end.
        guarded("Update session", [&] { session->update(); });
        // When both limits are past, the reason given is the byte limit.
        endConnection(*session, *connection, pastBytes ? VTNetEndBytesLimit : VTNetEndTimeLimit);
    }
}

bool VTSessionsManager::storing() const { return !(env_->optionBits & kOptNotStoreSessions); }

void VTSessionsManager::store() {
    if (!storing()) {
        logEx(LOG_INFO, kLogManager, "Sessions serialization(store in DB) is DISABLED!!!");
        return;
    }
    logEx(LOG_INFO, kLogManager, "Store all sessions in DB...");
    for (auto& [guid, session] : sessions_) guarded("Store session", [&] { session->store(); });
}

// A filter that throws counts as a refusal. In updateSessions that means the interface's session
// is not carried over and is closed with the outdated ones.
bool VTSessionsManager::accepts(VTIfFilterFactory& factory, VTIfNet* net) {
    // A PPP controller that fails to answer costs this interface its turn, not the others theirs.
    bool accepted = false;
    guarded("Filter interface", [&] { accepted = factory.getFilter()->filter(net); });
    return accepted;
}

// The service must have a network interface; both callers check that first. The new session goes
// into the map passed in, which is `sessions_` at start-up and the map being built during a
// rebuild.
void VTSessionsManager::createNewSession(SessionMap& sessions, VTNetService* service) {
    const char* name = service->getNetInterface()->getIfName();
    logEx(LOG_INFO, kLogManager, "Create new session for the interface: %s", name ? name : "");
    // The console user's database is opened with the first session: an idle daemon holds no
    // database. Without storing, sessions get no database at all: not even a file is made.
    if (storing() && !consoleLink_)
        guarded("Open the console user's storage", [this] { consoleLink_ = std::make_unique<VTIfSessionDB>(); });
    // Without a database of the console user the session still measures its link.
    std::unique_ptr<VTIfSessionAbstract> link;
    // If opening the storage threw, consoleLink_ is still null and the next new session tries
    // again.
    if (consoleLink_) link = std::make_unique<VTIfSessionDB>(*consoleLink_);
    auto session = std::make_unique<VTIfSession>(*service, std::move(link));
    if (!session->getServiceGUID().empty()) {
        logEx(LOG_INFO, kLogDebug, "Try to find vt connection obj for service id: %s",
              session->getServiceGUID().c_str());
        if (VTNetConnection* connection = findConnectionByServiceId(session->getServiceGUID())) {
            logEx(LOG_INFO, kLogDebug, "Setup dependency for session: %s", session->getGUID());
            // Done before open(), so the session knows its connection and whether it may store by
            // the time it starts.
            session->setConnectionRef(connection, storing());
        } else {
            logEx(LOG_INFO, kLogManager, "The session '%s' is zombi. Not depends on command manager",
                  session->getGUID());
        }
    } else {
        logEx(LOG_INFO, kLogManager, "Warning!!! Invalid serviceID for connection session!!!!");
    }
    // Copied first, because the session pointer is moved from in the next statement and the GUID
    // is still needed as key and for the log.
    const std::string guid = session->getGUIDRef();
    // For a GUID already in the map, emplace keeps the old entry and `added` points to that one.
    VTIfSession* added = sessions.emplace(guid, std::move(session)).first->second.get();
    added->open();
    logEx(LOG_INFO, kLogManager, "New session added: GUID=%s", guid.c_str());
}

// A session whose close() throws is logged and still dropped, since the map is cleared as a whole
// afterwards.
void VTSessionsManager::closeSessions(SessionMap& sessions) {
    if (sessions.empty()) return;
    logEx(LOG_INFO, kLogManager, "Close out of date sessions...");
    for (auto& [guid, session] : sessions) guarded("Close session", [&] { session->close(); });
    sessions.clear();
}

void VTSessionsManager::startNetListen() {
    logEx(LOG_INFO, kLogManager, "Create network configuration observer...");
    // The service list is refreshed before the walk, so sessions are made from the current
    // configuration.
    VTNetPrefs::getInstanceRef()->updateServices();
    logEx(LOG_INFO, kLogManager, "Build map of the active network sessions...");
    auto factory = VTIfFilterFactory::getInstance();
    VTNetPrefs::Iterator* services = VTNetPrefs::getInstanceRef()->iterator();
    while (services && services->hasNext()) {
        VTNetService* service = services->next();
        VTIfNet* net = service->getNetInterface();
        if (!net) continue;
        if (!net->getIfName()) {
            VTNET_LOG_ERROR("Corrupted network interface for service");
            std::fprintf(stderr, "%s\n", service->getUUID().c_str());
            continue;
        }
        logEx(LOG_INFO, kLogDebug, "Filter interface: %s", net->getIfName());
        if (accepts(*factory, net)) {
            logEx(LOG_INFO, kLogDebug, "Interface is valid: %s", net->getIfName());
            guarded("Create session", [&] { createNewSession(sessions_, service); });
        } else {
            logEx(LOG_INFO, kLogDebug, "Interface is not valid: %s", net->getIfName());
        }
    }
    armLimitTimer();
}

// Builds the new set beside the old one. With sessions for services A and B and a configuration of
// B and C, B's session is moved over and sampled, C gets a new one, and A's, left behind in
// `sessions_`, is closed.
void VTSessionsManager::updateSessions() {
    VTNetPrefs::getInstanceRef()->updateServices();
    SessionMap fresh;
    auto factory = VTIfFilterFactory::getInstance();
    VTNetPrefs::Iterator* services = VTNetPrefs::getInstanceRef()->iterator();
    while (services && services->hasNext()) {
        VTNetService* service = services->next();
        VTIfNet* net = service->getNetInterface();
        if (!net) {
            logEx(LOG_INFO, kLogDebug, "Service without network interface");
            continue;
        }
        if (!accepts(*factory, net)) {
            logEx(LOG_INFO, kLogDebug, "Interface is not valid: %s", net->getIfName() ? net->getIfName() : "");
            continue;
        }
        // The map is keyed by session GUID, so a service's session has to be found by walking it.
        auto kept = sessions_.end();
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
            logEx(LOG_INFO, kLogDebug, "Check session: %s ...", it->first.c_str());
            if (it->second->getServiceGUID() == service->getUUID()) {
                kept = it;
                break;
            }
        }
        if (kept != sessions_.end()) {
            logEx(LOG_INFO, kLogDebug, "We already have session for this interface");
            VTIfSession* session = fresh.emplace(kept->first, std::move(kept->second)).first->second.get();
            // The entry's pointer was moved out and is now null. It has to go at once: the search
            // for the next service and closeSessions both dereference what they find in the map.
            sessions_.erase(kept);
            guarded("Update session", [&] { session->update(); });
        } else {
            guarded("Create session", [&] { createNewSession(fresh, service); });
        }
    }
    // During this call the kept and new sessions are in `fresh`, so a lookup through `sessions_`
    // does not find them until the assignment that follows.
    closeSessions(sessions_);
    sessions_ = std::move(fresh);
    armLimitTimer();
}

void VTSessionsManager::stopNetListen() { closeSessions(sessions_); }

// The pointer belongs to the map and is good only until a rebuild or stop closes the session. An
// empty id matches a session that has no service id itself.
VTIfSession* VTSessionsManager::findSessionByServiceId(const std::string& serviceId) {
    for (auto& [guid, session] : sessions_)
        if (session->getServiceGUID() == serviceId) return session.get();
    return nullptr;
}

VTIfSession* VTSessionsManager::findSessionByDeviceName(const std::string& name) {
    // Without this an empty name would match a session whose row has an empty interface or device
    // name.
    if (name.empty()) return nullptr;
    for (auto& [guid, session] : sessions_) {
        const VTNetIfSessionData row = session->getSessionData();
        if (row.interfaceName() == name.c_str() || row.deviceName() == name.c_str()) return session.get();
    }
    return nullptr;
}

const char* VTSessionsManager::getSessionGUIDByService(const std::string& serviceId) {
    VTIfSession* session = findSessionByServiceId(serviceId);
    return session ? session->getGUID() : nullptr;
}

void VTSessionsManager::takeSessionSnapshotByService(const std::string& serviceId, uint32_t parts) {
    if (VTIfSession* session = findSessionByServiceId(serviceId)) {
        session->takeSnapshot(parts);
        session->keepRecoveryData();
        // The pending timer was set for the old limits; a new, shorter time limit could otherwise
        // pass unnoticed until the next check.
        armLimitTimer();
    }
}

std::optional<VTNetIfSessionData> VTSessionsManager::getSessionDataByService(const std::string& serviceId) {
    VTIfSession* session = findSessionByServiceId(serviceId);
    return session ? std::optional(session->getSessionData()) : std::nullopt;
}

std::optional<VTNetIfSessionData> VTSessionsManager::getSessionDataByDevice(const std::string& name) {
    VTIfSession* session = findSessionByDeviceName(name);
    return session ? std::optional(session->getSessionData()) : std::nullopt;
}

// Nullopt has two meanings here: no session for the service, or a session without an earlier
// snapshot.
std::optional<VTNetIfSessionData> VTSessionsManager::getLastSnapshotDataByService(const std::string& serviceId) {
    VTIfSession* session = findSessionByServiceId(serviceId);
    return session ? session->getLastSessionData() : std::nullopt;
}

std::optional<VTNetIfSessionData> VTSessionsManager::getLastSnapshotDataByDevice(const std::string& name) {
    VTIfSession* session = findSessionByDeviceName(name);
    return session ? session->getLastSessionData() : std::nullopt;
}

void VTSessionsManager::fireConfigChanged() {
    logEx(LOG_INFO, kLogManager, "Network configuration(location) changed...Check sessions...");
    guarded("Check sessions", [this] { updateSessions(); });
}

// The list of changed interfaces is not used: the whole set is compared with the configuration
// again, as for the other two events.
void VTSessionsManager::fireIfChanged(VTIfNet**) {
    logEx(LOG_INFO, kLogManager, "Interfaces configuration has changed...Check sessions...");
    guarded("Check sessions", [this] { updateSessions(); });
}

void VTSessionsManager::fireIfStatusChanged(VTIfNet**) {
    logEx(LOG_INFO, kLogManager, "Interfaces data and/or status has changed...Check sessions...");
    guarded("Check sessions", [this] { updateSessions(); });
}

// True for a null session means there is nothing to protect, not that a session exists; callers
// still have to handle its absence. Where the daemon has a connection for the service, mayUse
// alone decides and being the console user does not count.
bool VTSessionsManager::mayRead(const VTNetClient* client, const VTIfSession* session) {
    if (!session) return true;
    if (const VTNetConnection* connection = findConnectionByServiceId(session->getServiceGUID()))
        return mayUse(client, connection);
    // Without peer credentials there is no uid to compare, and the default uid must not be taken
    // for root's.
    if (!client->hasPeer) return false;
    if (client->peerUid == 0) return true;
    uid_t console = 0;
    gid_t group = 0;
    // With nobody at the console the lookup fails and `console` keeps its 0, so its result is
    // tested before the uids are compared.
    if (VTSystemConfiguration::getInstance()->copyConsoleUsernameRefFromDynamicStore(&console, &group) &&
        console == client->peerUid)
        return true;
    vtnetmgr::logRefusal(client, "Client request refused: the link is neither the caller's nor the console user's");
    return false;
}

int VTSessionsManager::getSessionStatistics(VTNetClient* client) {
    VTNetStatisticsCommandSrv command(this);
    command.addParam(client);
    const int code = command.exec();
    if (code == VTNetRetOK) {
        // The return value is read as a row only after VTNetRetOK. `bytes` merely points into
        // `row`, so `row` has to live until addParam has run.
        const QByteArray row = static_cast<VTNetIfSessionData*>(command.getReturnValue())->toBytes();
        VTNetReturnRawDataCommandSrv::Bytes bytes{unsigned(row.size()), row.constData()};
        client->pendingReply.emplace<VTNetReturnRawDataCommandSrv>(client->socket).addParam(&bytes);
    } else {
        client->pendingReply.emplace<VTNetReturnStatusCommandSrv>(client->socket, VTNetMsgReply, code, 0);
    }
    return code;
}

// The connection may be named by service id or device name. An unknown one and another user's get
// different codes, and in neither case does the reply carry a service id.
int VTSessionsManager::isConnected(VTNetClient* client) {
    VTNetReadParamsCommandSrv request;
    request.addParam(client);
    request.exec();
    VTNetConnection* connection = findConnection(request.getServiceId(), request.getDeviceName());
    if (!connection) {
        client->pendingReply.emplace<VTNetReturnStatusCommandSrv>(client->socket, VTNetMsgReply,
                                                                  VTNetRetConnectionNotFound, 0);
        return VTNetRetConnectionNotFound;
    }
    // Another user's link: neither its state nor its service id.
    if (!mayUse(client, connection)) {
        client->pendingReply.emplace<VTNetReturnStatusCommandSrv>(client->socket, VTNetMsgReply, VTNetRetServerError,
                                                                  0);
        return VTNetRetServerError;
    }
    VTNetCheckConnectionCommandSrv check(this);
    check.addParam(const_cast<char*>(connection->serviceId.c_str()));
    const int code = check.exec();
    // The check's result travels as the status beside the service id, so a client that asked by
    // device name also learns the id.
    client->pendingReply.emplace<VTNetReturnSIDCommandSrv>(client->socket, unsigned(code))
        .addParam(const_cast<char*>(connection->serviceId.c_str()));
    return code;
}

// Unlike the requests above, this one and getProperty set no pendingReply here; they pass on the
// command's code.
int VTSessionsManager::setProperties(VTNetClient* client) {
    VTNetSetPropertiesCommandSrv command(this);
    command.addParam(client);
    return command.exec();
}

int VTSessionsManager::getProperty(VTNetClient* client) {
    VTNetGetPropertyCommandSrv command(this);
    command.addParam(client);
    return command.exec();
}

int VTSessionsManager::registerClient(VTNetClient* client) {
    VTNetRegisterClientCommandSrv command;
    command.addParam(client);
    const int code = command.exec();
    // The reply is made whatever the code, so a failed registration is answered too.
    client->pendingReply.emplace<VTNetReturnStatusCommandSrv>(client->socket, VTNetMsgReply, code, 0);
    return code;
}
