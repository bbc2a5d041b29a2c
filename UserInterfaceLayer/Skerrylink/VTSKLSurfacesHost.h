#pragma once
// What the main application's surfaces ask of the application manager, and of the device kit
// through it. The manager implements it; the surfaces reach the manager through nothing else.
#include <QImage>
#include <QString>

#include <optional>

class VTSKLSurfacesHost {
  public:
    virtual ~VTSKLSurfacesHost() = default;
    // Whether the plug-ins container may flip now: always while connected, otherwise only back
    // to surface 1.
    virtual bool isPluginsSwitchAllowed() = 0;
    // The application state (1 connected, 2 idle, 4 connecting, 5 disconnecting, ...).
    virtual int getAppState() = 0;
    // Brings the application up to date after a profile change.
    virtual void updateApp() = 0;
    virtual void removeAllProfiles() = 0;
    // Runs the hook the application repository names for tuning the main menu, when it names one.
    virtual void runTuneMainMenuHook() = 0;
    // Whether the software updater's feature is active.
    virtual bool updateFeatureActivated() = 0;
    // Whether the software updater knows an update server to ask.
    virtual bool updateSourceConfigured() = 0;

    // Starts the profile set-up (the configurator) for a changed profile.
    virtual void sklChangeProfile() = 0;
    virtual void goToState(int state) = 0;
    virtual void terminate() = 0;
    // Whether the network the device reports is the configured home network; *current gets the
    // reported network's short name.
    virtual bool compareCurrentHomeNetworkAndConfiguredHomeNetwork(const QString& configured, QString* current) = 0;

    // The device kit's answers.
    virtual bool isDeviceReady(const QString& deviceName) = 0;
    virtual QImage deviceTypeImage(unsigned deviceId) = 0;
    // Sets the device's GPS mode (command 1 with that mode as its parameter).
    virtual void setGpsMode(const QString& monitorDeviceName, unsigned deviceId, int mode) = 0;
    // Reads the device's GPS mode back (command 2).
    virtual int getGpsMode(const QString& monitorDeviceName, unsigned deviceId) = 0;
};
