#pragma once
// Receiver of network-configuration events; the daemon's command manager implements it.
class VTIfNet;

class VTNetCfgHandler {
  public:
    virtual ~VTNetCfgHandler() = default;
    virtual void fireConfigChanged() = 0;
    virtual void fireIfChanged(VTIfNet** interfaces) = 0;
    virtual void fireIfStatusChanged(VTIfNet** interfaces) = 0;
};
