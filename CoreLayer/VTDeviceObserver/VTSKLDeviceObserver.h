#pragma once
// The observer of supported devices: opens the main application when a device comes and the
// preferences ask for it while the user's login session is the active one, and keeps the
// menu-bar extra loaded or removed as the preferences say.
#include "VTLoginSession.h"
#include "VTSKLMenuExtraInterface.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class VTSKLDeviceObserver : public QObject, public VTLoginSessionListener {
    Q_OBJECT
  public:
    // menuExtraBundle: where "VTSKLMenuExtra.menu" lies (by default among the resources of the
    // program's own bundle).
    explicit VTSKLDeviceObserver(std::optional<QString> menuExtraBundle = defaultMenuExtraBundle());
    ~VTSKLDeviceObserver() override;
    static std::optional<QString> defaultMenuExtraBundle();

    void start();
    void stop();
    bool checkConditionsForStartSKL() const { return isActive; }
    void sessionActivated() override;
    void sessionDeactivated() override;
    void preferencesChanged();
    void loadSKLMenuExtra();
    void removeSKLMenuExtra();
    void sklOpen();
    void applicationDidFinishLaunching();
    bool applicationShouldTerminate();

    // Pairs (callout path, tty) of the serial ports of the device named so; nullopt when none is.
    static std::optional<QStringList> bsdDevNameFromIODevName(const QString& name);
    static void logBSDNames(const std::optional<QStringList>& names);

    virtual void deviceWasAdded(const QString& path);
    virtual void devicePoweredOn(const QString& path);
    void deviceRemoved(const QString& path);

  protected:
    // Opens the main application when the session is active and the preference is true.
    void startIfWanted(const char* preference, const char* title);
    // Called after the main application was launched by name.
    virtual void launchedByName() {}
    const char* pathLogFormat_ = "Observer:From Path: %1";

  private:
    static bool preference(const char* key);
    static bool openApplication(const QString& path);

    bool isActive = true;
    VTSKLMenuExtraInterface* sklExtraItem = nullptr;
    std::optional<QString> menuExtraBundle_;
    VTLoginSession loginSession_;
    int prefsObservation_ = 0;
};
