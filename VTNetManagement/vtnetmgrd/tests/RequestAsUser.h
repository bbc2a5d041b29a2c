#pragma once
// A request to the daemon sent by another user, from a child process under that user's id.
#include "DaemonFixture.h"
#include "OtherUser.h"

// The reply code a request gets when the user sends it; 201 when it could not be sent, 202
// when no reply came.
inline int replyCodeAsUser(uid_t uid, const QByteArray& request) {
    return runAsUser(uid, [&] {
        RawClient client;
        if (!client.isConnected() || !client.send(request)) return 201;
        const QByteArray reply = client.receive(20);
        return reply.size() == 20 ? int(VTNetMsg::decode(reply.constData()).returnCode) : 202;
    });
}
