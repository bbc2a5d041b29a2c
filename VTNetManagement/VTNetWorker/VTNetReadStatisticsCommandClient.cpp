/*
 * Sends the statistics request and keeps the reply record only when its return code is 0.
 */
#include "VTNetReadStatisticsCommandClient.h"

int VTNetReadStatisticsCommandClient::exec() {
    const QByteArray reply = execWithReply(VTNetMsgGetStatistics);
    const int status = int(lastReply_.returnCode);
    if (status == 0) keepReturnRecord(reply);
    return status;
}
