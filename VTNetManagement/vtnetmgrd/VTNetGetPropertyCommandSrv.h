#pragma once
// The get-property request: the session GUID (8), the flags word (24) or a limit (time 9, bytes 10,
// idle time 12) of a service's link, or which limit ended its last link (27).
#include "VTNetAbstractReturnCommandSrv.h"

class VTNetConnection;
class VTSessionsManager;

class VTNetGetPropertyCommandSrv : public VTNetAbstractReturnCommandSrv {
  public:
    explicit VTNetGetPropertyCommandSrv(VTSessionsManager* manager) : manager_(manager) {}
    int addParam(void* client) override;
    // Writes the reply whatever the request's props say; its code.
    int exec() override;

  private:
    int sessionGUID();
    // A value of the service's connection, for root and its owner, as value 1.
    int connectionProperty(const char* invalidService, uint32_t (*value)(const VTNetConnection&));
    // For root and the link's owner; none known is no limit.
    int endReason();

    std::optional<std::string> serviceId_;
    uint32_t propertyId_ = 0;
    VTSessionsManager* manager_;
};
