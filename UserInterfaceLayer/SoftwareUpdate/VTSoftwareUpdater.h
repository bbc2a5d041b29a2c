#pragma once
// Decides when an update check starts and, before the update engine goes on with one, uploads
// the software details and hands the engine the appcast address and update type of the
// server's reply. A state file ($XDG_STATE_HOME/skerrylink/UpdateState.plist) remembers across
// runs whether a check was under way, abandoned or done.
#include "SDUploadAction.h"
#include "VTUpdateEngine.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class VTDeviceManager;
namespace serialclock {
class Timer;
}

class VTSoftwareUpdater : public QObject, public SDUploadActionDelegate {
    Q_OBJECT
  public:
    // Hears the engine's will-restart and update-abandoned notifications.
    VTSoftwareUpdater(VTUpdateEngine& engine, SoftwareDetails& details);
    ~VTSoftwareUpdater() override;
    // The main application's updater: the shared engine and software details, the update server
    // of the main bundle's Info keys, and automatic checks on the schedule of the preferences,
    // each started as the update-condition notification starts one.
    static VTSoftwareUpdater& getInstance();

    // The firmware version and device code come from its device information.
    void setDeviceManager(const VTDeviceManager* manager) { deviceManager = manager; }
    const VTDeviceManager* getDeviceManager() const { return deviceManager; }
    // The application repository's "skerrylink/UpdateFeatureActivated"; false when missing.
    bool updateFeatureActivated() const;
    bool updateInProgress() { return updaterExt.updateInProgress(); }

    // Where the update server is (the main bundle's "VTUpdateScriptHost" and "VTUpdateScriptPath").
    void setUploadTarget(const std::optional<QString>& host, const std::optional<QString>& path);

    static QString updateStateFilename();
    static void writeUpdateStateFile(int state);
    static void removeUpdateStateFile();
    static int lookupUpdateStateFile();

    void checkForUpdates();
    // Automatic checks, only while the update feature is on.
    void applicationReachedUpdateCondition();
    void checkForUpdateIfFirstStart();
    int retriesLeft() const { return retries; }

    // The engine's callbacks.
    void checkForUpdatesTriggered();
    void updateDone() { updateStateFile(); }
    void updateAbandoned() { writeUpdateStateFile(1); }
    // Brings the state file up to date and asks the application to terminate; after an update that
    // restarts it, the application starts again once this run has ended.
    void updateStateFile();
    // Runs the command once the process has ended; false when nothing could be started.
    static bool startAfterEnd(qint64 pid, const QStringList& command);
    // How the application starts again after an update that restarts it (tests replace it).
    void setRestart(std::function<void()> starter) { restart = std::move(starter); }
    void applicationWillTerminate() { updateStateFile(); }

    void endWithDataDictionary(const std::optional<fnd::PlistValue>& reply) override;
    void errorOccured() override;

  private:
    void startCheck(bool manual, bool resetSettings);
    void uploadSoftwareDetails();

    std::unique_ptr<SDUploadAction> action;
    VTUpdateEngine& updaterExt;
    SoftwareDetails& details;
    const VTDeviceManager* deviceManager = nullptr;
    int retries = 0;
    std::optional<QString> host;
    std::optional<QString> path;
    std::unique_ptr<serialclock::Timer> retryTimer;
    std::function<void()> restart = [] {
        startAfterEnd(QCoreApplication::applicationPid(),
                      QStringList{QCoreApplication::applicationFilePath()} + QCoreApplication::arguments().mid(1));
    };
};
