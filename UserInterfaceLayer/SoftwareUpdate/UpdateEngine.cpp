#include "UpdateEngine.h"

#include "PackageVerifier.h"
#include "PropertyList.h"
#include "SDUploadAction.h"
#include "SoftwareDetails.h"
#include "StandardFolders.h"
#include "VTHttpRequest.h"
#include "VTSoftwareUpdater.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVersionNumber>

namespace {
constexpr qint64 kAppcastLimit = 64 * 1024;
constexpr qint64 kPackageLimit = qint64(512) * 1024 * 1024;

void log(const QString& text, int type) { SDUploadAction::updaterLog(text, type); }

QString text(const fnd::PlistValue* value) {
    return value && value->isString() ? QString::fromStdString(value->stringValue()) : QString();
}

// A name for a file in the download folder: no folder part, nothing hidden.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1String("..")) &&
           !name.startsWith(QLatin1Char('.'));
}

}  // namespace

UpdateEngine::UpdateEngine(QString currentVersion, QObject* parent)
    : VTUpdateEngine(parent), currentVersion(std::move(currentVersion)), network(new QNetworkAccessManager(this)) {}

UpdateEngine::~UpdateEngine() = default;

UpdateEngine& UpdateEngine::sharedExtension() {
    static UpdateEngine* engine =
        new UpdateEngine(SoftwareDetails::getInstance().getBundleVersion().value_or(QString()));
    return *engine;
}

void UpdateEngine::resetToDefaults() {
    restartAfterInstall = false;
    packageName.clear();
    offeredVersion.clear();
    expectedSha256.clear();
    signature.clear();
    packageUrl.clear();
}

void UpdateEngine::checkForUpdates(bool manual) {
    if (inProgress) {
        log(QStringLiteral("An update check is already running"), 1);
        return;
    }
    inProgress = true;
    log(manual ? QStringLiteral("Manual update check") : QStringLiteral("Automatic update check"), 0);
    if (controller) controller->checkForUpdatesTriggered();
}

void UpdateEngine::continueUpdate(const QString& appcastUrl, int, bool restart,
                                  const std::optional<QString>& installerBundleName) {
    // Without the installed version no offer can be told newer, so none is taken.
    if (QVersionNumber::fromString(currentVersion).isNull())
        return fail(QStringLiteral("the installed version is not known"));
    const QUrl url(appcastUrl);
    if (url.scheme() != QLatin1String("https")) return fail(QStringLiteral("the appcast is not served over HTTPS"));
    if (installerBundleName && !isPlainFileName(*installerBundleName))
        return fail(QStringLiteral("the installer name %1 is refused").arg(*installerBundleName));
    restartAfterInstall = restart;
    packageName = installerBundleName.value_or(QString());
    fetch(url, kAppcastLimit, nullptr, &UpdateEngine::appcastArrived);
}

void UpdateEngine::fetch(const QUrl& url, qint64 limit, QFile* sink, Arrival arrival) {
    received.clear();
    QNetworkReply* reply = network->get(VTHttpRequest::secureRequest(url));
    connect(reply, &QIODevice::readyRead, this, [this, reply, limit, sink] {
        const QByteArray chunk = reply->readAll();
        if ((sink ? sink->size() : received.size()) + chunk.size() > limit) return reply->abort();
        if (!sink)
            received += chunk;
        else if (sink->write(chunk) != chunk.size())
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, arrival] {
        reply->deleteLater();
        (this->*arrival)(reply);
    });
}

void UpdateEngine::appcastArrived(QNetworkReply* reply) {
    if (reply->error() != QNetworkReply::NoError)
        return fail(QStringLiteral("the appcast cannot be fetched: %1").arg(reply->errorString()));
    const std::optional<fnd::PlistValue> appcast =
        fnd::PlistValue::fromData(std::string_view(received.constData(), size_t(received.size())));
    const fnd::PlistValue* signatureValue = appcast ? appcast->find("signature") : nullptr;
    const QString offered = appcast ? text(appcast->find("version")) : QString();
    packageUrl = QUrl(appcast ? text(appcast->find("packageURL")) : QString());
    expectedSha256 = appcast ? text(appcast->find("sha256")).toLatin1() : QByteArray();
    signature = signatureValue && signatureValue->type() == fnd::PlistValue::Type::Data
                    ? QByteArray::fromStdString(signatureValue->stringValue())
                    : QByteArray();
    if (offered.isEmpty() || expectedSha256.isEmpty() || signature.isEmpty() || packageUrl.isEmpty())
        return fail(QStringLiteral("the appcast lacks the version, package address, SHA-256 or signature"));
    if (QVersionNumber::fromString(offered) <= QVersionNumber::fromString(currentVersion)) {
        log(QStringLiteral("No newer version than %1 is offered").arg(currentVersion), 0);
        finish();
        emit noUpdateFound();
        return;
    }
    offeredVersion = offered;
    if (packageUrl.scheme() != QLatin1String("https"))
        return fail(QStringLiteral("the package is not served over HTTPS"));
    if (packageName.isEmpty()) packageName = packageUrl.fileName();
    if (!isPlainFileName(packageName)) return fail(QStringLiteral("the package name %1 is refused").arg(packageName));
    downloadFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/skerrylink-update-XXXXXX"));
    package = std::make_unique<QFile>(downloadFolder->filePath(packageName));
    if (!downloadFolder->isValid() || !package->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("no download folder"));
    log(QStringLiteral("Downloading version %1 from %2").arg(offered, packageUrl.toString()), 0);
    fetch(packageUrl, kPackageLimit, package.get(), &UpdateEngine::packageArrived);
}

void UpdateEngine::packageArrived(QNetworkReply* reply) {
    package->close();
    if (reply->error() != QNetworkReply::NoError)
        return fail(QStringLiteral("the package cannot be fetched: %1").arg(reply->errorString()));
    QString failure;
    const QString path = package->fileName();
    if (!PackageVerifier::verify(path, expectedSha256, signature,
                                 QString::fromStdString(fnd::environmentSetting(
                                     "SKL_UPDATE_PUBLIC_KEY_FILE", "/usr/share/skerrylink/update-key.pem")),
                                 &failure))
        return fail(failure);
    // The signature covers the package, not the appcast's version: the package's own must be the offered one.
    const std::optional<QString> held = PackageVerifier::debianVersion(path);
    if (!held) return fail(QStringLiteral("the package's version cannot be read"));
    if (*held != offeredVersion)
        return fail(QStringLiteral("the package holds version %1, not the offered %2").arg(*held, offeredVersion));
    install();
}

void UpdateEngine::install() {
    QStringList command = QProcess::splitCommand(
        QString::fromStdString(fnd::environmentSetting("SKL_UPDATE_INSTALLER", "pkexec /usr/bin/dpkg -i")));
    if (command.isEmpty()) return fail(QStringLiteral("no installer"));
    const QString program = command.takeFirst();
    installer = new QProcess(this);
    installer->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(installer, &QProcess::finished, this, &UpdateEngine::installerFinished);
    connect(installer, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) installerFinished(-1, QProcess::CrashExit);
    });
    log(QStringLiteral("Installing %1 with %2").arg(package->fileName(), program), 0);
    installer->start(program, command << package->fileName());
}

void UpdateEngine::installerFinished(int exitCode, QProcess::ExitStatus status) {
    installer->deleteLater();
    installer = nullptr;
    if (status != QProcess::NormalExit || exitCode != 0)
        return fail(QStringLiteral("the installer failed (exit code %1)").arg(exitCode));
    log(QStringLiteral("The update is installed"), 0);
    const bool restart = restartAfterInstall;
    finish();
    if (restart)
        emit updateWillRestart();
    else if (controller)
        controller->updateDone();
}

void UpdateEngine::fail(const QString& why) {
    log(QStringLiteral("The update is abandoned: %1").arg(why), 2);
    finish();
    emit updateAbandoned();
}

void UpdateEngine::abandonUpdate() {
    finish();
    emit updateAbandoned();
}

void UpdateEngine::finish() {
    inProgress = false;
    package.reset();
    downloadFolder.reset();  // removes the package with its folder
    resetToDefaults();
}
