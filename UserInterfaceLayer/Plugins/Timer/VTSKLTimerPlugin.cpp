/*
 * Shows the running time and byte counts of the current session. The host's status notices start
 * and stop a repeating timer; each tick reads a fresh snapshot, updates the byte figures and the
 * start time, and then shows the time elapsed since that start. The start time is kept between
 * calls in the controller, with 0 meaning that no session is known. The plug-in object forwards to
 * the single controller, which builds its window on first use.
 */
#include "VTSKLTimerPlugin.h"

#include "VTException.h"
#include "VTSKLPluginTexts.h"

#include "RunLoop.h"
#include "VTNetStatistic.h"
#include "VTNetWorker.h"
#include "VTSKLStatisticsTexts.h"

VTSKLTimerWindowControllerImpl::VTSKLTimerWindowControllerImpl()
    : view(QStringLiteral("skltimermonitor"), QSize(220, 80), sklplugin::ownResources()) {
    timeTextField = view.addField("timeTextField", QRect(8, 6, 204, 18), Qt::AlignHCenter);
    QFont big = timeTextField->font();
    big.setPointSizeF(14);
    timeTextField->setFont(big);
    std::tie(upTitle, upTextField) = view.addCaptionedField("upTitle", "upTextField", 30, QStringLiteral("Up:"));
    std::tie(downTitle, downTextField) =
        view.addCaptionedField("downTitle", "downTextField", 44, QStringLiteral("Down:"));
    std::tie(totalTitle, totalTextField) =
        view.addCaptionedField("totalTitle", "totalTextField", 58, QStringLiteral("Total:"));
    // There are no figures yet, so the captions start hidden.
    for (QLabel* title : {upTitle, downTitle, totalTitle}) title->hide();
}

VTSKLTimerController& VTSKLTimerController::getInstance() {
    // Kept until the process ends, as its widgets may outlive the application object.
    static VTSKLTimerController* instance = new VTSKLTimerController;
    return *instance;
}

VTSKLTimerWindowControllerImpl& VTSKLTimerController::getPlugInWindowController() {
    if (!mainWindowController) mainWindowController = std::make_unique<VTSKLTimerWindowControllerImpl>();
    return *mainWindowController;
}

void VTSKLTimerController::startTimer() {
    // Stopping first empties the fields of an earlier session and makes a repeated notice restart
    // the period.
    stopTimer();
    updateTimer.start();
    // Shows the byte figures at once; the time waits for the first tick, since fireTimerUpdate
    // sets it.
    updateSessionData();
}

void VTSKLTimerController::stopTimer() {
    updateTimer.stop();
    VTSKLTimerWindowControllerImpl& window = getPlugInWindowController();
    // Runs the four setters through member pointers with an empty string, which also goes through
    // the caption handling of the byte fields.
    for (auto setter :
         {&VTSKLTimerWindowControllerImpl::setTimeStr, &VTSKLTimerWindowControllerImpl::setUpDataStr,
          &VTSKLTimerWindowControllerImpl::setDownDataStr, &VTSKLTimerWindowControllerImpl::setTotalDataStr})
        (window.*setter)(QString());
}

void VTSKLTimerController::updateSessionData() {
    try {
        const std::optional<VTSKLConnectionDevice> device = VTSKLConnectionDevice::current();
        if (!device || !device->deviceName) return;
        QByteArray* snapshot = readCurrentSessionStaticsticsShapshot(device->deviceName->toUtf8().constData());
        if (!snapshot) {
            // Without a snapshot there is no session, and 0 makes fireTimerUpdate leave the time
            // alone.
            startTime = 0;
            return;
        }
        startTime = readStartSessionTime(snapshot);
        const VTSKLSessionTexts texts = VTSKLSessionTexts::fromSnapshot(snapshot);
        VTSKLTimerWindowControllerImpl& window = getPlugInWindowController();
        window.setUpDataStr(texts.up);
        window.setDownDataStr(texts.down);
        window.setTotalDataStr(texts.total);
        // Released only after the start time and the texts were taken from it.
        releaseDataHandler(snapshot);
    } catch (const fnd::VTException& e) {
        sklplugin::logLine(QStringLiteral("Fatal Error: %1").arg(QString::fromUtf8(e.what())));
    }
}

void VTSKLTimerController::fireTimerUpdate() {
    updateSessionData();
    if (startTime == 0) {
        sklplugin::logLine(QStringLiteral("Start time not valid. May be connection not valid"));
        return;
    }
    // Subtracted before narrowing to float: near 700000000 a float moves in steps of 64, while a
    // difference such as 90.5 fits exactly.
    const float elapsed = float(fnd::absoluteTimeGetCurrent() - startTime);
    getPlugInWindowController().setTimeStr(copyReadableTimeIntervalString(elapsed));
}

VTSKLTimerPlugin::VTSKLTimerPlugin() {
    setUUID(QUuid(QStringLiteral("95E2BEB2-6BB5-11DA-A6B4-0003939E0248")));
    setOrder(100);
    VTSKLTimerController::getInstance().setPluginRef(this);
}

QObject* VTSKLTimerPlugin::getMainWindow() {
    return VTSKLTimerController::getInstance().getPlugInWindowController().window();
}

QObject* VTSKLTimerPlugin::getMainView() {
    VTSKLTimerWindowControllerImpl& window = VTSKLTimerController::getInstance().getPlugInWindowController();
    window.window();
    return window.mainView();
}

// Type 4 starts and type 5 stops the timer; other types are ignored.
void VTSKLTimerPlugin::statusDidChange(unsigned type, QObject*) {
    if (type == 4)
        VTSKLTimerController::getInstance().startTimer();
    else if (type == 5)
        VTSKLTimerController::getInstance().stopTimer();
}
