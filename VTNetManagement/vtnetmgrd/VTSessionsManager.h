#pragma once
// The daemon's central object: the command server, and the interface sessions it keeps for
// every interface that carries a service. A check timer samples the sessions and ends the
// connections past their limits; between the checks a limit timer ends a link at its time
// limit's end and judges byte limits on counters fetched every quarter second; a store timer,
// aligned to local midnight, writes a slice of every session; network events rebuild the set
// of sessions.
#include "RunLoop.h"
#include "VTCommandManager.h"
#include "VTIfSession.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

struct VTNetSessionMgrEnv;
class VTIfFilterFactory;
class VTIfSessionDB;
class VTNetConnection;
class VTNetService;

class VTSessionsManager : public VTCommandManager {
  public:
    using SessionMap = std::map<std::string, std::unique_ptr<VTIfSession>>;

    VTSessionsManager();
    ~VTSessionsManager() override;

    void setEnv(VTNetSessionMgrEnv* env) { env_ = env; }
    void start();
    // Runs slices of one check interval until checkStatus says stop.
    void run();
    // Stop flag: stops and answers false. Store flag: stores every session once.
    bool checkStatus();
    void stop();

    void update();
    void store();
    void startNetListen();
    void updateSessions();
    void stopNetListen();

    VTIfSession* findSessionByServiceId(const std::string& serviceId);
    VTIfSession* findSessionByDeviceName(const std::string& name);
    const char* getSessionGUIDByService(const std::string& serviceId);
    // After a change of the limits: restarts the parts of the count and keeps the new state with the link.
    void takeSessionSnapshotByService(const std::string& serviceId, uint32_t parts);
    std::optional<VTNetIfSessionData> getSessionDataByService(const std::string& serviceId);
    std::optional<VTNetIfSessionData> getSessionDataByDevice(const std::string& name);
    std::optional<VTNetIfSessionData> getLastSnapshotDataByService(const std::string& serviceId);
    std::optional<VTNetIfSessionData> getLastSnapshotDataByDevice(const std::string& name);

    int getSessionStatistics(VTNetClient* client) override;
    int isConnected(VTNetClient* client) override;
    int setProperties(VTNetClient* client) override;
    int getProperty(VTNetClient* client) override;
    int registerClient(VTNetClient* client) override;

    // A session's row and properties: for root and the owner of its daemon connection; a
    // session the daemon did not start, for root and the console user.
    bool mayRead(const VTNetClient* client, const VTIfSession* session);

    void fireConfigChanged() override;
    void fireIfChanged(VTIfNet** interfaces) override;
    void fireIfStatusChanged(VTIfNet** interfaces) override;

    // Seconds from `now` to the first store tick: local midnight plus whole store intervals.
    static double firstStoreDelay(double interval, time_t now);

  private:
    // How often counters are fetched for a byte limit between the checks, and how far past its
    // moment the limit timer looks, so that the time limit is past when it is judged.
    static constexpr double kByteLimitSampleSeconds = 0.25;
    static constexpr double kPastTheMoment = 0.001;

    void installSessionsCheckTimer();
    void armLimitTimer();
    void checkLimits();
    void endConnection(VTIfSession& session, VTNetConnection& connection, VTNetEndReason reason);
    void installSessionsStoreTimer();
    void removeTimers();
    bool storing() const;
    bool accepts(VTIfFilterFactory& factory, VTIfNet* net);
    void createNewSession(SessionMap& sessions, VTNetService* service);
    void closeSessions(SessionMap& sessions);
    // Runs a timer's or an event's work; nothing it throws ends the daemon.
    template <typename Work>
    void guarded(const char* what, Work work);

    VTNetSessionMgrEnv* env_ = nullptr;
    fnd::RunLoop::SourceId checkTimer_ = 0;
    fnd::RunLoop::SourceId storeTimer_ = 0;
    fnd::RunLoop::SourceId limitTimer_ = 0;
    SessionMap sessions_;
    std::unique_ptr<VTIfSessionDB> consoleLink_;
};
