#pragma once
// Decides when an update check starts and, before the update engine goes on with one, uploads
// the software details and hands the engine the appcast address and update type of the
// server's reply. A state file ($XDG_STATE_HOME/skerrylink/UpdateState.plist) remembers across
// runs whether a check was under way, abandoned or done. What the user is to read of a check
// comes as userNotice.
#include "SDUploadAction.h"
#include "VTUpdateEngine.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class VTDeviceManager;
class VTPreferencesStorage;
namespace serialclock {
class Timer;
}

// Where the update server is: its host and the path of its script.
struct UpdateSource {
    std::optional<QString> host;
    std::optional<QString> path;
    bool configured() const { return host && !host->isEmpty() && path && !path->isEmpty(); }
};

class VTSoftwareUpdater : public QObject, public SDUploadActionDelegate {
    Q_OBJECT
  public:
    // Hears the engine's will-restart and update-abandoned notifications.
    VTSoftwareUpdater(VTUpdateEngine& engine, SoftwareDetails& details);
    ~VTSoftwareUpdater() override;
    // The main application's updater: the shared engine and software details, the update server
    // of the user's preferences "VTUpdateScriptHost" and "VTUpdateScriptPath" or else of the main
    // bundle's Info values of those keys, read at each check, and automatic checks on the schedule
    // of the preferences, each started as the update-condition notification starts one.
    static VTSoftwareUpdater& getInstance();

    // The firmware version and device code come from its device information.
    void setDeviceManager(const VTDeviceManager* manager) { deviceManager = manager; }
    const VTDeviceManager* getDeviceManager() const { return deviceManager; }
    // The application repository's "skerrylink/UpdateFeatureActivated"; false when missing.
    bool updateFeatureActivated() const;
    bool updateInProgress() { return updaterExt.updateInProgress(); }

    // The user's preferences "VTUpdateScriptHost" and "VTUpdateScriptPath", each where it is set,
    // else the bundle's Info value of that key.
    static UpdateSource updateSourceOf(const VTPreferencesStorage& preferences, const SoftwareDetails& details);
    // Where the update server is, asked at each check.
    void setUpdateSource(std::function<UpdateSource()> reader) { source = std::move(reader); }
    void setUploadTarget(const std::optional<QString>& host, const std::optional<QString>& path);
    // Without a host and path no check starts: the user who asks is told so.
    bool updateSourceConfigured() const { return source().configured(); }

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
    // How the application is asked to terminate, as its user's Quit asks it (QCoreApplication::quit
    // unless set).
    void setTerminate(std::function<void()> request) { terminateApplication = std::move(request); }
    // The application terminates: the state file is brought up to date, nothing more is asked.
    void applicationWillTerminate() { recordEnd(); }

    void endWithDataDictionary(const std::optional<fnd::PlistValue>& reply) override;
    void errorOccured() override;

  signals:
    // A text for the user: why the check the user asked for found nothing, or why an update was
    // not installed.
    void userNotice(const QString& text);

  private:
    void startCheck(bool manual, bool resetSettings);
    void recordEnd();
    void uploadSoftwareDetails();
    // Tells the user, when the check running is one the user asked for.
    void tellAsker(const QString& text);

    std::unique_ptr<SDUploadAction> action;
    VTUpdateEngine& updaterExt;
    SoftwareDetails& details;
    const VTDeviceManager* deviceManager = nullptr;
    int retries = 0;
    bool manualCheck = false;
    std::function<UpdateSource()> source = [] { return UpdateSource{}; };
    std::unique_ptr<serialclock::Timer> retryTimer;
    std::function<void()> terminateApplication = [] { QCoreApplication::quit(); };
    std::function<void()> restart = [] {
        startAfterEnd(QCoreApplication::applicationPid(),
                      QStringList{QCoreApplication::applicationFilePath()} + QCoreApplication::arguments().mid(1));
    };
};
