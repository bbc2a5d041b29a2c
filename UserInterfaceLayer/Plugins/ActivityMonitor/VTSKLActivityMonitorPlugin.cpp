/*
 * Shows how fast the session is moving data now, its peaks, and a graph of both directions. The
 * host's status 4 starts the shared controller's timer and status 5 stops it. A tick runs
 * updateStatistics, which lets readStatistics take one snapshot for the current connection's
 * device, fill the four speed labels and add one graph point. The window is built by whichever
 * call asks for it first, and the plug-in object holds no monitoring state itself.
 */
#include "VTSKLActivityMonitorPlugin.h"

#include "VTSKLPluginTexts.h"

#include "VTException.h"
#include "VTNetStatistic.h"
#include "VTNetWorker.h"
#include "VTSKLStatisticsTexts.h"

// The columns share a width of 220: captions start at 2, current speeds cover 46 to 130 and peaks
// 132 to 216. A wider column must keep clear of its neighbour.
VTSKLActivityMonitorWindowController::VTSKLActivityMonitorWindowController()
    : view(QStringLiteral("sklactivitymonitor"), QSize(220, 110), sklplugin::ownResources()) {
    // Each row: the current speed and the session's peak, per second.
    view.addTitle("nowCaption", QRect(46, 4, 84, 14), QStringLiteral("now"))->setAlignment(Qt::AlignRight);
    view.addTitle("peakCaption", QRect(132, 4, 84, 14), QStringLiteral("peak"))->setAlignment(Qt::AlignRight);
    view.addTitle("downCaption", QRect(2, 18, 44, 14), QStringLiteral("Down:"));
    curDownSpeedTextField = view.addField("curDownSpeedTextField", QRect(46, 18, 84, 14), Qt::AlignRight);
    peakDownSpeedTextField = view.addField("peakDownSpeedTextField", QRect(132, 18, 84, 14), Qt::AlignRight);
    view.addTitle("upCaption", QRect(2, 32, 44, 14), QStringLiteral("Up:"));
    curUploadSpeedTextField = view.addField("curUploadSpeedTextField", QRect(46, 32, 84, 14), Qt::AlignRight);
    peakUploadSpeedTextField = view.addField("peakUploadSpeedTextField", QRect(132, 32, 84, 14), Qt::AlignRight);
    // A speed with its unit per second fits its column a point smaller.
    for (QLabel* field :
         {curDownSpeedTextField, peakDownSpeedTextField, curUploadSpeedTextField, peakUploadSpeedTextField}) {
        QFont font = field->font();
        font.setPointSizeF(9);
        field->setFont(font);
    }
    // The graph starts at 50, just below the upload row, which ends at 32 + 14 = 46, and ends at
    // 104, inside the height of 110.
    activityControlView = new VTGraphicActivity(QRect(8, 50, 204, 54), view.contentBox());
    activityControlView->setObjectName(QStringLiteral("activityControlView"));
}

VTSKLActivityMonitorController& VTSKLActivityMonitorController::getInstance() {
    // Kept until the process ends, as its widgets may outlive the application object.
    static VTSKLActivityMonitorController* instance = new VTSKLActivityMonitorController;
    return *instance;
}

VTSKLActivityMonitorWindowController& VTSKLActivityMonitorController::getPlugInWindowController() {
    // Built on first request and not with the controller, since the plug-in's constructor already
    // creates the controller, while widgets need the application object to exist.
    if (!mainWindowController) mainWindowController = std::make_unique<VTSKLActivityMonitorWindowController>();
    return *mainWindowController;
}

// Stopping first wipes the texts and the graph of an earlier run. The status must be 1 afterwards,
// or readStatistics would return without reading.
void VTSKLActivityMonitorController::startMonitor() {
    stopMonitor();
    status = 1;
    updateTimer.start();
}

// Leaves the labels blank rather than at zero. With the status at 0, a later update() from the
// host changes nothing. The window is created here if none exists yet.
void VTSKLActivityMonitorController::stopMonitor() {
    status = 0;
    updateTimer.stop();
    VTSKLActivityMonitorWindowController& window = getPlugInWindowController();
    window.setDownSpeed(QString());
    window.setUploadSpeed(QString());
    window.setMaxDownSpeed(QString());
    window.setMaxUploadSpeed(QString());
    window.clearGraphicsActivity();
}

// Keeps a failed reading from throwing into the timer or the host. A failure is logged when its
// text differs from the last one; a call without an exception forgets that text, so failure,
// failure, success, failure gives two log lines.
void VTSKLActivityMonitorController::updateStatistics() {
    try {
        readStatistics();
        lastFailure.clear();
    } catch (const fnd::VTException& e) {
        const QString line = QStringLiteral("Activity Monitor: Caught: %1: %2")
                                 .arg(QString::fromStdString(e.name()), QString::fromStdString(e.reason()));
        if (line != lastFailure) sklplugin::logLine(line);
        lastFailure = line;
    }
}

void VTSKLActivityMonitorController::readStatistics() {
    if (status != 1) return;
    const std::optional<VTSKLConnectionDevice> device = VTSKLConnectionDevice::current();
    // Having no connection or no device name yet is not a failure: the labels keep their texts and
    // nothing is logged.
    if (!device || !device->deviceName) return;
    QByteArray* snapshot = readCurrentSessionStaticsticsShapshot(device->deviceName->toUtf8().constData());
    // A missing snapshot is raised here so that updateStatistics logs it in the same way as
    // failures thrown further down.
    if (!snapshot) throw fnd::VTException("ServerCommandException", "Error read statistics for the connection");
    VTSKLActivityMonitorWindowController& window = getPlugInWindowController();
    const QString perSecond = sklplugin::localizedIn(sklplugin::ownResources(), QStringLiteral("%@/s"));
    const auto speed = [&perSecond](float bytes) {
        return sklplugin::formatted(perSecond, {copyReadableBytesString(bytes)});
    };
    // Labels and graph point come from the same snapshot, so the figures shown together belong to
    // the same moment. It is released after the last read.
    window.setDownSpeed(speed(readSpeedIn(snapshot)));
    window.setUploadSpeed(speed(readSpeedOut(snapshot)));
    window.setMaxDownSpeed(speed(readPeekIn(snapshot)));
    window.setMaxUploadSpeed(speed(readPeekOut(snapshot)));
    window.addGraphicActivityValue1(readSpeedIn(snapshot), readSpeedOut(snapshot));
    releaseDataHandler(snapshot);
}

VTSKLActivityMonitorPlugin::VTSKLActivityMonitorPlugin() {
    setUUID(QUuid(QStringLiteral("74F582C3-4FD5-4B79-8039-F0ADFF0267C9")));
    setOrder(50);
    VTSKLActivityMonitorController::getInstance().setPluginRef(this);
}

QObject* VTSKLActivityMonitorPlugin::getMainWindow() {
    return VTSKLActivityMonitorController::getInstance().getPlugInWindowController().window();
}

QObject* VTSKLActivityMonitorPlugin::getMainView() {
    VTSKLActivityMonitorWindowController& window =
        VTSKLActivityMonitorController::getInstance().getPlugInWindowController();
    window.window();
    return window.mainView();
}

// Type 4 starts monitoring, type 5 ends it and other types are ignored. A repeated 4 restarts the
// timer and empties the graph.
void VTSKLActivityMonitorPlugin::statusDidChange(unsigned type, QObject*) {
    if (type == 4)
        VTSKLActivityMonitorController::getInstance().startMonitor();
    else if (type == 5)
        VTSKLActivityMonitorController::getInstance().stopMonitor();
}
