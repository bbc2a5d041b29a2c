#pragma once
// Decides when an update check starts and, before the update engine goes on with one, uploads
// the software details and hands the engine the appcast address and update type of the
// server's reply. A state file ($XDG_STATE_HOME/skerrylink/UpdateState.plist) remembers across
// runs whether a check was under way, abandoned or done.
#include "SDUploadAction.h"

#include <QString>

#include <memory>
#include <optional>

namespace serialclock {
class Timer;
}

// The update engine as the updater drives it.
class VTUpdateEngine {
  public:
    virtual ~VTUpdateEngine() = default;
    virtual void resetToDefaults() = 0;
    // The updater hears the engine's checkForUpdatesTriggered and updateDone.
    virtual void setUpdateController(class VTSoftwareUpdater* controller) = 0;
    virtual void checkForUpdates(bool manual) = 0;
    virtual bool updateInProgress() = 0;
    virtual void continueUpdate(const QString& appcastUrl, int updateType, bool restart,
                                const std::optional<QString>& installerBundleName) = 0;
    // The software-details upload failed.
    virtual void abandonUpdate() = 0;
};

class VTSoftwareUpdater : public SDUploadActionDelegate {
  public:
    VTSoftwareUpdater(VTUpdateEngine& engine, SoftwareDetails& details);
    ~VTSoftwareUpdater() override;

    // Where the update server is (the main bundle's "VTUpdateScriptHost" and "VTUpdateScriptPath").
    void setUploadTarget(const std::optional<QString>& host, const std::optional<QString>& path);

    static QString updateStateFilename();
    static void writeUpdateStateFile(int state);
    static void removeUpdateStateFile();
    static int lookupUpdateStateFile();

    void checkForUpdates();
    void applicationReachedUpdateCondition();
    void checkForUpdateIfFirstStart();
    int retriesLeft() const { return retries; }

    // The engine's callbacks.
    void checkForUpdatesTriggered();
    void updateDone() { updateStateFile(); }
    void updateAbandoned() { writeUpdateStateFile(1); }
    void updateStateFile();

    void endWithDataDictionary(const std::optional<fnd::PlistValue>& reply) override;
    void errorOccured() override;

  private:
    void startCheck(bool manual, bool resetSettings);
    void uploadSoftwareDetails();

    std::unique_ptr<SDUploadAction> action;
    VTUpdateEngine& updaterExt;
    SoftwareDetails& details;
    int retries = 0;
    std::optional<QString> host;
    std::optional<QString> path;
    std::unique_ptr<serialclock::Timer> retryTimer;
};
