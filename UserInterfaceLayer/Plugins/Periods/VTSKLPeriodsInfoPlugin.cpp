/*
 * Shows the usage of the current connection's device in two accounting periods. update() derives
 * the bounds from the preferences, stores them and fills both periods; timer ticks then reread the
 * current period with the stored bounds. A successful update() must therefore come before the
 * ticks can show anything.
 */
#include "VTSKLPeriodsInfoPlugin.h"

#include "VTException.h"
#include "VTNetStatistic.h"

VTSKLPeriodsInfoPlugin::VTSKLPeriodsInfoPlugin() : updateStatsTimer(2.0, [this] { updateCurrentPeriod(); }) {
    setUUID(QUuid(QStringLiteral("9E2B86C0-FC70-11DA-820C-000A95C7CBF8")));
    setOrder(50);
}

QObject* VTSKLPeriodsInfoPlugin::getMainView() {
    periodsWindowController.window();
    return periodsWindowController.mainView();
}

void VTSKLPeriodsInfoPlugin::update() {
    updatePeriodsData();
    periodsWindowController.mainView()->update();
}

void VTSKLPeriodsInfoPlugin::statusDidChange(unsigned type, QObject*) {
    if (type == 4) {
        startStatsUpdate();
    } else if (type == 5) {
        // The timer stops first, then one more reading can still pick up what was counted since
        // the last tick.
        stopStatsUpdate();
        updateCurrentPeriod();
    }
}

void VTSKLPeriodsInfoPlugin::updatePeriodsData() {
    const std::optional<VTSKLConnectionDevice> device = VTSKLConnectionDevice::current();
    if (!device) {
        // Without a connection there is nothing to refresh; the figures already shown stay.
        stopStatsUpdate();
        return;
    }
    if (!device->deviceName) return;
    // Cleared before the calculation, so that after a bad preference no old bounds remain and
    // updateCurrentPeriod refuses to read.
    bounds = {};
    try {
        bounds = computePeriodBounds(VTSKLPeriodSettings::fromPreferences(), QDateTime::currentDateTime(),
                                     QTimeZone::systemTimeZone());
    } catch (const fnd::VTException& e) {
        // A bad period preference must not bring the application down: nothing is shown.
        sklplugin::logLine(QString::fromStdString(e.reason()));
        periodsWindowController.clearFields();
        stopStatsUpdate();
        return;
    }
    // A null snapshot writes no texts, so without this step the figures of an earlier reading
    // would remain.
    periodsWindowController.clearFields();
    try {
        showCurrentPeriod(*device);
        // An unlimited period has no last one: its bounds are 0 and the lower fields stay blank.
        if (bounds.lastStart > 0 && bounds.lastEnd > 0) {
            const QByteArray name = device->deviceName->toUtf8();
            QByteArray* snapshot =
                readStaticsticsShapshotForPeriod(name.constData(), bounds.lastStart, bounds.lastEnd, device->filter());
            if (snapshot) periodsWindowController.showTexts(VTSKLSessionTexts::fromSnapshot(snapshot), 1);
            releaseDataHandler(snapshot);
        }
    } catch (const fnd::VTException& e) {
        sklplugin::logLine(QStringLiteral("Fatal Error: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Needs a device name, which both callers check first. With a start of 0, as for an unlimited
// period, it reads everything before currentEnd; otherwise it reads the range between the two
// bounds.
void VTSKLPeriodsInfoPlugin::showCurrentPeriod(const VTSKLConnectionDevice& device) {
    const QByteArray name = device.deviceName->toUtf8();
    QByteArray* snapshot =
        bounds.currentStart > 0 && bounds.currentEnd > 0
            ? readStaticsticsShapshotForPeriod(name.constData(), bounds.currentStart, bounds.currentEnd,
                                               device.filter())
            : readStaticsticsShapshotBeforeDate(name.constData(), bounds.currentEnd, device.filter());
    if (snapshot) periodsWindowController.showTexts(VTSKLSessionTexts::fromSnapshot(snapshot), 0);
    releaseDataHandler(snapshot);
}

void VTSKLPeriodsInfoPlugin::updateCurrentPeriod() {
    const std::optional<VTSKLConnectionDevice> device = VTSKLConnectionDevice::current();
    // Both bounds at 0 mean that no calculation has succeeded yet or that the last one failed.
    if (!device || !device->deviceName || (bounds.currentStart == 0 && bounds.currentEnd == 0)) {
        sklplugin::logLine(QStringLiteral("Warning!!! Invalid parameters. Impossible to update current period"));
        return;
    }
    try {
        showCurrentPeriod(*device);
    } catch (const fnd::VTException& e) {
        // A failed reading is logged and the figures of the previous one stay visible; the timer
        // keeps running.
        sklplugin::logLine(QStringLiteral("Fatal Error: %1").arg(QString::fromUtf8(e.what())));
    }
}
