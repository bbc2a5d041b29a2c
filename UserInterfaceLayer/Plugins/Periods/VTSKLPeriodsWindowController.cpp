#include "VTSKLPeriodsWindowController.h"

#include "VTSKLPluginTexts.h"

#include "Fonts.h"

VTSKLPeriodsWindowController::VTSKLPeriodsWindowController()
    : view(QStringLiteral("skl_periods_info"), QSize(220, 150), sklplugin::ownResources()) {
    periodTitle = view.addTitle("periodTitle", QRect(8, 4, 204, 16), QStringLiteral("Usage in this period"));
    currentPeriodTime = view.addField("currentPeriodTime", QRect(8, 22, 204, 14));
    currentUpTitle = view.addTitle("currentUpTitle", QRect(8, 38, 60, 14), QStringLiteral("Up:"));
    currentPeriodUp = view.addField("currentPeriodUp", QRect(70, 38, 142, 14), Qt::AlignRight);
    currentDownTitle = view.addTitle("currentDownTitle", QRect(8, 52, 60, 14), QStringLiteral("Down:"));
    currentPeriodDown = view.addField("currentPeriodDown", QRect(70, 52, 142, 14), Qt::AlignRight);
    currentTotalTitle = view.addTitle("currentTotalTitle", QRect(8, 66, 60, 14), QStringLiteral("Total:"));
    currentPeriodTotal = view.addField("currentPeriodTotal", QRect(70, 66, 142, 14), Qt::AlignRight);
    lastPeriodTime = view.addField("lastPeriodTime", QRect(8, 86, 204, 14));
    lastUpTitle = view.addTitle("lastUpTitle", QRect(8, 102, 60, 14), QStringLiteral("Up:"));
    lastPeriodUp = view.addField("lastPeriodUp", QRect(70, 102, 142, 14), Qt::AlignRight);
    lastDownTitle = view.addTitle("lastDownTitle", QRect(8, 116, 60, 14), QStringLiteral("Down:"));
    lastPeriodDown = view.addField("lastPeriodDown", QRect(70, 116, 142, 14), Qt::AlignRight);
    lastTotalTitle = view.addTitle("lastTotalTitle", QRect(8, 130, 60, 14), QStringLiteral("Total:"));
    lastPeriodTotal = view.addField("lastPeriodTotal", QRect(70, 130, 142, 14), Qt::AlignRight);
    clearFields();
    periodTitle->setFont(appkit::boldSystemFont(appkit::ControlSize::Small));
}

void VTSKLPeriodsWindowController::showTexts(const VTSKLSessionTexts& texts, int period) {
    if (period == 0) {
        setCurrentPeriodTimeString(texts.time);
        setCurrentPeriodUpString(texts.up);
        setCurrentPeriodDownString(texts.down);
        setCurrentPeriodTotalString(texts.total);
    } else {
        setLastPeriodTimeString(texts.time);
        setLastPeriodUpString(texts.up);
        setLastPeriodDownString(texts.down);
        setLastPeriodTotalString(texts.total);
    }
}

void VTSKLPeriodsWindowController::clearFields() {
    showTexts({}, 0);
    showTexts({}, 1);
}
