#pragma once
// One accepted client connection of the command server and the request it is collecting.
#include "RunLoop.h"
#include "VTNetAbstractReturnCommandSrv.h"

#include <QByteArray>

#include <sys/types.h>

struct VTNetClient {
    int socket = -1;
    fnd::RunLoop::SourceId source = 0;
    // Header and payload of the request being read; empty between requests, when it keeps the
    // capacity of a small last one.
    QByteArray request;
    uint32_t bytesRead = 0;
    int64_t totalLength = 0;  // 20 + payload length once the header is in
    char header[20] = {};
    VTNetPendingReply pendingReply;
    // The peer's credentials, taken when the connection was accepted.
    bool hasPeer = false;
    uid_t peerUid = 0;
    pid_t peerPid = 0;
};
