#pragma once
// The update engine as the software updater drives it: the updater starts checks and, once the
// software details are uploaded, continues or abandons them; the engine calls the updater back
// when it needs the upload (checkForUpdatesTriggered) and when an update is installed (updateDone).
#include <QObject>
#include <QString>

#include <optional>

class VTSoftwareUpdater;

class VTUpdateEngine : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    virtual void resetToDefaults() = 0;
    virtual void setUpdateController(VTSoftwareUpdater* controller) = 0;
    virtual void checkForUpdates(bool manual) = 0;
    virtual bool updateInProgress() = 0;
    virtual void continueUpdate(const QString& appcastUrl, int updateType, bool restart,
                                const std::optional<QString>& installerBundleName) = 0;
    // The software-details upload failed.
    virtual void abandonUpdate() = 0;

  signals:
    // An update was installed and the application is to start again.
    void updateWillRestart();
    void updateAbandoned();
    // What the user is to read of a check: why an update was not installed, or, after a check
    // the user asked for, that there is no newer version.
    void userNotice(const QString& text);
};
