#include "VTNetReadStatisticsCommandClient.h"

int VTNetReadStatisticsCommandClient::exec() {
    const QByteArray reply = execWithReply(VTNetMsgGetStatistics);
    const int status = int(lastReply_.returnCode);
    if (status == 0 && reply.size() > VTNetMsg::HeaderSize)
        returnValue_ = VTNetParam::fromBytes(reply.mid(VTNetMsg::HeaderSize));
    return status;
}
