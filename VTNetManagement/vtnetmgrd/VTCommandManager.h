#pragma once
// The daemon's command server: the listening socket, its clients and their requests, the
// dispatch to the command handlers, and the connections the daemon started with their status.
#include "ClientWatch.h"
#include "LocalSocket.h"
#include "VTNetCfgHandler.h"
#include "VTNetClient.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace sc {
class NetworkConnection;
}
class VTNetConnection;

class VTCommandManager : public VTNetCfgHandler {
  public:
    VTCommandManager();
    VTCommandManager(const VTCommandManager&) = delete;
    VTCommandManager& operator=(const VTCommandManager&) = delete;
    ~VTCommandManager() override;

    // Throws the failure text ("<what>: <system error>") when the socket cannot be set up.
    void startListen();
    void stopListen();

    static void listenCallBack(void* info);
    void acceptMessage();
    static void acceptCallBack(int socket, void* info);
    void processMsg(int socket);
    void processRequest(VTNetClient* client);

    // The client's peer as it was accepted.
    VTNetClient* newClient(int socket, const std::optional<fnd::PeerCredentials>& peer);
    void disposeClient(VTNetClient* client);
    VTNetClient* findBySocket(int socket);

    VTNetConnection* findConnectionByDeviceNameRef(const std::string& deviceName);
    VTNetConnection* findConnectionByServiceId(const std::string& serviceId);
    // By the service id when there is one, else by the device name.
    VTNetConnection* findConnection(const std::optional<std::string>& serviceId,
                                    const std::optional<std::string>& deviceName);
    // Root and the user who started the connection.
    static bool mayUse(const VTNetClient* client, const VTNetConnection* connection);

    // Which limit ended the service's last link, kept past the link for its user to ask; a new
    // start of the service forgets it.
    struct EndReason {
        VTNetEndReason reason = VTNetEndNone;
        uid_t owner = 0;
    };
    void noteEndReason(const VTNetConnection& connection, VTNetEndReason reason);
    std::optional<EndReason> endReasonOf(const std::string& serviceId) const;

    // After a restart: the stored services published again, and the connections of the links
    // that the PPP controller still runs.
    void recoverConnections();

    static void connectionCallBack(sc::NetworkConnection& connection, int status, void* info);
    void connectionChanged(sc::NetworkConnection& connection, int status);

    int startConnection(VTNetClient* client);
    int stopConnection(VTNetClient* client);
    // The queries reach the interface sessions and the storage: the sessions manager answers them.
    virtual int getSessionStatistics(VTNetClient* client) = 0;
    virtual int isConnected(VTNetClient* client) = 0;
    virtual int setProperties(VTNetClient* client) = 0;
    virtual int getProperty(VTNetClient* client) = 0;
    virtual int registerClient(VTNetClient* client) = 0;

    // Reads until count bytes arrived: the count so far when a read would block, -1 at the end of
    // the stream or on an error. Writes until count bytes are out (never raising SIGPIPE): count, or -1.
    static int readN(int fd, void* buffer, int count);
    static int writeN(int fd, const void* data, int count);

  private:
    // The slots are shared: one user holds at most this fraction of them.
    static constexpr size_t kClientShares = 4;

    // The bytes of a request (header included) read before its buffer takes the announced size.
    static constexpr int64_t kFirstPart = 4096;
    // Requests above this many bytes have their memory given back to the system soon after.
    static constexpr qsizetype kLargeRequest = 16 * 1024;
    static constexpr double kTrimDelaySeconds = 1;

    static std::optional<uid_t> ownerOf(const VTNetClient& client);
    // Empties the client's request buffer, which is freed unless it is small.
    void releaseRequest(VTNetClient& client);
    // Bytes or the end wait in the socket.
    static bool hasPendingInput(int socket);
    // Closes the client that makes room for a newcomer of `user`, when room must be made; false
    // when none may go and the newcomer is refused.
    bool makeRoomFor(std::optional<uid_t> user);
    void expireClient(int socket);
    bool waitsForStatus(const VTNetClient* client) const;

    fnd::LocalListener listener_;
    fnd::RunLoop::SourceId listenSource_ = 0;
    // By descriptor; and how many each user holds (no user: a peer whose credentials failed).
    std::unordered_map<int, std::unique_ptr<VTNetClient>> clients_;
    std::map<std::optional<uid_t>, size_t> held_;
    std::map<std::string, VTNetConnection*> connections_;
    std::map<std::string, EndReason> endReasons_;
    fnd::ClientWatch watch_;
    fnd::RunLoop::SourceId trimTimer_ = 0;
};
