#include "VTNetRegisterClientCommandSrv.h"

#include "VTCrashReporter.h"
#include "VTNetClient.h"
#include "VTNetSessionMgrEnv.h"
#include "VTProcesses.h"
#include "VTRefusalLog.h"

#include <syslog.h>
#include <unistd.h>

using vtnetmgr::logEx;

int VTNetRegisterClientCommandSrv::addParam(void* client) {
    VTNetAbstractCommandSrv::addParam(client);
    pid_ = pid_t(int32_t(VTNetMsg::decode(client_->request.constData()).value1));
    return 0;
}

int VTNetRegisterClientCommandSrv::exec() {
    if (!isRequestUserAllowed()) return VTNetRetServerError;
    // The pidfd taken first names the process for good; it still running after its ids were
    // read proves they were its own. Every id must be the caller's: a set-user-id program's are not.
    const int pidFd = VTProcesses::openPidFd(pid_);
    const std::optional<uid_t> owner = pidFd >= 0 ? VTProcesses::getUidProcessWithPid(pid_) : std::nullopt;
    if (!owner || !VTProcesses::isRunning(pidFd) || (client_->peerUid != 0 && *owner != client_->peerUid)) {
        vtnetmgr::logRefusal(client_, "Client request refused: process %d is not the caller's", int(pid_));
        if (pidFd >= 0) ::close(pidFd);
        return VTNetRetServerError;
    }
    logEx(LOG_INFO, kLogDebug, "Register new client with pid: %d", int(pid_));
    VTCrashReporter::getInstance()->addClient(pid_, pidFd);
    return VTNetRetOK;
}
