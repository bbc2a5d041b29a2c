#pragma once
// What the main application's surfaces ask of the application manager. The manager implements
// it; the surfaces reach the manager through nothing else.
#include <QObject>

class VTSKLSurfacesHost {
  public:
    virtual ~VTSKLSurfacesHost() = default;
    // Whether the plug-ins container may flip now: always while connected, otherwise only back
    // to surface 1.
    virtual bool isPluginsSwitchAllowed() = 0;
};
