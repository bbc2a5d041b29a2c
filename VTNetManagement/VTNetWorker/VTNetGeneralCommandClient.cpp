#include "VTNetGeneralCommandClient.h"

int VTNetGeneralCommandClient::exec() {
    const QByteArray reply = execWithReply(type_, value_, value2_);
    value_ = lastReply_.value1;
    value2_ = lastReply_.value2;
    if (reply.size() > VTNetMsg::HeaderSize) returnValue_ = VTNetParam::fromBytes(reply.mid(VTNetMsg::HeaderSize));
    return int(lastReply_.returnCode);
}
