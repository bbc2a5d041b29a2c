#pragma once
// The suite's update engine. A check asks the controller (the software updater) to upload the
// software details, and the updater continues it with the appcast address of the server's reply.
// The appcast is a property list of the offered "version", the package's "packageURL", its
// "sha256" (hex) and an Ed25519 "signature" (data) of the package. A newer package is downloaded
// into a private folder and checked against both, with the public key of the PEM file that the
// setting SKL_UPDATE_PUBLIC_KEY_FILE names, before anything unpacks or runs it; the signed
// package must itself hold the offered version, which the signature does not cover; then it is handed
// as the last argument to the installer, the setting SKL_UPDATE_INSTALLER split into words
// ("pkexec /usr/bin/dpkg -i" unless set; no shell). A step that fails deletes the package and
// abandons the update. Addresses are accepted over HTTPS only.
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
    void fail(const QString& why);
    void finish();

    QString currentVersion;
    VTSoftwareUpdater* controller = nullptr;
    bool inProgress = false;
    bool restartAfterInstall = false;
    QString packageName;
    QString offeredVersion;
    QByteArray expectedSha256;
    QByteArray signature;
    QUrl packageUrl;
    QByteArray received;
    std::unique_ptr<QTemporaryDir> downloadFolder;
    std::unique_ptr<QFile> package;
    QNetworkAccessManager* network;
    QProcess* installer = nullptr;
};
