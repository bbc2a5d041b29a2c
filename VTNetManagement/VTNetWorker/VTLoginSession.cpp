#include "VTLoginSession.h"

#include "VTNetMsg.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>

namespace {

// The kernel's audit session of the process; "unset" reads as no session.
uint32_t auditSessionId() {
    std::ifstream in("/proc/self/sessionid");
    unsigned long id = 0;
    if (!(in >> id) || id >= 0xFFFFFFFFUL) return 0;
    return uint32_t(id);
}

bool inGraphicalSession() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

VTLoginSession::VTLoginSession() : sessionId_(auditSessionId()) {
    if (!inGraphicalSession()) return;
    uid_ = ::getuid();
    const std::optional<std::string> name = VTNetAccountName(uid_);
    if (!name) return;
    userName_ = *name;
    infoAvailable_ = true;
}
