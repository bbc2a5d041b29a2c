/*
 * Takes an update check from its trigger through the upload of the software details to the
 * engine's next step. startCheck asks the engine, which comes back through
 * checkForUpdatesTriggered; the upload then ends in endWithDataDictionary, which continues or
 * abandons the update, or in errorOccured, which may try again. The state file follows these steps
 * and decides at the next check whether the engine is reset first. An installed update ends in
 * updateStateFile, which settles that file and asks the application to quit.
 */
#include "VTSoftwareUpdater.h"

#include "AtomicReplacement.h"
#include "PropertyList.h"
#include "SerialClock/Timer.h"
#include "SoftwareDetails.h"
#include "StandardFolders.h"
#include "UpdateEngine.h"
#include "UpdateSchedule.h"
#include "VTDeviceManager.h"
#include "VTException.h"
#include "VTPreferencesStorage.h"
#include "VTSKLAppRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
constexpr int kConditionRetries = 10;
constexpr qint64 kRetryDelayMs = 2000;

void log(const QString& text, int type) { SDUploadAction::updaterLog(text, type); }
}  // namespace

VTSoftwareUpdater::VTSoftwareUpdater(VTUpdateEngine& engine, SoftwareDetails& details)
    : updaterExt(engine), details(details) {
    // An update that restarts the application ends this run as a termination does.
    connect(&engine, &VTUpdateEngine::updateWillRestart, this, [this] {
        // Called before the quit is requested: the default starts a shell that waits for this
        // process to end, so it has to be launched while the process still runs.
        restart();
        updateStateFile();
    });
    connect(&engine, &VTUpdateEngine::updateAbandoned, this, &VTSoftwareUpdater::updateAbandoned);
    connect(&engine, &VTUpdateEngine::userNotice, this, &VTSoftwareUpdater::userNotice);
}

VTSoftwareUpdater& VTSoftwareUpdater::getInstance() {
    // Built on the first call and kept through a pointer that is not deleted, so its destructor
    // does not run at exit. The schedule is its child.
    static VTSoftwareUpdater* updater = [] {
        SoftwareDetails& details = SoftwareDetails::getInstance();
        auto* shared = new VTSoftwareUpdater(UpdateEngine::sharedExtension(), details);
        const VTSKLPreferencesStorage& preferences = VTSKLPreferencesStorage::getInstance();
        shared->setUpdateSource([&details, &preferences] { return updateSourceOf(preferences, details); });
        auto* schedule = new UpdateSchedule(preferences, shared);
        connect(schedule, &UpdateSchedule::checkDue, shared, &VTSoftwareUpdater::applicationReachedUpdateCondition);
        // Comes after the connection, so that a check already due finds its receiver.
        schedule->reschedule();
        return shared;
    }();
    return *updater;
}

bool VTSoftwareUpdater::updateFeatureActivated() const {
    const VTSKLAppRepository* repository = details.applicationRepository();
    const std::optional<fnd::PlistValue> value =
        repository ? repository->getRepositoryValueForPath(QStringLiteral("skerrylink/UpdateFeatureActivated"))
                   : std::nullopt;
    return value && value->boolValue();
}

VTSoftwareUpdater::~VTSoftwareUpdater() = default;

UpdateSource VTSoftwareUpdater::updateSourceOf(const VTPreferencesStorage& preferences,
                                               const SoftwareDetails& details) {
    const auto setting = [&](const char* key) -> std::optional<QString> {
        const std::optional<fnd::PlistValue> own = preferences.getValueForPreference(QLatin1String(key));
        // An empty or non-string preference counts as unset. Host and path are settled one by one,
        // so the host may come from the preferences and the path from the bundle.
        if (own && own->isString() && !own->stringValue().empty()) return QString::fromStdString(own->stringValue());
        return details.infoText(key);
    };
    return UpdateSource{setting("VTUpdateScriptHost"), setting("VTUpdateScriptPath")};
}

void VTSoftwareUpdater::setUploadTarget(const std::optional<QString>& host, const std::optional<QString>& path) {
    setUpdateSource([host, path] { return UpdateSource{host, path}; });
}

QString VTSoftwareUpdater::updateStateFilename() {
    const std::string state =
        fnd::environmentSetting("XDG_STATE_HOME", QDir::homePath().toStdString() + "/.local/state");
    return QString::fromStdString(state) + QStringLiteral("/skerrylink/UpdateState.plist");
}

// The values used here are 1 for an abandoned check, 2 for one that has begun its upload and 3 for
// a run that ended while the state was 2.
void VTSoftwareUpdater::writeUpdateStateFile(int state) {
    const QString file = updateStateFilename();
    QDir().mkpath(QFileInfo(file).path());
    const fnd::PlistValue contents(fnd::PlistValue::Dictionary{{"UpdateState", state}});
    if (!posixfile::replaceFile(file.toStdString(), contents.toXml(), 0644))
        log(QStringLiteral("Can't write the update state file %1").arg(file), 2);
}

void VTSoftwareUpdater::removeUpdateStateFile() { QFile::remove(updateStateFilename()); }

int VTSoftwareUpdater::lookupUpdateStateFile() {
    const std::optional<fnd::PlistValue> contents = fnd::PlistValue::readFile(updateStateFilename().toStdString());
    const fnd::PlistValue* state = contents ? contents->find("UpdateState") : nullptr;
    // A missing file and a missing key both read as 0, the state in which a check resets the
    // engine first.
    return state ? int(state->intValue()) : 0;
}

void VTSoftwareUpdater::startCheck(bool manual, bool resetSettings) {
    // Set before the source is examined, because tellAsker reads it to decide whether the user
    // hears of a failure.
    manualCheck = manual;
    if (!updateSourceConfigured()) {
        log(QStringLiteral("No update source is configured"), 1);
        tellAsker(QStringLiteral("No update source is configured."));
        return;
    }
    if (resetSettings) updaterExt.resetToDefaults();
    // The engine needs the controller before the check starts, since it asks for the upload
    // through it.
    updaterExt.setUpdateController(this);
    updaterExt.checkForUpdates(manual);
}

void VTSoftwareUpdater::checkForUpdates() { startCheck(true, lookupUpdateStateFile() == 0); }

void VTSoftwareUpdater::applicationReachedUpdateCondition() {
    if (!updateFeatureActivated()) return;  // a suite without the feature checks only when asked
    startCheck(false, lookupUpdateStateFile() == 0);
    retries = kConditionRetries;
}

void VTSoftwareUpdater::checkForUpdateIfFirstStart() {
    if (!updateFeatureActivated()) return;
    const int state = lookupUpdateStateFile();
    // States 2 and 3 show that an earlier check got as far as its upload, so no first-start check
    // is made; 0 and 1 allow one.
    if (state != 0 && state != 1) return;
    startCheck(false, true);
    retries = 1;
}

void VTSoftwareUpdater::checkForUpdatesTriggered() {
    // Written before the upload starts, so that a failure there can replace the 2 with 1 and is
    // not itself overwritten.
    writeUpdateStateFile(2);
    uploadSoftwareDetails();
}

void VTSoftwareUpdater::tellAsker(const QString& text) {
    if (manualCheck) emit userNotice(text);
}

void VTSoftwareUpdater::uploadSoftwareDetails() {
    if (deviceManager) details.setDeviceInfo(deviceManager->getDeviceInfo());
    // Asked for anew at each upload, so changed preferences take effect without a restart.
    const UpdateSource server = source();
    // Held as a member so that the action outlives this call while the reply is awaited; assigning
    // it destroys the action of the previous upload.
    action = std::make_unique<SDUploadAction>(server.host, server.path, details);
    action->setDelegate(this);
    try {
        action->beginAction();
    } catch (const fnd::VTException& e) {
        // A start that throws abandons the check here without going through errorOccured, so this
        // branch arranges no retry.
        log(QString::fromStdString(e.reason()), 2);
        updaterExt.abandonUpdate();
    }
}

void VTSoftwareUpdater::endWithDataDictionary(const std::optional<fnd::PlistValue>& reply) {
    if (!reply) {
        log(QStringLiteral("Server response is null"), 2);
        updaterExt.abandonUpdate();
        tellAsker(QStringLiteral("The update server's answer cannot be read."));
        return;
    }
    const fnd::PlistValue* url = reply->find("updateApplCastURL");
    const fnd::PlistValue* type = reply->find("updateType");
    const fnd::PlistValue* restart = reply->find("restartAppAfterInstallerFinished");
    const fnd::PlistValue* installer = reply->find("installerBundleName");
    // Stays 0 when the reply names no type. That is logged but does not stop the update; a missing
    // address does.
    int updateType = 0;
    if (!type) {
        log(QStringLiteral("Can't determine update type"), 1);
    } else {
        updateType = int(type->intValue());
        if (updateType == 1) log(QStringLiteral("Server responds that a mandatory update is available..."), 0);
        if (updateType == 2) log(QStringLiteral("Server responds that a standard update is available..."), 0);
    }
    if (!url || !url->isString()) {
        log(QStringLiteral("Can't find app cast url string in server response"), 2);
        updaterExt.abandonUpdate();
        tellAsker(QStringLiteral("No update is available."));
        return;
    }
    const QString appcast = QString::fromStdString(url->stringValue());
    log(QStringLiteral("Continue update with application's cast url: %1").arg(appcast), 0);
    // A missing restart entry counts as no restart, and a bundle name that is not a string is
    // passed on as absent.
    updaterExt.continueUpdate(appcast, updateType, restart && restart->intValue() != 0,
                              installer && installer->isString()
                                  ? std::optional<QString>(QString::fromStdString(installer->stringValue()))
                                  : std::nullopt);
}

void VTSoftwareUpdater::errorOccured() {
    log(QStringLiteral("Can't upload software details"), 2);
    updaterExt.abandonUpdate();
    // This failure is counted before the test: from 10, the ninth failure leaves 1 and still
    // retries, and the tenth gives up. A count of 1 allows no retry.
    if (--retries > 0) {
        retryTimer = std::make_unique<serialclock::Timer>();
        retryTimer->SetPeriod(kRetryDelayMs);
        // Goes to the engine directly and not through startCheck, so manualCheck keeps its value
        // and an automatic check stays silent when the retries run out.
        retryTimer->SetAction([this] { updaterExt.checkForUpdates(true); });
        retryTimer->SetMode(serialclock::Timer::ModeSingle);
    } else {
        tellAsker(QStringLiteral("The update server cannot be reached."));
    }
    // Done last, to remove also a state that abandoning the update may have written. The next
    // check then reads 0 and resets the engine.
    removeUpdateStateFile();
}

bool VTSoftwareUpdater::startAfterEnd(qint64 pid, const QStringList& command) {
    // A shell that waits for the process to end, then becomes the command.
    static const QString waitThenRun =
        QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.1; done; shift; exec \"$@\"");
    // The argument after the script becomes $0 and the process id $1. For process 4321 and the
    // command "/opt/app -x", the loop probes 4321 with signal 0, which sends nothing; shift then
    // drops the id and exec runs the rest, with spaces inside arguments preserved.
    const bool started = QProcess::startDetached(
        QStringLiteral("/bin/sh"),
        QStringList{QStringLiteral("-c"), waitThenRun, QStringLiteral("sh"), QString::number(pid)} + command);
    if (!started) log(QStringLiteral("The application cannot be started again after the update"), 2);
    // True means that the shell was started, not that the command has run.
    return started;
}

// Can run twice in one shutdown, from updateStateFile and from applicationWillTerminate: 1 becomes
// no file and 2 becomes 3, and a second call leaves either result alone.
void VTSoftwareUpdater::recordEnd() {
    const int state = lookupUpdateStateFile();
    if (state == 1) removeUpdateStateFile();
    if (state == 2) writeUpdateStateFile(3);
}

void VTSoftwareUpdater::updateStateFile() {
    recordEnd();
    terminateApplication();
}
