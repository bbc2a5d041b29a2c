#pragma once
// The application manager's side of the main window's container, for the plug-in tests.
#include "VTSKLSurfacesHost.h"

namespace plugintest {

// The application manager, connected or idle: the container may flip at any time while
// connected, and only back to surface 1 while idle.
struct StandInSurfacesHost : VTSKLSurfacesHost {
    explicit StandInSurfacesHost(bool connected) : connected(connected) {}
    bool isPluginsSwitchAllowed() override { return connected; }
    int getAppState() override { return connected ? 1 : 2; }
    void updateApp() override {}
    void removeAllProfiles() override {}
    void runTuneMainMenuHook() override {}
    bool updateFeatureActivated() override { return false; }
    bool updateSourceConfigured() override { return false; }
    void sklChangeProfile() override {}
    void goToState(int) override {}
    void terminate() override {}
    bool compareCurrentHomeNetworkAndConfiguredHomeNetwork(const QString&, QString*) override { return true; }
    bool isDeviceReady(const QString&) override { return connected; }
    QImage deviceTypeImage(unsigned) override { return {}; }
    void setGpsMode(const QString&, unsigned, int) override {}
    int getGpsMode(const QString&, unsigned) override { return 0; }
    bool connected;
};

}  // namespace plugintest
