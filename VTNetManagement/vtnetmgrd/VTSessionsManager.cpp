#include "VTSessionsManager.h"

#include "RunLoop.h"
#include "VTNetSessionMgrEnv.h"

void VTSessionsManager::start() {
    startListen();
    // Requests that come in meanwhile wait for the recovered connections in the socket's backlog.
    recoverConnections();
}

void VTSessionsManager::run() {
    for (;;) {
        fnd::RunLoop::current().runInMode(env_->sessionCheckInterval, true);
        if (!checkStatus()) return;
    }
}

bool VTSessionsManager::checkStatus() {
    const uint32_t flags = env_->signalFlags;
    if (flags & kSignalStop) {
        __atomic_fetch_and(&env_->signalFlags, ~uint32_t(kSignalStop), __ATOMIC_SEQ_CST);
        stop();
        return false;
    }
    if (flags & kSignalStore) __atomic_fetch_and(&env_->signalFlags, ~uint32_t(kSignalStore), __ATOMIC_SEQ_CST);
    return true;
}

void VTSessionsManager::stop() { stopListen(); }
