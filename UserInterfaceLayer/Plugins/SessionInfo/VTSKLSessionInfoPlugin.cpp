/*
 * Fills a small window with the time and byte figures of the last session. An update finds the
 * device in use, takes the session's GUID from the user repository or else from the connection,
 * and asks for the statistics snapshot of that device and session. The snapshot is turned into
 * texts for the labels and then released. Errors of the kind VTException are logged and do not
 * reach the host.
 */
#include "VTSKLSessionInfoPlugin.h"

#include "VTSKLPluginTexts.h"

#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTException.h"
#include "VTNetStatistic.h"
#include "VTSKLUserRepository.h"

namespace {

// The GUID stored for the default profile's SIM; none when the store cannot be read (logged).
std::optional<QString> storedLastSessionGUID() {
    const std::unique_ptr<VTSKLUserRepository> repository = VTSKLUserRepository::sharedUserRepository();
    if (!repository->beginSession()) {
        sklplugin::logLine(QStringLiteral("Last Session Statistics: the user repository cannot be opened"));
        return std::nullopt;
    }
    std::optional<QString> guid;
    try {
        // The exception is caught here so that endSession still runs after a failed read; the
        // caller then sees no GUID and tries its other source.
        guid = repository->lastSessionGUID();
    } catch (const fnd::VTException& e) {
        sklplugin::logLine(QStringLiteral("Last Session Statistics: %1").arg(QString::fromStdString(e.reason())));
    }
    repository->endSession();
    return guid;
}

}  // namespace

VTSKLSessionInfoWindowController::VTSKLSessionInfoWindowController()
    : view(QStringLiteral("skl_session_info"), QSize(220, 80), sklplugin::ownResources()) {
    sessionTime = view.addField("sessionTime", QRect(8, 6, 204, 14));
    // The pair comes as caption first, figure second. Both are QLabel pointers, so a swap would
    // compile and put the figures into the captions.
    std::tie(upTitle, sessionUp) = view.addCaptionedField("upTitle", "sessionUp", 22, QStringLiteral("Up:"));
    std::tie(downTitle, sessionDown) = view.addCaptionedField("downTitle", "sessionDown", 36, QStringLiteral("Down:"));
    std::tie(totalTitle, sessionTotal) =
        view.addCaptionedField("totalTitle", "sessionTotal", 50, QStringLiteral("Total:"));
    clearFields();
}

void VTSKLSessionInfoWindowController::showTexts(const VTSKLSessionTexts& texts) {
    setSessionTimeString(texts.time);
    setSessionUpString(texts.up);
    setSessionDownString(texts.down);
    setSessionTotalString(texts.total);
}

VTSKLSessionInfoPlugin::VTSKLSessionInfoPlugin() {
    setUUID(QUuid(QStringLiteral("F5350BA8-FD1A-11DA-AB18-000A95C7CBF8")));
    setOrder(100);
}

QObject* VTSKLSessionInfoPlugin::getMainView() {
    sessionInfoWinController.window();
    return sessionInfoWinController.mainView();
}

void VTSKLSessionInfoPlugin::update() {
    // Without a device the view keeps what it showed before.
    if (!VTSKLConnectionDevice::current()) return;
    updateSessionData();
    sessionInfoWinController.mainView()->update();
}

void VTSKLSessionInfoPlugin::updateSessionData() {
    try {
        const std::optional<VTSKLConnectionDevice> device = VTSKLConnectionDevice::current();
        std::optional<QString> guid = storedLastSessionGUID();
        // The stored GUID wins; the connection is asked only when the store gave none.
        if (!guid && device) guid = VTConnectionManager::getInstance(0)->getConnection()->getLastSessionGUID();
        // Cleared before the checks below, so that a missing name, GUID or snapshot leaves empty
        // fields and not the figures of another session.
        sessionInfoWinController.clearFields();
        if (!device || !device->deviceName || !guid) return;
        QByteArray* snapshot = readSessionStaticsticsShapshot(device->deviceName->toUtf8().constData(),
                                                              guid->toUtf8().constData(), device->filter());
        if (snapshot) sessionInfoWinController.showTexts(VTSKLSessionTexts::fromSnapshot(snapshot));
        releaseDataHandler(snapshot);
    } catch (const fnd::VTException& e) {
        sklplugin::logLine(QStringLiteral("Fatal Error: %1").arg(QString::fromUtf8(e.what())));
    }
}
