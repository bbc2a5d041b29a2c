#pragma once
// A daemon request as an object: records are added, props set, and exec runs the request on a
// fresh connection to the daemon's socket, keeping what the reply returned. Failures are
// thrown as fnd::VTException with the failure's text.
#include "VTNetAbstractCommand.h"

#include <optional>
#include <vector>

class VTNetAbstractCommandClient : public vtnetmgr_command::VTNetAbstractCommand {
  public:
    ~VTNetAbstractCommandClient() override;

    void addStringParam(VTNetParams id, const char* text);
    void addNumberParam(VTNetParams id, unsigned long number);
    void addStringArrayParam(VTNetParams id, const char* text, unsigned count);
    // Takes over a record made with new VTNetParam.
    int addParam(void* record) override;

    void setCommandProps(unsigned long props) { props_ = props; }
    unsigned long getCommandProps() const { return props_; }
    unsigned long getExtCode() const { return extCode_; }

    std::optional<QByteArray> getReturnString();
    uint32_t getReturnNumber();
    std::optional<QByteArray> getReturnData();
    int getReturnType();

    // How long a read waits for the daemon: a reply, and the connection status after a start.
    static void setReadTimeouts(double replySeconds, double statusSeconds);
    static double replyTimeout();
    static double statusTimeout();

  protected:
    VTNetAbstractCommandClient() = default;

    void openSockD();
    void closeSockD();
    QByteArray buildMsg(VTNetMessageTypes type, uint32_t value1 = 0, uint32_t value2 = 0);
    QByteArray pack() const;
    void sendMessage(const QByteArray& message);
    // Header and payload of the next message, waiting at most `timeout` seconds.
    QByteArray readResponse(double timeout);
    // The next message, which must be of `type`; its header becomes the last reply header.
    QByteArray readExpected(VTNetMessageTypes type, double timeout);
    // Runs a request that always gets one reply (props 1); the ext code is taken from it.
    QByteArray execWithReply(VTNetMessageTypes type, uint32_t value1 = 0, uint32_t value2 = 0);
    // The reply's record, when it has one, becomes the return value.
    void keepReturnRecord(const QByteArray& reply);
    // Runs a start or stop request by the props' bits; keepPayload stores a start's service id.
    int execConnectionRequest(VTNetMessageTypes type, bool keepPayload, bool anyStatusIsSuccess);

    int socket_ = -1;
    std::vector<VTNetParam> params_;
    unsigned long props_ = 0;
    unsigned long extCode_ = 0;
    VTNetMsg lastReply_;
    std::optional<VTNetParam> returnValue_;
};
