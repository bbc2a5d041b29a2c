/*
 * Runs one exchange and overwrites the sent values with the reply's, whatever its return code.
 */
#include "VTNetGeneralCommandClient.h"

int VTNetGeneralCommandClient::exec() {
    const QByteArray reply = execWithReply(type_, value_, value2_);
    value_ = lastReply_.value1;
    value2_ = lastReply_.value2;
    keepReturnRecord(reply);
    return int(lastReply_.returnCode);
}
