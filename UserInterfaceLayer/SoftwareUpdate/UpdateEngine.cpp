/*
 * Runs one update at a time, from the check to the installed package, as a chain of asynchronous
 * steps. checkForUpdates() marks the engine busy and calls the controller; continueUpdate()
 * fetches the appcast, appcastArrived() judges the offer and fetches the package, packageArrived()
 * verifies it, and install() starts the privileged helper, whose end reaches installerFinished().
 * Failures leave through fail(), and every ending passes through finish(), which frees the
 * download and makes the engine ready for another check.
 */
#include "UpdateEngine.h"

#include "PrivilegedRun.h"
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

#include <algorithm>

namespace {
// Upper bounds for what a server can make the engine hold: 65536 bytes of appcast in memory,
// 536870912 bytes of package on disk.
constexpr qint64 kAppcastLimit = 64 * 1024;
constexpr qint64 kPackageLimit = qint64(512) * 1024 * 1024;
constexpr qsizetype kInstallerErrorsKept = 4096;
// pkexec's answers when the right was not given: 126 the dialogue was dismissed, 127 refused.
constexpr int kRightNotGiven[] = {126, 127};

void log(const QString& text, int type) { SDUploadAction::updaterLog(text, type); }

QString text(const fnd::PlistValue* value) {
    return value && value->isString() ? QString::fromStdString(value->stringValue()) : QString();
}

// A name for a file in the download folder: no folder part, nothing hidden.
bool isPlainFileName(const QString& name) {
    // The name is joined to the download folder's path, so a slash or ".." could lead out of it.
    // The test for ".." is broad: "a..b" is refused as well.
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
    offer = {};
    packageUrl.clear();
}

void UpdateEngine::checkForUpdates(bool manual) {
    // The flag stays up across all the asynchronous steps until finish() lowers it, since a second
    // run would overwrite the offer and package of the first.
    if (inProgress) {
        log(QStringLiteral("An update check is already running"), 1);
        return;
    }
    inProgress = true;
    manualCheck = manual;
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
    // An empty name means that appcastArrived() takes it from the package's address.
    packageName = installerBundleName.value_or(QString());
    fetch(url, kAppcastLimit, nullptr, &UpdateEngine::appcastArrived);
}

void UpdateEngine::fetch(const QUrl& url, qint64 limit, QFile* sink, Arrival arrival) {
    // Without a sink the body collects in this shared buffer, so what an earlier fetch left is
    // dropped first.
    received.clear();
    QNetworkReply* reply = network->get(VTHttpRequest::secureRequest(url));
    connect(reply, &QIODevice::readyRead, this, [this, reply, limit, sink] {
        const QByteArray chunk = reply->readAll();
        // The size is tested before the chunk is stored: with the appcast's limit a total of 65536
        // bytes passes and 65537 aborts. An abort also ends in finished(), so the arrival method
        // sees the error and fails the update.
        if ((sink ? sink->size() : received.size()) + chunk.size() > limit) return reply->abort();
        if (!sink)
            received += chunk;
        else if (sink->write(chunk) != chunk.size())
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, arrival] {
        // The reply is still emitting its signal and the arrival method reads its error, so it is
        // deleted later, from the event loop.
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
    offer.sha256Hex = appcast ? text(appcast->find("sha256")).toLatin1() : QByteArray();
    // Only a binary Data value is taken as the signature. One written as text leaves it empty, and
    // the offer is then refused as unsigned.
    offer.signature = signatureValue && signatureValue->type() == fnd::PlistValue::Type::Data
                          ? QByteArray::fromStdString(signatureValue->stringValue())
                          : QByteArray();
    if (offered.isEmpty() || offer.sha256Hex.isEmpty() || packageUrl.isEmpty())
        return fail(QStringLiteral("the appcast lacks the version, package address or SHA-256"));
    if (offer.signature.isEmpty()) return fail(QStringLiteral("the package is not signed"));
    if (!PackageVerifier::isNewer(offered, currentVersion)) {
        const QString newest = QStringLiteral("No newer version than %1 is offered").arg(currentVersion);
        log(newest, 0);
        // The choice is copied before finish() and the signals come after it, so a slot that
        // starts a new check finds the engine idle. An automatic check gives no user notice.
        const bool tell = manualCheck;
        finish();
        if (tell) emit userNotice(QStringLiteral("You have the newest version, %1.").arg(currentVersion));
        emit noUpdateFound();
        return;
    }
    offer.version = offered;
    if (packageUrl.scheme() != QLatin1String("https"))
        return fail(QStringLiteral("the package is not served over HTTPS"));
    // The last part of the address's path is used: one ending in /a/tool.deb?x=1 gives tool.deb,
    // and one ending in a slash gives an empty name, which is refused.
    if (packageName.isEmpty()) packageName = packageUrl.fileName();
    if (!isPlainFileName(packageName)) return fail(QStringLiteral("the package name %1 is refused").arg(packageName));
    // The XXXXXX is replaced by random characters, giving each download a folder of its own.
    downloadFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/skerrylink-update-XXXXXX"));
    package = std::make_unique<QFile>(downloadFolder->filePath(packageName));
    // NewOnly makes the opening fail if the file already exists, so nothing present is
    // overwritten.
    if (!downloadFolder->isValid() || !package->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("no download folder"));
    log(QStringLiteral("Downloading version %1 from %2").arg(offered, packageUrl.toString()), 0);
    fetch(packageUrl, kPackageLimit, package.get(), &UpdateEngine::packageArrived);
}

// The file is closed before anything else, so that buffered bytes reach the disk before the
// verifier opens it by name.
void UpdateEngine::packageArrived(QNetworkReply* reply) {
    package->close();
    if (reply->error() != QNetworkReply::NoError)
        return fail(QStringLiteral("the package cannot be fetched: %1").arg(reply->errorString()));
    // Checked here too, so that a refused package asks no one for the administrator's password.
    QString failure;
    if (!PackageVerifier::check(package->fileName(), offer, currentVersion, &failure)) return fail(failure);
    install();
}

void UpdateEngine::install() {
    const std::string helper =
        fnd::environmentSetting("SKL_UPDATE_INSTALL_HELPER", "/usr/lib/skerrylink/skl_update_installer");
    // The helper gets the hash, signature and version along with the path, as it can't see this
    // process's offer. The signature travels as hex: 64 bytes become 128 digits.
    const std::vector<std::string> command = security::privilegedCommand(
        helper, {"--sha256", offer.sha256Hex.toStdString(), "--signature", offer.signature.toHex().toStdString(),
                 "--version", offer.version.toStdString(), package->fileName().toStdString()});
    QStringList arguments;
    for (const std::string& word : command) arguments << QString::fromStdString(word);
    // The first word is the program and the rest are its arguments. QProcess passes them on
    // without a shell, so spaces or quotes in a path need no escaping.
    const QString program = arguments.takeFirst();
    installer = new QProcess(this);
    installerErrors.clear();
    // The helper's standard output goes straight to this process's own, while its standard error
    // stays readable for the failure message.
    installer->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    connect(installer, &QProcess::readyReadStandardError, this, [this] {
        // Only the last 4096 bytes are kept, because installerFinished() needs just the final
        // line.
        installerErrors = (installerErrors + installer->readAllStandardError()).right(kInstallerErrorsKept);
    });
    connect(installer, &QProcess::finished, this, &UpdateEngine::installerFinished);
    connect(installer, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that fails to start emits no finished(), so the ending is reported here. Other
        // errors are left out: a crash does emit finished(), and would be handled twice.
        if (error == QProcess::FailedToStart) installerFinished(-1, QProcess::CrashExit);
    });
    log(QStringLiteral("Installing %1 with %2").arg(package->fileName(), QString::fromStdString(helper)), 0);
    installer->start(program, arguments);
}

void UpdateEngine::installerFinished(int exitCode, QProcess::ExitStatus status) {
    // Output that arrived after the last readyRead signal is collected before the process object
    // is given up.
    installerErrors = (installerErrors + installer->readAllStandardError()).right(kInstallerErrorsKept);
    // This runs inside a signal of the process itself, so it may not be deleted at once.
    installer->deleteLater();
    installer = nullptr;
    if (status != QProcess::NormalExit || exitCode != 0) {
        // The code counts only after a normal exit; a crash carrying the same number is reported
        // as an installer failure.
        if (status == QProcess::NormalExit && std::ranges::find(kRightNotGiven, exitCode) != std::end(kRightNotGiven))
            return fail(QStringLiteral("the administrator's right was not given"));
        // The installer's last line says why.
        const QString why = QString::fromUtf8(installerErrors.trimmed().split('\n').last()).trimmed();
        return fail(why.isEmpty() ? QStringLiteral("the installer failed (exit code %1)").arg(exitCode) : why);
    }
    log(QStringLiteral("The update is installed"), 0);
    // finish() resets this flag, so it is copied first.
    const bool restart = restartAfterInstall;
    finish();
    if (restart)
        emit updateWillRestart();
    else if (controller)
        controller->updateDone();
}

// why must not refer to a member that finish() clears, because it is used again for the notice
// afterwards.
void UpdateEngine::fail(const QString& why) {
    log(QStringLiteral("The update is abandoned: %1").arg(why), 2);
    finish();
    emit updateAbandoned();
    emit userNotice(QStringLiteral("The update was not installed: %1.").arg(why));
}

// Ends the run without a log line or a user notice, unlike fail().
void UpdateEngine::abandonUpdate() {
    finish();
    emit updateAbandoned();
}

// The file object goes before the folder, so it is closed by the time the folder is removed.
// Calling this with no download under way is harmless, as both pointers may be null.
void UpdateEngine::finish() {
    inProgress = false;
    package.reset();
    downloadFolder.reset();  // removes the package with its folder
    resetToDefaults();
}
