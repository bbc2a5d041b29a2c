#pragma once
// The get-property request: the session GUID (8) or the flags word (24) of a service's link.
#include "VTNetAbstractReturnCommandSrv.h"

class VTSessionsManager;

class VTNetGetPropertyCommandSrv : public VTNetAbstractReturnCommandSrv {
  public:
    explicit VTNetGetPropertyCommandSrv(VTSessionsManager* manager) : manager_(manager) {}
    int addParam(void* client) override;
    // Writes the reply whatever the request's props say; its code.
    int exec() override;

  private:
    int sessionGUID();
    int connectionFlags();

    std::optional<std::string> serviceId_;
    uint32_t propertyId_ = 0;
    VTSessionsManager* manager_;
};
