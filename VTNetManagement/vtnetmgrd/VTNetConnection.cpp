#include "VTNetConnection.h"

#include "NetworkConnection.h"
#include "RunLoop.h"
#include "VTNetPostConfigCommandSrv.h"

std::unique_ptr<sc::NetworkConnection> VTNetMakeSystemConnection(const std::string& serviceId,
                                                                 VTNetStatusCallback callback, void* info) {
    return std::make_unique<sc::NetworkConnection>(
        serviceId, [callback, info](sc::NetworkConnection& c, int status) { callback(c, status, info); });
}

VTNetConnection::VTNetConnection() = default;

VTNetConnection::~VTNetConnection() {
    // The system connection may be the one whose status callback is running right now:
    // it goes away on the next turn of the run loop, not under its own feet.
    if (connection) {
        std::shared_ptr<sc::NetworkConnection> doomed(std::move(connection));
        fnd::RunLoop::current().addTimer(0, 0, [doomed] {});
    }
}

VTNetConnection* VTNetConnection::retainConnection() {
    ++referenceCount;
    return this;
}

void VTNetConnection::releaseConnection() {
    if (--referenceCount == 0) delete this;
}
