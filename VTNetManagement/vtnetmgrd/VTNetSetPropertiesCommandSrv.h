#pragma once
// The set-properties request: new time, byte and idle limits of a connection the daemon
// started; a changed limit makes its session count again from a fresh snapshot.
#include "VTNetAbstractReturnCommandSrv.h"

class VTSessionsManager;
class VTNetConnection;

class VTNetSetPropertiesCommandSrv : public VTNetAbstractReturnCommandSrv {
  public:
    explicit VTNetSetPropertiesCommandSrv(VTSessionsManager* manager) : manager_(manager) {}
    int addParam(void* client) override;
    // Writes the reply whatever the request's props say; the code.
    int exec() override;

  private:
    using Updater = int (VTNetSetPropertiesCommandSrv::*)(VTNetParams id);
    int findConnnection();
    int updateTimeLimit(VTNetParams id);
    int updateBytesLimit(VTNetParams id);
    int updateIdleTime(VTNetParams id);
    int run();

    static const std::pair<VTNetParams, Updater> kUpdaters[3];
    std::optional<std::string> serviceId_;
    VTSessionsManager* manager_;
    VTNetConnection* connection_ = nullptr;
    uint32_t changes_ = 0;
};
