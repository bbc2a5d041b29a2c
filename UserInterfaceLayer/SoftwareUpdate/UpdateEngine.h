#pragma once
// The suite's update engine. A check asks the controller (the software updater) to upload the
// software details, and the updater continues it with the appcast address of the server's reply.
// The appcast is a property list of the offered "version", the package's "packageURL", its
// "sha256" (hex) and an Ed25519 "signature" (data) of the package. A newer package is downloaded
// into a private folder and checked (PackageVerifier) before anything unpacks or runs it; then the
// privileged installer, the setting SKL_UPDATE_INSTALL_HELPER (the installed skl_update_installer
// unless set) run with root rights, copies it into a folder of its own, checks its copy again and
// installs that. A step that fails deletes the package and abandons the update, and the user is
// told why. Addresses are accepted over HTTPS only.
#include "PackageVerifier.h"
#include "VTUpdateEngine.h"

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

class UpdateEngine : public VTUpdateEngine {
    Q_OBJECT
  public:
    // currentVersion: the installed application's version, which an offer must exceed.
    explicit UpdateEngine(QString currentVersion, QObject* parent = nullptr);
    ~UpdateEngine() override;
    // The main application's engine (its version from the main bundle's "CFBundleVersion").
    static UpdateEngine& sharedExtension();

    // Forgets the offer and package of an earlier check.
    void resetToDefaults() override;
    void setUpdateController(VTSoftwareUpdater* updater) override { controller = updater; }
    void checkForUpdates(bool manual) override;
    bool updateInProgress() override { return inProgress; }
    void continueUpdate(const QString& appcastUrl, int updateType, bool restart,
                        const std::optional<QString>& installerBundleName) override;
    void abandonUpdate() override;

  signals:
    // The check found no newer version.
    void noUpdateFound();

  private:
    using Arrival = void (UpdateEngine::*)(QNetworkReply*);
    void fetch(const QUrl& url, qint64 limit, QFile* sink, Arrival arrival);
    void appcastArrived(QNetworkReply* reply);
    void packageArrived(QNetworkReply* reply);
    void install();
    void installerFinished(int exitCode, QProcess::ExitStatus status);
    // Logs the reason, tells the user and abandons the update.
    void fail(const QString& why);
    void finish();

    QString currentVersion;
    VTSoftwareUpdater* controller = nullptr;
    bool inProgress = false;
    bool manualCheck = false;
    bool restartAfterInstall = false;
    QString packageName;
    PackageVerifier::Offer offer;
    QUrl packageUrl;
    QByteArray received;
    std::unique_ptr<QTemporaryDir> downloadFolder;
    std::unique_ptr<QFile> package;
    QNetworkAccessManager* network;
    QProcess* installer = nullptr;
    QByteArray installerErrors;  // the end of what the installer wrote to its standard error
};
